// Uncompressed little-endian TIFF in one strip: 8-bit palette images keep
// their indices and colour map, everything else is written as 8-bit RGB.

#include "ImageCodecs.h"

#include "ByteOrder.h"

namespace platform::imaging {

using namespace Gdiplus;

namespace {

// TIFF field types: SHORT is 16 bits, LONG 32 bits, RATIONAL two LONGs.
constexpr WORD kShort = 3;
constexpr WORD kLong = 4;
constexpr WORD kRational = 5;

// One 12-byte directory entry; value is the data itself when it fits in four bytes, otherwise the
// data's file offset.
struct Entry {
    WORD tag;
    WORD type;
    DWORD count;
    DWORD value;
};

} // namespace

Status encodeTiff(const Raster& image, std::vector<BYTE>& out)
{
    const bool indexed = IsIndexedPixelFormat(image.format());
    const UINT samples = indexed ? 1 : 3;
    // Indexed images get one byte per pixel whatever their bit depth; others get three.
    const std::uint64_t pixelBytes = std::uint64_t{image.width()} * samples * image.height();
    const std::uint64_t colorMapBytes = indexed ? 3 * 256 * 2 : 0;
    constexpr DWORD kPixelsAt = 8;
    const std::uint64_t extrasAt = kPixelsAt + pixelBytes + (pixelBytes & 1);
    // Offsets are fixed before writing: 8-byte header, pixel strip padded to even length, three
    // bits-per-sample shorts, two resolution rationals, the colour map, then the directory, whose
    // offset the header needs first; 512 spare bytes cover the directory.
    const std::uint64_t directoryAt = extrasAt + 6 + 16 + colorMapBytes;
    if (directoryAt + 512 > 0xFFFFFFFFu)
        return ValueOverflow;

    out.clear();
    out.insert(out.end(), {'I', 'I', 42, 0});
    platform::appendLE32(out, static_cast<DWORD>(directoryAt));
    for (UINT y = 0; y < image.height(); ++y) {
        if (indexed) {
            for (UINT x = 0; x < image.width(); ++x)
                out.push_back(paletteIndex(image.row(y), x, image.bitsPerPixel()));
            continue;
        }
        for (const ARGB p : argbRow(image, y))
            out.insert(out.end(), {static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p)});
    }
    if (pixelBytes & 1)
        out.push_back(0);

    const DWORD bitsAt = static_cast<DWORD>(out.size());
    platform::appendLE16(out, 8);
    platform::appendLE16(out, 8);
    platform::appendLE16(out, 8);
    const DWORD resolutionAt = static_cast<DWORD>(out.size());
    for (const REAL dpi : {image.dpiX, image.dpiY}) {
        // Dots per inch over 100, so 96 dpi is 9600/100; a non-positive dpi is written as 96.
        platform::appendLE32(out, static_cast<DWORD>(dpi > 0.0f ? dpi * 100.0f + 0.5f : 9600.0f));
        platform::appendLE32(out, 100);
    }
    const DWORD colorMapAt = static_cast<DWORD>(out.size());
    if (indexed) {
        // All 256 reds, then greens, then blues, each 8-bit value times 257; missing entries are
        // zero.
        for (const int shift : {16, 8, 0})
            for (std::size_t i = 0; i < 256; ++i)
                platform::appendLE16(out, i < image.palette.size() ? ((image.palette[i] >> shift) & 0xFF) * 257 : 0);
    }

    // Three bits-per-sample shorts exceed the 4-byte value field, so they point at bitsAt. A
    // single SHORT written as a little-endian 32-bit value lands in the field's first two bytes.
    std::vector<Entry> entries = {
        {256, kLong, 1, image.width()},
        {257, kLong, 1, image.height()},
        {258, kShort, samples, samples == 1 ? 8u : bitsAt},
        {259, kShort, 1, 1},
        {262, kShort, 1, indexed ? 3u : 2u},
        {273, kLong, 1, kPixelsAt},
        {277, kShort, 1, samples},
        {278, kLong, 1, image.height()},
        {279, kLong, 1, static_cast<DWORD>(pixelBytes)},
        {282, kRational, 1, resolutionAt},
        {283, kRational, 1, resolutionAt + 8},
        {284, kShort, 1, 1},
        {296, kShort, 1, 2},
    };
    if (indexed)
        entries.push_back({320, kShort, 3 * 256, colorMapAt});
    platform::appendLE16(out, static_cast<unsigned>(entries.size()));
    for (const Entry& e : entries) {
        platform::appendLE16(out, e.tag);
        platform::appendLE16(out, e.type);
        platform::appendLE32(out, e.count);
        platform::appendLE32(out, e.value);
    }
    // A zero next-directory offset ends the file after this image.
    platform::appendLE32(out, 0);
    return Ok;
}

} // namespace platform::imaging
