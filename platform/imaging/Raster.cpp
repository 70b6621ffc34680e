/*
 * Holds an image's pixels as padded rows of one pixel format, and converts, copies, turns and
 * duplicates them. A Raster either owns zeroed storage sized by paddedRowBytes or borrows caller
 * memory, and both kinds reach their rows through row(), which steps by a signed stride.
 * Conversions go through 8-bit ARGB: readArgb decodes a row of any known format and writeArgb
 * encodes into any non-indexed one. copyArea and storeArea copy bytes directly when the formats
 * match and use an ARGB row buffer otherwise. rotatedFlipped and copyOf build new owned stores and
 * carry metadata over with copyMetadataFrom.
 */
#include "Raster.h"

#include <algorithm>

namespace platform::imaging {

using namespace Gdiplus;

// Both sides are at most 65535, so their product cannot overflow 64 bits; 16384 x 16384 is exactly
// the 2^28 pixel limit and passes, while 16385 x 16384 is refused.
bool isSaneImageSize(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

// Rounds the row's bit count up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31)
// / 32 = 3 words, 12 bytes; 33 pixels at 1 bit are 2 words, 8 bytes.
std::uint64_t paddedRowBytes(std::uint64_t width, UINT bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

Raster::Raster(UINT width, UINT height, PixelFormat format)
    : m_width(width), m_height(height), m_format(format)
{
    // The stride is worked out in 64 bits before allocating. The storage is zero-filled and
    // m_scan0 points into it, so moving the Raster moves the vector's buffer and the pointer
    // together.
    const std::uint64_t stride = paddedRowBytes(width, GetPixelFormatSize(format));
    m_storage.assign(static_cast<std::size_t>(stride * height), 0);
    m_stride = static_cast<INT>(stride);
    m_scan0 = m_storage.data();
}

// Borrows caller memory and leaves m_storage empty; a negative stride works because row()
// multiplies the row number by the signed stride.
Raster::Raster(UINT width, UINT height, PixelFormat format, BYTE* scan0, INT stride)
    : m_width(width), m_height(height), m_format(format), m_scan0(scan0), m_stride(stride)
{
}

// Any value not listed, PixelFormatUndefined included, counts as unknown to every conversion here.
bool isKnownPixelFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat16bppGrayScale:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat48bppRGB:
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
        return true;
    default:
        return false;
    }
}

// An ARGB colour has no palette index to store, so only known non-indexed formats qualify.
bool canWriteArgb(PixelFormat format)
{
    return isKnownPixelFormat(format) && !IsIndexedPixelFormat(format);
}

namespace {

// Alpha goes in the top byte; callers pass channels already in 0..255.
constexpr ARGB argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Repeats the top bits in the low ones, so 31 becomes 255 and 16 becomes 132; expand6 turns 63
// into 255.
unsigned expand5(unsigned v) { return (v << 3) | (v >> 2); }
unsigned expand6(unsigned v) { return (v << 2) | (v >> 4); }

unsigned load16(const BYTE* p) { return p[0] | (p[1] << 8); }
void store16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Divides alpha out with rounding, clamped to 255, and alpha 0 gives 0: colour 64 at alpha 128
// gives (16320 + 64) / 128 = 128, and premultiply(128, 128) = (16384 + 127) / 255 = 64 takes it
// back.
unsigned unpremultiply(unsigned c, unsigned a) { return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a); }
unsigned premultiply(unsigned c, unsigned a) { return (c * a + 127) / 255; }

ARGB unpremultiplied(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return argb(a, unpremultiply(r, a), unpremultiply(g, a), unpremultiply(b, a));
}

} // namespace

void readArgb(const Raster& source, const BYTE* row, UINT count, ARGB* out)
{
    readArgb(source.format(), source.palette, row, count, out);
}

void readArgb(PixelFormat format, const std::vector<ARGB>& palette, const BYTE* row, UINT count, ARGB* out)
{
    // An unknown format yields 0, transparent black, for every pixel.
    for (UINT x = 0; x < count; ++x) {
        switch (format) {
        case PixelFormat1bppIndexed:
        case PixelFormat4bppIndexed:
        case PixelFormat8bppIndexed: {
            // An index past the palette's end, as with an empty palette, gives opaque black rather
            // than reading beyond the palette.
            const BYTE index = paletteIndex(row, x, GetPixelFormatSize(format));
            out[x] = index < palette.size() ? palette[index] : argb(255, 0, 0, 0);
            break;
        }
        case PixelFormat16bppGrayScale: {
            // Keeps only the high byte of the little-endian 16-bit grey sample.
            const unsigned g = load16(row + 2 * x) >> 8;
            out[x] = argb(255, g, g, g);
            break;
        }
        case PixelFormat16bppRGB555:
        case PixelFormat16bppARGB1555: {
            const unsigned v = load16(row + 2 * x);
            // Only ARGB1555 reads bit 15 as alpha, fully opaque or fully transparent; RGB555
            // ignores that bit.
            const unsigned a = format == PixelFormat16bppRGB555 || (v & 0x8000) ? 255 : 0;
            out[x] = argb(a, expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
            break;
        }
        case PixelFormat16bppRGB565: {
            const unsigned v = load16(row + 2 * x);
            out[x] = argb(255, expand5(v >> 11), expand6((v >> 5) & 63), expand5(v & 31));
            break;
        }
        case PixelFormat24bppRGB: {
            const BYTE* p = row + 3 * x;
            out[x] = argb(255, p[2], p[1], p[0]);
            break;
        }
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB: {
            const BYTE* p = row + 4 * x;
            if (format == PixelFormat32bppRGB)
                out[x] = argb(255, p[2], p[1], p[0]);
            else if (format == PixelFormat32bppARGB)
                out[x] = argb(p[3], p[2], p[1], p[0]);
            else
                out[x] = unpremultiplied(p[3], p[2], p[1], p[0]);
            break;
        }
        // Samples are 16-bit little-endian in blue, green, red order, so bytes 1, 3 and 5 are
        // their high bytes.
        case PixelFormat48bppRGB: {
            const BYTE* p = row + 6 * x;
            out[x] = argb(255, p[5], p[3], p[1]);
            break;
        }
        case PixelFormat64bppARGB:
        case PixelFormat64bppPARGB: {
            const BYTE* p = row + 8 * x;
            out[x] = format == PixelFormat64bppARGB ? argb(p[7], p[5], p[3], p[1])
                                                    : unpremultiplied(p[7], p[5], p[3], p[1]);
            break;
        }
        default:
            out[x] = 0;
        }
    }
}

bool writeArgb(PixelFormat format, const ARGB* in, UINT count, BYTE* row)
{
    // Indexed and unknown formats are refused before the row is touched.
    if (!canWriteArgb(format))
        return false;
    for (UINT x = 0; x < count; ++x) {
        const unsigned a = in[x] >> 24;
        const unsigned r = (in[x] >> 16) & 0xFF;
        const unsigned g = (in[x] >> 8) & 0xFF;
        const unsigned b = in[x] & 0xFF;
        switch (format) {
        case PixelFormat16bppGrayScale:
            // Weighs channels by 0.299, 0.587 and 0.114, then multiplies by 257 to spread 0..255
            // over 0..65535; pure red gives 255 * 299 / 1000 = 76, stored as 19532.
            store16(row + 2 * x, (r * 299 + g * 587 + b * 114) / 1000 * 257);
            break;
        case PixelFormat16bppRGB555:
            store16(row + 2 * x, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case PixelFormat16bppARGB1555:
            // Alpha of 128 or more sets the single alpha bit.
            store16(row + 2 * x, (a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case PixelFormat16bppRGB565:
            store16(row + 2 * x, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case PixelFormat24bppRGB: {
            BYTE* p = row + 3 * x;
            p[0] = static_cast<BYTE>(b);
            p[1] = static_cast<BYTE>(g);
            p[2] = static_cast<BYTE>(r);
            break;
        }
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB: {
            BYTE* p = row + 4 * x;
            // Premultiplied formats scale colour by alpha here; 32bppRGB gets 255 in its fourth
            // byte.
            const bool pre = format == PixelFormat32bppPARGB;
            p[0] = static_cast<BYTE>(pre ? premultiply(b, a) : b);
            p[1] = static_cast<BYTE>(pre ? premultiply(g, a) : g);
            p[2] = static_cast<BYTE>(pre ? premultiply(r, a) : r);
            p[3] = static_cast<BYTE>(format == PixelFormat32bppRGB ? 255 : a);
            break;
        }
        case PixelFormat48bppRGB: {
            BYTE* p = row + 6 * x;
            // Multiplying by 257 maps 255 to 65535.
            store16(p, b * 257);
            store16(p + 2, g * 257);
            store16(p + 4, r * 257);
            break;
        }
        case PixelFormat64bppARGB:
        case PixelFormat64bppPARGB: {
            BYTE* p = row + 8 * x;
            const bool pre = format == PixelFormat64bppPARGB;
            store16(p, (pre ? premultiply(b, a) : b) * 257);
            store16(p + 2, (pre ? premultiply(g, a) : g) * 257);
            store16(p + 4, (pre ? premultiply(r, a) : r) * 257);
            store16(p + 6, a * 257);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace platform::imaging

namespace platform::imaging {

// Pixels, size and format are left alone.
void Raster::copyMetadataFrom(const Raster& other)
{
    palette = other.palette;
    paletteFlags = other.paletteFlags;
    dpiX = other.dpiX;
    dpiY = other.dpiY;
    properties = other.properties;
    rawFormat = other.rawFormat;
    bottomUp = other.bottomUp;
}

namespace {

// Multiplying in ptrdiff_t keeps a negative stride from wrapping as it would in unsigned
// arithmetic.
BYTE* rowAt(BYTE* scan0, INT stride, UINT y) { return scan0 + static_cast<std::ptrdiff_t>(y) * stride; }
const BYTE* rowAt(const BYTE* scan0, INT stride, UINT y) { return scan0 + static_cast<std::ptrdiff_t>(y) * stride; }

// Copies pixels of one format between rows, whole bytes where it can.
void copyPixels(const BYTE* src, UINT srcX, BYTE* dst, UINT dstX, UINT count, UINT bits)
{
    // Whole bytes are copied when pixels are 8 bits or wider, or when start, destination and count
    // all fall on byte boundaries: 4-bit pixels from column 2, 6 of them, give 8, 0 and 24 bits.
    // Otherwise indices move one by one, and neighbouring bits in the destination bytes are kept.
    if (bits >= 8 || ((srcX * bits) % 8 == 0 && (dstX * bits) % 8 == 0 && (count * bits) % 8 == 0)) {
        std::copy_n(src + std::size_t{srcX} * bits / 8, std::size_t{count} * bits / 8, dst + std::size_t{dstX} * bits / 8);
        return;
    }
    for (UINT i = 0; i < count; ++i)
        setPaletteIndex(dst, dstX + i, bits, paletteIndex(src, srcX + i, bits));
}

} // namespace

// The caller keeps the area inside the source; rows of dst begin at the area's left column.
bool copyArea(const Raster& source, const Rect& area, PixelFormat format, BYTE* dst, INT dstStride)
{
    const UINT width = static_cast<UINT>(area.Width);
    const UINT height = static_cast<UINT>(area.Height);
    const UINT x0 = static_cast<UINT>(area.X);
    const UINT y0 = static_cast<UINT>(area.Y);
    // Matching formats, indexed ones included, are copied byte for byte, so no palette is
    // involved.
    if (format == source.format()) {
        for (UINT y = 0; y < height; ++y)
            copyPixels(source.row(y0 + y), x0, rowAt(dst, dstStride, y), 0, width, source.bitsPerPixel());
        return true;
    }
    if (!canWriteArgb(format))
        return false;
    // The whole source row is decoded and the encoding starts at x0, so readArgb's addressing from
    // the row's first pixel works for sub-byte formats too.
    std::vector<ARGB> argb(source.width());
    for (UINT y = 0; y < height; ++y) {
        readArgb(source, source.row(y0 + y), source.width(), argb.data());
        writeArgb(format, argb.data() + x0, width, rowAt(dst, dstStride, y));
    }
    return true;
}

bool storeArea(Raster& target, const Rect& area, PixelFormat format, const BYTE* src, INT srcStride)
{
    const UINT width = static_cast<UINT>(area.Width);
    const UINT height = static_cast<UINT>(area.Height);
    const UINT x0 = static_cast<UINT>(area.X);
    const UINT y0 = static_cast<UINT>(area.Y);
    if (format == target.format()) {
        for (UINT y = 0; y < height; ++y)
            copyPixels(rowAt(src, srcStride, y), 0, target.row(y0 + y), x0, width, target.bitsPerPixel());
        return true;
    }
    // readArgb gets no palette here and writeArgb makes no indices, so both formats must be
    // non-indexed.
    if (!canWriteArgb(target.format()) || !canWriteArgb(format))
        return false;
    std::vector<ARGB> argb(width);
    // Non-indexed formats have at least 16 bits per pixel, so this byte offset is exact.
    const std::size_t offset = std::size_t{x0} * target.bitsPerPixel() / 8;
    for (UINT y = 0; y < height; ++y) {
        readArgb(format, {}, rowAt(src, srcStride, y), width, argb.data());
        writeArgb(target.format(), argb.data(), width, target.row(y0 + y) + offset);
    }
    return true;
}

Raster rotatedFlipped(const Raster& source, RotateFlipType type)
{
    // The low two bits count clockwise quarter turns and bit 4 mirrors horizontally after turning;
    // an odd count swaps width and height.
    const UINT turns = static_cast<UINT>(type) & 3;
    const bool mirror = (static_cast<UINT>(type) & 4) != 0;
    const UINT w = source.width();
    const UINT h = source.height();
    const bool sideways = (turns & 1) != 0;
    const UINT outW = sideways ? h : w;
    const UINT outH = sideways ? w : h;
    Raster out(outW, outH, source.format());
    const UINT bits = source.bitsPerPixel();
    const std::size_t bytes = bits / 8;
    for (UINT oy = 0; oy < outH; ++oy) {
        BYTE* dst = out.row(oy);
        for (UINT ox = 0; ox < outW; ++ox) {
            // Undo the mirror, then the clockwise turns.
            const UINT rx = mirror ? outW - 1 - ox : ox;
            const UINT ry = oy;
            UINT sx = rx, sy = ry;
            switch (turns) {
            // Output (ox, oy) takes source column oy, row h - 1 - ox: in a 3-high source, output
            // (0, 0) is source (0, 2).
            case 1: sx = ry; sy = h - 1 - rx; break;
            case 2: sx = w - 1 - rx; sy = h - 1 - ry; break;
            case 3: sx = w - 1 - ry; sy = rx; break;
            default: break;
            }
            // Sub-byte pixels move by index because their bit positions differ between source and
            // output.
            if (bits < 8)
                setPaletteIndex(dst, ox, bits, paletteIndex(source.row(sy), sx, bits));
            else
                std::copy_n(source.row(sy) + sx * bytes, bytes, dst + ox * bytes);
        }
    }
    out.copyMetadataFrom(source);
    // Resolutions swap with the sides.
    if (sideways)
        std::swap(out.dpiX, out.dpiY);
    return out;
}

Raster copyOf(const Raster& source)
{
    // copyArea with the source's own format copies the bytes row by row, whatever the source's
    // stride.
    Raster out(source.width(), source.height(), source.format());
    copyArea(source, Rect(0, 0, static_cast<INT>(source.width()), static_cast<INT>(source.height())), source.format(),
             out.row(0), out.stride());
    out.copyMetadataFrom(source);
    return out;
}

} // namespace platform::imaging
