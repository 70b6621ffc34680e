/*
 * Reads EXIF properties from a JPEG whose APP1 segment is built by hand. It then checks that a
 * UserComment set on a bitmap survives saving as JPEG or PNG and loading again, with its type and
 * bytes unchanged. readItem wraps the two-step lookup, size first and then item, into an Item copy
 * that the tests compare directly.
 */
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Gdiplus;
using namespace dravo::test;

namespace {

std::vector<BYTE> bytesOf(const std::string& text, bool terminate)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    if (terminate)
        bytes.push_back(0);
    return bytes;
}

struct Item {
    PROPID id;
    WORD type;
    std::vector<BYTE> value;
};

// A size of 0, or a read that fails or whose size is not the header plus the value length, gives
// an Item with id 0 and no bytes.
Item readItem(const Image& image, PROPID id)
{
    const UINT size = image.GetPropertyItemSize(id);
    if (size == 0)
        return {0, 0, {}};
    std::vector<std::max_align_t> buffer(size / sizeof(std::max_align_t) + 1);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(id, size, item) != Ok || size != sizeof(PropertyItem) + item->length)
        return {0, 0, {}};
    const auto* value = static_cast<const BYTE*>(item->value);
    return {item->id, item->type, std::vector<BYTE>(value, value + item->length)};
}

// An APP1 segment as a big-endian writer lays it out: IFD0 with the
// orientation (SHORT) and the pointer to the EXIF IFD, which holds the
// UserComment as ASCII.
std::vector<BYTE> bigEndianExif(const std::string& comment)
{
    // The segment starts with Exif, 0, 0 and then a big-endian TIFF header: MM, 42, and IFD0 at
    // offset 8. Every offset counts from the first M.
    std::vector<BYTE> b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    auto u16 = [&b](unsigned v) { b.insert(b.end(), {static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)}); };
    auto u32 = [&](DWORD v) { u16(v >> 16), u16(v & 0xFFFF); };
    u16(2);
    // The SHORT value 6 fills the first two bytes of the 4-byte value field, and the other two
    // bytes are 0.
    u16(0x0112), u16(3), u32(1), u16(6), u16(0);
    // The EXIF IFD is at 8 + 2 + 24 + 4 = 38: the TIFF header, the entry count, two 12-byte
    // entries and the next-IFD link.
    u16(0x8769), u16(4), u32(1), u32(8 + 2 + 24 + 4);
    u32(0);
    const DWORD length = static_cast<DWORD>(comment.size() + 1);
    u16(1);
    // The comment's text follows the EXIF IFD at 38 + 2 + 12 + 4 = 56, and its count includes the
    // NUL.
    u16(0x9286), u16(2), u32(length), u32(8 + 2 + 24 + 4 + 2 + 12 + 4);
    u32(0);
    b.insert(b.end(), comment.begin(), comment.end());
    b.push_back(0);
    return b;
}

TEST(ImageProperties, UserCommentKeepsTheTypeAndBytesTheFileStores)
{
    TempDir dir;
    JpegSpec spec;
    spec.components = 1;
    spec.pixels.assign(64, 0);
    spec.app1 = bigEndianExif("HU -1000 3000 20000");
    auto jpeg = loadBitmap(dir, makeJpeg(spec));
    ASSERT_EQ(jpeg->GetLastStatus(), Ok);

    const Item comment = readItem(*jpeg, PropertyTagExifUserComment);
    EXPECT_EQ(comment.type, PropertyTagTypeASCII);
    EXPECT_EQ(comment.value, bytesOf("HU -1000 3000 20000", true));
    const Item orientation = readItem(*jpeg, 0x0112);
    EXPECT_EQ(orientation.type, PropertyTagTypeShort);
    // The file stores 0, 6, but the property comes back as 6, 0, the SHORT in little-endian order.
    EXPECT_EQ(orientation.value, (std::vector<BYTE>{6, 0}));

    EXPECT_EQ(jpeg->GetPropertyItemSize(PropertyTagImageDescription), 0u);
    PropertyItem item{};
    EXPECT_EQ(jpeg->GetPropertyItem(PropertyTagImageDescription, sizeof item, &item), PropertyNotFound);
}

TEST(ImageProperties, SavedPropertiesComeBackAsTheyWere)
{
    std::vector<BYTE> marker = bytesOf("Veldran", true);
    const std::int32_t numbers[3] = {-1000, 3000, 20000};
    marker.resize(52, 0);
    // Three 32-bit integers are copied at offset 8 in host byte order, inside a 52-byte block that
    // begins with the NUL-terminated text.
    std::memcpy(marker.data() + 8, numbers, sizeof numbers);
    // An 8-byte character-code prefix, followed by the text.
    std::vector<BYTE> prefixed = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
    const std::vector<BYTE> hu = bytesOf("HU -1000 3000 20000", true);
    prefixed.insert(prefixed.end(), hu.begin(), hu.end());

    struct Case {
        const char* name;
        WORD type;
        std::vector<BYTE> value;
    };
    const Case comments[] = {
        {"marker block", PropertyTagTypeUndefined, marker},
        {"ascii", PropertyTagTypeASCII, hu},
        {"undefined with its character-code prefix", PropertyTagTypeUndefined, prefixed},
    };
    TempDir dir;
    for (const wchar_t* mime : {L"image/jpeg", L"image/png"}) {
        const CLSID encoder = encoderFor(mime);
        for (const Case& c : comments) {
            SCOPED_TRACE(c.name);
            Bitmap bitmap(4, 3, PixelFormat24bppRGB);
            // PropertyItem takes a non-const value pointer, so the case's bytes are copied first.
            std::vector<BYTE> value = c.value;
            PropertyItem item{PropertyTagExifUserComment, static_cast<ULONG>(value.size()), c.type, value.data()};
            ASSERT_EQ(bitmap.SetPropertyItem(&item), Ok);
            const std::wstring path = widePath(dir / "marked");
            ASSERT_EQ(bitmap.Save(path.c_str(), &encoder), Ok);

            Bitmap loaded(path.c_str());
            ASSERT_EQ(loaded.GetLastStatus(), Ok);
            const Item got = readItem(loaded, PropertyTagExifUserComment);
            EXPECT_EQ(got.id, PropertyTagExifUserComment);
            EXPECT_EQ(got.type, c.type);
            EXPECT_EQ(got.value, c.value);
        }
    }
}

} // namespace
