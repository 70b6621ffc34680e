// JPEG and PNG slices through the image services, with the calibration and
// resolution that a "HU" comment or a marker block in the EXIF UserComment
// carries.
#include "CDib.h"
#include "Gdiplus.h"
#include "SliceReading.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace dravo::data::slice;

namespace {

// Multiplying dots per inch by this gives pixels per metre: 96 dpi gives 3779.5, which rounds to
// 3780.
constexpr double metresPerInch = 39.37007874015748;
// Seven letters plus the terminating zero; a marker block must begin with all 8 bytes.
constexpr char markerText[8] = "Veldran";

// What a file's UserComment says.
struct Comment {
    bool marked = false;              // a marker block
    CDib::MarkerBlock marker{};       // its bytes when marked
    int fields = 0;                   // fields of a "HU low high resolution" text
    std::int32_t low = 0, high = 0, resolution = 0;
};

// Any missing or unreadable UserComment gives a default Comment: not marked, with no fields.
Comment readComment(const Gdiplus::Image& image) {
    Comment comment;
    const UINT size = image.GetPropertyItemSize(Gdiplus::PropertyTagExifUserComment);
    if (size < sizeof(Gdiplus::PropertyItem))
        return comment;
    // The buffer is held as 64-bit words so the PropertyItem is aligned, with its size rounded up
    // to whole words.
    std::vector<std::uint64_t> buffer((size + 7) / 8);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(Gdiplus::PropertyTagExifUserComment, size, item) != Gdiplus::Ok || !item->value)
        return comment;
    const auto* value = static_cast<const char*>(item->value);
    if (item->type == Gdiplus::PropertyTagTypeASCII) {
        // The text need not end in a zero byte.
        const std::string text(value, item->length);
        char word[32] = {};
        int low = 0, high = 0, resolution = 0;
        // %31s keeps the word within its 32 bytes. The result counts the converted fields: "HU
        // -1000 3000" gives 3, and adding a resolution gives 4.
        const int fields = std::sscanf(text.c_str(), "%31s %d %d %d", word, &low, &high, &resolution);
        // Only an "HU" text with at least low and high is taken; anything else leaves fields at 0.
        if (fields >= 3 && std::strcmp(word, "HU") == 0) {
            comment.fields = fields;
            comment.low = low;
            comment.high = high;
            comment.resolution = resolution;
        }
    } else if (item->type == Gdiplus::PropertyTagTypeUndefined && item->length == sizeof(CDib::MarkerBlock) &&
               std::memcmp(value, markerText, sizeof markerText) == 0) {
        std::memcpy(&comment.marker, value, sizeof comment.marker);
        comment.marked = true;
    }
    return comment;
}

// A marker block's resolution comes first. A text comment gives one only when all four fields were
// read, and 0 means no override.
std::int32_t resolutionOverride(const Comment& comment) {
    if (comment.marked)
        return comment.marker.resolution;
    return comment.fields == 4 ? comment.resolution : 0;
}

// Files with 24 or more bits become grey when they carry a marker block, whatever the mode, or
// when a grey mode is set.
bool convertsToGray(UINT bits, const Comment& comment) {
    return bits > 23 && (comment.marked || getColorToGrayMode() != 0);
}

} // namespace

int readGdiplusInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    Gdiplus::Image image(path.c_str(), FALSE);
    if (image.GetLastStatus() != Gdiplus::Ok)
        return 0;
    const Comment comment = readComment(image);
    UINT bits = Gdiplus::GetPixelFormatSize(image.GetPixelFormat());
    if (convertsToGray(bits, comment))
        bits = 8;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biWidth = static_cast<LONG>(image.GetWidth());
    info.biHeight = static_cast<LONG>(image.GetHeight());
    // Rounded by adding 0.5 before truncation.
    info.biXPelsPerMeter = truncateToInt(0.5 + metresPerInch * image.GetHorizontalResolution());
    info.biYPelsPerMeter = truncateToInt(0.5 + metresPerInch * image.GetVerticalResolution());
    // Only a positive resolution from the comment replaces both axes.
    if (const std::int32_t resolution = resolutionOverride(comment); resolution > 0)
        info.biXPelsPerMeter = info.biYPelsPerMeter = resolution;
    *header = info;
    return 1;
}

int CDib::readGdiplus(const std::wstring& path) {
    Gdiplus::Bitmap bitmap(path.c_str(), FALSE);
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return 0;
    clearForRead();
    const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
    const UINT fileBits = Gdiplus::GetPixelFormatSize(format);
    const Comment comment = readComment(bitmap);
    // A marker block replaces the whole marker, while a text comment sets only calibration and,
    // with four fields, the resolution.
    if (comment.marked) {
        m_marker = comment.marker;
    } else if (comment.fields >= 3) {
        m_marker.calibrationLow = comment.low;
        m_marker.calibrationHigh = comment.high;
        if (comment.fields == 4)
            m_marker.resolution = comment.resolution;
    }
    const bool toGray = convertsToGray(fileBits, comment);
    const UINT bits = toGray ? 8 : fileBits;
    const std::uint64_t width = bitmap.GetWidth();
    const std::uint64_t height = bitmap.GetHeight();
    const std::uint64_t rowBytes = dibRowBytes(width, bits);
    // Width is checked alone first, so width times bits cannot grow past the limit before the row
    // size is trusted.
    if (width == 0 || height == 0 || width > maxImageBytes || rowBytes * height > maxImageBytes)
        return 0;

    // Images of 8 bits or fewer get 2^bits table entries, so 1 bit gives 2 and 8 bits give 256.
    BITMAPINFOHEADER* info = allocateHeader(bits <= 8 ? std::size_t{1} << bits : 0);
    info->biPlanes = 1;
    info->biBitCount = static_cast<WORD>(bits);
    info->biWidth = static_cast<LONG>(width);
    info->biHeight = static_cast<LONG>(height);
    info->biXPelsPerMeter = truncateToInt(metresPerInch * bitmap.GetHorizontalResolution());
    info->biYPelsPerMeter = truncateToInt(metresPerInch * bitmap.GetVerticalResolution());
    if (m_marker.resolution > 0)
        info->biXPelsPerMeter = info->biYPelsPerMeter = m_marker.resolution;
    setColorCount(bits);
    computeImageSize();
    allocateBits();

    // The flip puts the last image row first, matching the bottom-up row order of a DIB with
    // positive height.
    if (bitmap.RotateFlip(Gdiplus::RotateNoneFlipY) != Gdiplus::Ok)
        return 0;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data;
    if (toGray) {
        if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, format, &data) != Gdiplus::Ok)
            return 0;
        for (std::uint64_t y = 0; y < height; ++y) {
            // The stride is signed, so the offset is computed in signed 64 bits.
            const BYTE* src = static_cast<const BYTE*>(data.Scan0) + static_cast<std::int64_t>(y) * data.Stride;
            BYTE* dst = m_bits.get() + y * rowBytes;
            // Each source pixel spans fileBits / 8 bytes, and the rest of the grey row is zeroed
            // as padding.
            grayRow(src, fileBits / 8, dst, width, getColorToGrayMode());
            std::memset(dst + width, 0, rowBytes - width);
        }
    } else {
        // With a user buffer, the locked pixels are written straight into m_bits using the DIB row
        // stride.
        data.Scan0 = m_bits.get();
        data.Stride = static_cast<INT>(rowBytes);
        if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format, &data) !=
            Gdiplus::Ok)
            return 0;
        // Rows whose pixels end short of the 4-byte boundary keep zero padding.
        const std::uint64_t used = (width * bits + 7) / 8;
        if (used < rowBytes)
            for (std::uint64_t y = 0; y < height; ++y)
                std::memset(m_bits.get() + y * rowBytes + used, 0, rowBytes - used);
    }
    bitmap.UnlockBits(&data);
    makeGrayPalette();
    return 1;
}
