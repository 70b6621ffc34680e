/*
 * Checks readTiff16Bit against TIFF files that makeTiff builds from a TiffSpec. Each file is
 * written to a temporary directory and read back while message boxes are captured. Each test
 * starts from picture(), changes one field or adds raw tags, and then checks the returned slice
 * and the text of any box shown. A good file must give a bottom-up slice and no message. Each
 * malformed file must give no slice and exactly one message naming its kind of failure, and a file
 * that cannot be opened gives neither.
 */
#include "Tiff16Reader.h"
#include "MessageBoxCapture.h"
#include "SliceFiles.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using dravo::slicefiles::TiffSpec;
using dravo::test::TempDir;
using dravo::test::writeFile;

// A 16-bit picture of 3 x 4 whose value is 100 * row + column.
TiffSpec picture() {
    // Pixels go in file order, top row first, each 16-bit value as its low byte then its high
    // byte, as the II header promises. Row 3, column 2 holds 302, stored as 46 then 1.
    TiffSpec spec;
    spec.width = 3;
    spec.height = 4;
    spec.bitsPerSample = 16;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) {
            const int v = 100 * y + x;
            spec.pixels.push_back(static_cast<BYTE>(v & 0xFF));
            spec.pixels.push_back(static_cast<BYTE>(v >> 8));
        }
    return spec;
}

// What one read produced: the slice, if any, and the text of every message box shown during it, in
// order.
struct Read {
    std::optional<Tiff16Slice> slice;
    std::vector<std::wstring> messages;
};

Read readBytes(const std::string& bytes) {
    TempDir dir;
    writeFile(dir / "s.tif", bytes);
    // The capture starts before the read, so boxes raised inside readTiff16Bit are collected here;
    // the messages are what tell the refusals apart.
    platform::MessageBoxCapture boxes;
    Read r;
    r.slice = readTiff16Bit((dir / "s.tif").wstring());
    for (const auto& box : boxes.shown())
        r.messages.push_back(box.text);
    return r;
}

// Strips that lie apart in the file, each read by its own offset and byte
// count, fill the picture bottom-up; Hounsfield tags keep their field type.
TEST(Tiff16Reader, ReadsEveryStripByItsOwnOffsetAndTheTagsByTheirTypes) {
    TiffSpec spec = picture();
    // One row per strip with gaps between strips, so a reader that took strips to follow each
    // other would read gap bytes as pixels.
    spec.rowsPerStrip = 1;
    spec.stripGap = 6;
    spec.extraTags = {{65280, 8, 1, 0xFC18u}, {65281, 3, 1, 0xFFFF0BB8u}}; // SSHORT -1000, SHORT 3000
    const Read r = readBytes(dravo::slicefiles::makeTiff(spec));
    ASSERT_TRUE(r.slice);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.slice->width, 3);
    EXPECT_EQ(r.slice->height, 4);
    EXPECT_EQ(r.slice->hounsfieldAtZero, -1000);
    EXPECT_EQ(r.slice->hounsfieldAtMax, 3000);
    ASSERT_EQ(r.slice->pixels.size(), 12u);
    // Row 0 is the bottom line: the file's last row.
    EXPECT_EQ(r.slice->pixels[0], 300);
    EXPECT_EQ(r.slice->pixels[2], 302);
    EXPECT_EQ(r.slice->pixels[9], 0);
    EXPECT_EQ(r.slice->pixels[11], 2);

    // -2000 is passed as its two's-complement bit pattern; read as type 9, an SLONG, it must come
    // back negative and not as a huge unsigned value.
    spec.extraTags = {{65280, 9, 1, static_cast<std::uint32_t>(-2000)}};
    EXPECT_EQ(readBytes(dravo::slicefiles::makeTiff(spec)).slice->hounsfieldAtZero, -2000);

    // One sample per pixel, stated as an SLONG or left to the default.
    spec.samplesPerPixel.reset();
    // With SamplesPerPixel cleared from the spec, the loop tries the file with no tag 277 at all
    // and with tag 277 as an SLONG of 1; both must read.
    for (const std::vector<dravo::slicefiles::TiffTag>& tags :
         {std::vector<dravo::slicefiles::TiffTag>{}, {{277, 9, 1, 1}}}) {
        spec.extraTags = tags;
        const Read one = readBytes(dravo::slicefiles::makeTiff(spec));
        ASSERT_TRUE(one.slice) << tags.size();
        EXPECT_EQ(one.slice->pixels[11], 2);
    }
}

TEST(Tiff16Reader, RefusesWhatItCannotReadWithItsMessage) {
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* message;
    };
    // Builds one case's file from picture() with a single change, so each refusal has exactly one
    // cause.
    auto with = [](auto change) {
        TiffSpec spec = picture();
        change(spec);
        return dravo::slicefiles::makeTiff(spec);
    };
    // SamplesPerPixel as an SLONG.
    auto samples = [](std::uint32_t value) {
        return [=](TiffSpec& s) {
            s.samplesPerPixel.reset();
            s.extraTags = {{277, 9, 1, value}};
        };
    };
    std::string bigEndian = with([](TiffSpec&) {});
    // Swapping II for MM marks the file big-endian, which the reader refuses as invalid.
    bigEndian[0] = bigEndian[1] = 'M';
    // The picture's byte counts claim less than it needs.
    std::string shortStrip = with([](TiffSpec& s) { s.extraTags = {{279, 4, 1, 10}}; });
    // A bad header or byte order gives the invalid-file message and separate planes give the
    // structure message. Compression, colour, or a sample count other than one gives the file-type
    // message, and a depth other than 16 gives its own. Sizes or strip positions that do not fit
    // the file give Read error 1. Zero, -1 and INT32_MIN as SLONG sample counts must be refused
    // like 3 and not wrapped into a large count.
    const Case cases[] = {
        {"big-endian", bigEndian, L"Invalid tiff file"},
        {"too short for a header", "II*", L"Invalid tiff file"},
        {"planes", with([](TiffSpec& s) { s.planarConfiguration = 2; }), L"Not supported file structure"},
        {"compressed", with([](TiffSpec& s) { s.compression = 5; }), L"Not supported file type"},
        {"no compression tag", with([](TiffSpec& s) { s.compression.reset(); }), L"Not supported file type"},
        {"RGB", with([](TiffSpec& s) { s.samplesPerPixel = 3; }), L"Not supported file type"},
        {"no samples", with(samples(0)), L"Not supported file type"},
        {"-1 samples", with(samples(0xFFFFFFFFu)), L"Not supported file type"},
        {"INT32_MIN samples", with(samples(0x80000000u)), L"Not supported file type"},
        {"photometric RGB", with([](TiffSpec& s) { s.photometric = 2; }), L"Not supported file type"},
        {"8 bits", with([](TiffSpec& s) { s.bitsPerSample = 8; }), L"It's not the 16 bit image"},
        {"huge width", with([](TiffSpec& s) { s.extraTags = {{256, 4, 1, 0x7FFFFFFFu}}; }), L"Read error 1"},
        {"zero height", with([](TiffSpec& s) { s.extraTags = {{257, 4, 1, 0}}; }), L"Read error 1"},
        {"strip beyond the file", with([](TiffSpec& s) { s.extraTags = {{273, 4, 1, 0xFFFFFF00u}}; }),
         L"Read error 1"},
        {"short strips", shortStrip, L"Read error 1"},
        {"no strips", with([](TiffSpec& s) { s.extraTags = {{273, 4, 0, 0}}; }), L"Read error 1"},
        {"directory beyond the file", std::string("II*\0\xF0\xFF\xFF\x0F", 8), L"Read error 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readBytes(c.bytes);
        EXPECT_FALSE(r.slice);
        // Each case expects exactly one message, so a second box after the first refusal also
        // fails the test.
        EXPECT_EQ(r.messages, std::vector<std::wstring>{c.message});
    }
}

// A missing file returns no slice and raises no message box, unlike each malformed file above.
TEST(Tiff16Reader, AFileThatCannotBeOpenedIsRefusedSilently) {
    TempDir dir;
    platform::MessageBoxCapture boxes;
    EXPECT_FALSE(readTiff16Bit((dir / "none.tif").wstring()));
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
