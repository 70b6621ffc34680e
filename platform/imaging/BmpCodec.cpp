// BMP files: uncompressed 1, 4, 8, 16, 24 and 32-bit images, bottom-up or
// top-down, with the core, 40-byte and later info headers and bit-field masks.

#include "ImageCodecs.h"

#include "ByteOrder.h"
#include <bit>
#include <cstring>

namespace platform::imaging {

using namespace Gdiplus;

namespace {

// Every BMP file opens with this fixed-size file header, and the info header starts right after it
// at offset 14.
constexpr std::uint64_t kFileHeaderSize = 14;
// These are the info header's compression codes for uncompressed pixels, for three bit-field
// masks, and for four masks including alpha; any other code is refused as NotImplemented.
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;
constexpr DWORD kBiAlphaBitfields = 6;


// Holds the channel masks from bit-field files, zero where a channel is absent; all stay zero for
// uncompressed files.
struct Masks {
    DWORD red = 0, green = 0, blue = 0, alpha = 0;
};

// One channel extracted through its mask and scaled to 8 bits.
unsigned channel(DWORD pixel, DWORD mask)
{
    // A channel with no mask reads as zero; the caller substitutes 255 for a missing alpha.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask >> shift);
    const DWORD value = (pixel & mask) >> shift;
    const DWORD maxValue = bits >= 32 ? 0xFFFFFFFFu : (DWORD{1} << bits) - 1;
    // Rounds to the nearest 8-bit value. For mask 0xF800 the shift is 11 and there are 5 bits, so
    // a stored 31 gives (31 * 255 + 15) / 31 = 255, and a stored 16 gives (4080 + 15) / 31 = 132.
    return static_cast<unsigned>((static_cast<std::uint64_t>(value) * 255 + maxValue / 2) / maxValue);
}

// True when the set bits form one run. Shifting out the trailing zeros leaves a run like 0b0111,
// which adding one clears. So 0x07E0 becomes 0x3F and 0x3F & 0x40 is 0, while 0x0500 becomes 0b101
// and 0b101 & 0b110 is nonzero.
bool contiguous(DWORD mask)
{
    if (mask == 0)
        return true;
    const DWORD shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// Picks the raster format for a file's depth and masks. Layouts that match a raster format leave
// viaMasks false, so rows are copied as stored. Any other 16 or 32-bit mask set sets viaMasks and
// decodes to 32-bit ARGB when there is an alpha mask, otherwise to 32-bit RGB.
PixelFormat decodedFormat(UINT bits, DWORD compression, const Masks& m, bool& viaMasks)
{
    viaMasks = false;
    switch (bits) {
    case 1: return PixelFormat1bppIndexed;
    case 4: return PixelFormat4bppIndexed;
    case 8: return PixelFormat8bppIndexed;
    case 24: return PixelFormat24bppRGB;
    case 16:
        // Uncompressed 16-bit pixels are 5-5-5, the same layout as the explicit masks 0x7C00,
        // 0x03E0, 0x001F.
        if (compression == kBiRgb || (m.red == 0x7C00 && m.green == 0x03E0 && m.blue == 0x001F && m.alpha == 0))
            return PixelFormat16bppRGB555;
        if (m.red == 0xF800 && m.green == 0x07E0 && m.blue == 0x001F && m.alpha == 0)
            return PixelFormat16bppRGB565;
        break;
    case 32:
        // The fourth byte of uncompressed 32-bit pixels is ignored, so these files load without
        // alpha.
        if (compression == kBiRgb
            || (m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF && m.alpha == 0))
            return PixelFormat32bppRGB;
        if (m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF && m.alpha == 0xFF000000u)
            return PixelFormat32bppARGB;
        break;
    default:
        return PixelFormatUndefined;
    }
    viaMasks = true;
    return m.alpha != 0 ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

} // namespace

Status decodeBmp(std::span<const BYTE> file, Raster& out)
{
    const std::uint64_t fileSize = file.size();
    // The file header and at least a 12-byte core header must be present before any field is read.
    if (fileSize < kFileHeaderSize + 12 || file[0] != 'B' || file[1] != 'M')
        return UnknownImageFormat;
    const BYTE* d = file.data();
    const std::uint64_t pixelOffset = platform::readLE32(d + 10);
    const std::uint64_t headerSize = platform::readLE32(d + 14);
    if (headerSize != 12 && headerSize < 40)
        return UnknownImageFormat;
    if (kFileHeaderSize + headerSize > fileSize)
        return InvalidParameter;

    const BYTE* h = d + kFileHeaderSize;
    // The core header has 16-bit width and height fields; the others have signed 32-bit fields at
    // later offsets, and a negative height marks rows stored top-down.
    const bool core = headerSize == 12;
    const std::int64_t width = core ? platform::readLE16(h + 4) : static_cast<std::int32_t>(platform::readLE32(h + 4));
    const std::int64_t rawHeight = core ? platform::readLE16(h + 6) : static_cast<std::int32_t>(platform::readLE32(h + 8));
    const UINT bits = core ? platform::readLE16(h + 10) : platform::readLE16(h + 14);
    const DWORD compression = core ? kBiRgb : platform::readLE32(h + 16);
    const std::int64_t xPpm = core ? 0 : static_cast<std::int32_t>(platform::readLE32(h + 24));
    const std::int64_t yPpm = core ? 0 : static_cast<std::int32_t>(platform::readLE32(h + 28));
    const std::uint64_t colorsUsed = core ? 0 : platform::readLE32(h + 32);
    const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    // A non-positive width is passed on as 0 rather than as a huge unsigned value.
    if (!isSaneImageSize(width > 0 ? static_cast<std::uint64_t>(width) : 0, static_cast<std::uint64_t>(height)))
        return InvalidParameter;

    // Bit-field masks follow a 40-byte header and lie inside the later ones.
    Masks masks;
    std::uint64_t tableOffset = kFileHeaderSize + headerSize;
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        if (bits != 16 && bits != 32)
            return InvalidParameter;
        const std::uint64_t maskCount = compression == kBiAlphaBitfields ? 4 : 3;
        const BYTE* m = h + 40;
        // With a 40-byte header the masks are extra bytes after it and push the palette start
        // back; longer headers contain the masks, so they must be long enough to hold them.
        if (headerSize == 40) {
            if (tableOffset + 4 * maskCount > fileSize)
                return InvalidParameter;
            tableOffset += 4 * maskCount;
        } else if (headerSize < 40 + 4 * maskCount) {
            return InvalidParameter;
        }
        // Alpha is read when the compression asks for four masks, or when the header is 56 bytes
        // or more, whose mask block includes alpha.
        masks = {platform::readLE32(m), platform::readLE32(m + 4), platform::readLE32(m + 8), maskCount == 4 || headerSize >= 56 ? platform::readLE32(m + 12) : 0};
        if (!contiguous(masks.red) || !contiguous(masks.green) || !contiguous(masks.blue) || !contiguous(masks.alpha))
            return InvalidParameter;
    } else if (compression != kBiRgb) {
        return NotImplemented;
    }

    bool viaMasks = false;
    const PixelFormat format = decodedFormat(bits, compression, masks, viaMasks);
    if (format == PixelFormatUndefined)
        return InvalidParameter;

    std::vector<ARGB> palette;
    if (bits <= 8) {
        // An index can reach at most 2^bits - 1, so the table is capped there; a colorsUsed of
        // zero or above the cap means the full 2^bits entries.
        const std::uint64_t maxColors = std::uint64_t{1} << bits;
        const std::uint64_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        // Core files store three bytes per palette entry, the other headers four.
        const std::uint64_t entrySize = core ? 3 : 4;
        // Some writers store fewer entries than the header promises: take
        // what lies before the pixels and leave the rest black.
        const std::uint64_t available = pixelOffset > tableOffset ? (pixelOffset - tableOffset) / entrySize : 0;
        const std::uint64_t stored = std::min(count, available);
        if (tableOffset + stored * entrySize > fileSize)
            return InvalidParameter;
        palette.assign(count, 0xFF000000u);
        for (std::uint64_t i = 0; i < stored; ++i) {
            const BYTE* e = d + tableOffset + i * entrySize;
            // Entries are stored blue, green, red, and each becomes opaque ARGB.
            palette[i] = 0xFF000000u | (DWORD{e[2]} << 16) | (DWORD{e[1]} << 8) | e[0];
        }
    }

    const std::uint64_t fileRowBytes = paddedRowBytes(static_cast<std::uint64_t>(width), bits);
    // Every padded row must lie between the pixel offset and the end of the file.
    if (pixelOffset < tableOffset || pixelOffset + fileRowBytes * static_cast<std::uint64_t>(height) > fileSize)
        return InvalidParameter;

    Raster image(static_cast<UINT>(width), static_cast<UINT>(height), format);
    const bool bottomUp = rawHeight > 0;
    std::vector<ARGB> argb(viaMasks ? static_cast<std::size_t>(width) : 0);
    for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const BYTE* src = d + pixelOffset + static_cast<std::uint64_t>(fileRow) * fileRowBytes;
        // Bottom-up files store the last image row first, so file row 0 of a 10-row image fills
        // image row 9.
        BYTE* dst = image.row(static_cast<UINT>(bottomUp ? height - 1 - fileRow : fileRow));
        if (!viaMasks) {
            // Rows whose layout matches the raster are copied whole, padding included.
            std::memcpy(dst, src, static_cast<std::size_t>(fileRowBytes));
            continue;
        }
        for (std::int64_t x = 0; x < width; ++x) {
            // Each pixel is read little-endian at its 2 or 4-byte position and spread into ARGB
            // through the masks.
            const DWORD pixel = bits == 16 ? platform::readLE16(src + 2 * x) : platform::readLE32(src + 4 * x);
            const unsigned a = masks.alpha != 0 ? channel(pixel, masks.alpha) : 255;
            argb[static_cast<std::size_t>(x)] = (a << 24) | (channel(pixel, masks.red) << 16)
                | (channel(pixel, masks.green) << 8) | channel(pixel, masks.blue);
        }
        writeArgb(format, argb.data(), static_cast<UINT>(width), dst);
    }
    image.palette = std::move(palette);
    image.dpiX = dpiFromPixelsPerMetre(xPpm);
    image.dpiY = dpiFromPixelsPerMetre(yPpm);
    image.rawFormat = ImageFormatBMP;
    // The stored row order is kept for callers such as CImage::Load, which lay BMP pixels out the
    // same way.
    image.bottomUp = bottomUp;
    out = std::move(image);
    return Ok;
}

// Writes an uncompressed BMP with a 40-byte info header. Indexed images keep their depth and
// palette; 32-bit RGB, ARGB and PARGB images become 32-bit ARGB; every other format becomes 24-bit
// RGB.
Status encodeBmp(const Raster& image, std::vector<BYTE>& out)
{
    const PixelFormat source = image.format();
    UINT bits = 24;
    if (IsIndexedPixelFormat(source))
        bits = image.bitsPerPixel();
    else if (source == PixelFormat32bppRGB || source == PixelFormat32bppARGB || source == PixelFormat32bppPARGB)
        bits = 32;
    const PixelFormat target = bits == 32 ? PixelFormat32bppARGB : PixelFormat24bppRGB;

    const std::uint64_t rowBytes = paddedRowBytes(image.width(), bits);
    const std::uint64_t colors = bits <= 8 ? image.palette.size() : 0;
    const std::uint64_t pixelOffset = kFileHeaderSize + 40 + 4 * colors;
    const std::uint64_t fileSize = pixelOffset + rowBytes * image.height();
    // Sizes go into 32-bit fields, so a file larger than 0xFFFFFFFF bytes cannot be described.
    if (fileSize > 0xFFFFFFFFu)
        return ValueOverflow;

    out.clear();
    out.reserve(static_cast<std::size_t>(fileSize));
    out.push_back('B');
    out.push_back('M');
    platform::appendLE32(out, static_cast<DWORD>(fileSize));
    platform::appendLE32(out, 0);
    platform::appendLE32(out, static_cast<DWORD>(pixelOffset));
    platform::appendLE32(out, 40);
    platform::appendLE32(out, image.width());
    // A positive height declares the rows bottom-up, which the row loop below follows.
    platform::appendLE32(out, image.height());
    platform::appendLE16(out, 1);
    platform::appendLE16(out, bits);
    platform::appendLE32(out, kBiRgb);
    platform::appendLE32(out, static_cast<DWORD>(rowBytes * image.height()));
    platform::appendLE32(out, static_cast<DWORD>(pixelsPerMetreFromDpi(image.dpiX)));
    platform::appendLE32(out, static_cast<DWORD>(pixelsPerMetreFromDpi(image.dpiY)));
    platform::appendLE32(out, static_cast<DWORD>(colors));
    platform::appendLE32(out, 0);
    for (std::uint64_t i = 0; i < colors; ++i)
        platform::appendLE32(out, image.palette[i] & 0x00FFFFFFu);

    // The row buffer is zeroed once and reused. A 24-bit row fills only width * 3 bytes, so its
    // padding bytes stay zero in every row written.
    std::vector<BYTE> row(static_cast<std::size_t>(rowBytes), 0);
    for (UINT fileRow = 0; fileRow < image.height(); ++fileRow) {
        // File row 0 is the bottom image row, so for a 10-row image it holds y = 9.
        const UINT y = image.height() - 1 - fileRow;
        if (bits <= 8) {
            std::memcpy(row.data(), image.row(y), static_cast<std::size_t>(paddedRowBytes(image.width(), bits)));
        } else {
            const std::vector<ARGB> argb = argbRow(image, y);
            writeArgb(target, argb.data(), image.width(), row.data());
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return Ok;
}

} // namespace platform::imaging
