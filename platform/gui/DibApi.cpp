/*
 * Decodes device-independent bitmaps into top-down 32-bit QImages and builds the GDI DIB calls on
 * that decoding. layoutOf checks a header and works out rows, row stride and palette size, and
 * decodeDib walks the pixel rows through that layout. drawDib crops the decoded image to the
 * source rectangle, maps the destination through the DC, stretches and blits. StretchDIBits and
 * SetDIBitsToDevice both go through it, the latter after giving the DC an identity mapping for the
 * call. CreateDIBitmap and GetDIBits copy pixels between a DIB and a bitmap object's image, one in
 * each direction.
 */
#include "DibApi.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "RasterOps.h"
#include "Win32.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

using platform::DeviceContext;
using platform::GdiObject;
using platform::findDc;
using platform::findGdiObject;

namespace {

// Limits on either side and on the pixel count, checked before any allocation so that stride and
// offset arithmetic stays in range.
constexpr std::int64_t kMaxSide = 32768;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

struct DibLayout {
    int width = 0;
    // Always a positive row count; the row order is kept in bottomUp.
    int height = 0;  // rows
    bool bottomUp = true;
    int bitCount = 0;
    // Bytes per row, padded to a multiple of 4.
    std::int64_t stride = 0;
    // Set only for 1, 4 and 8 bits per pixel.
    int colorCount = 0;
    // Red, green and blue masks, in that order.
    DWORD masks[3] = {0, 0, 0};
};

// False for a header smaller than BITMAPINFOHEADER, planes other than 1, a width of 0 or less, a
// height of 0, sizes past the limits, or any other bit count or compression (so no RLE); out is
// written only on success.
bool layoutOf(const BITMAPINFOHEADER& h, DibLayout& out) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0)
        return false;
    const std::int64_t width = h.biWidth;
    // Widened first, so that the absolute value of the most negative height cannot overflow.
    const std::int64_t height = std::abs(std::int64_t{h.biHeight});
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 24:
        if (h.biCompression != BI_RGB)
            return false;
        break;
    case 16: case 32:
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
            return false;
        break;
    default:
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bottomUp = h.biHeight > 0;
    out.bitCount = h.biBitCount;
    // Rows are padded to 32 bits: width 3 at 24 bits is 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    out.stride = (width * h.biBitCount + 31) / 32 * 4;
    if (h.biBitCount <= 8) {
        const int full = 1 << h.biBitCount;
        // biClrUsed counts only from 1 to one less than a full table; 0 or anything larger means
        // the full table, so 8 bits with biClrUsed 300 uses 256 entries.
        out.colorCount = h.biClrUsed > 0 && h.biClrUsed < static_cast<DWORD>(full) ? static_cast<int>(h.biClrUsed) : full;
    }
    return true;
}

// Scales one mask's field to 0..255: mask 0x7C00 gives shift 10 and max 31, so a field of 31 gives
// 255 and 16 gives 16 * 255 / 31 = 131. An empty mask gives 0.
int channel(DWORD value, DWORD mask) {
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const DWORD max = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / max);
}

} // namespace

namespace platform {

bool decodeDib(const BITMAPINFO* info, const void* bits, QImage& out) {
    DibLayout layout;
    if (!info || !bits || !layoutOf(info->bmiHeader, layout))
        return false;
    // The colour table, or the three masks for BI_BITFIELDS, starts biSize bytes after the
    // header's start, so a longer header is stepped over.
    const auto* table = reinterpret_cast<const RGBQUAD*>(
        reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
    if (info->bmiHeader.biCompression == BI_BITFIELDS) {
        std::memcpy(layout.masks, table, sizeof layout.masks);
    } else if (layout.bitCount == 16) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (layout.bitCount == 32) {
        layout.masks[0] = 0xFF0000;
        layout.masks[1] = 0x00FF00;
        layout.masks[2] = 0x0000FF;
    }
    out = QImage(layout.width, layout.height, QImage::Format_RGB32);
    // A null image means the allocation failed.
    if (out.isNull())
        return false;
    const auto* base = static_cast<const BYTE*>(bits);
    for (int y = 0; y < layout.height; ++y) {
        // For a bottom-up DIB, image row 0 is the last row in memory.
        const BYTE* row = base + layout.stride * (layout.bottomUp ? layout.height - 1 - y : y);
        auto* target = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            std::uint32_t rgb = 0;
            switch (layout.bitCount) {
            case 1: case 4: case 8: {
                const int perByte = 8 / layout.bitCount;
                // Pixels are packed with the high bits first: at 4 bits, x = 0 has shift 4 and x =
                // 1 has shift 0.
                const int shift = 8 - layout.bitCount * (x % perByte + 1);
                const int index = (row[x / perByte] >> shift) & ((1 << layout.bitCount) - 1);
                // An index past the colour table leaves the pixel black.
                if (index < layout.colorCount) {
                    const RGBQUAD& c = table[index];
                    rgb = (std::uint32_t{c.rgbRed} << 16) | (std::uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
                }
                break;
            }
            case 16:
            case 32: {
                DWORD v = 0;
                // Copies the pixel's 2 or 4 bytes into v, so the row needs no alignment.
                std::memcpy(&v, row + x * (layout.bitCount / 8), std::size_t(layout.bitCount / 8));
                rgb = (std::uint32_t(channel(v, layout.masks[0])) << 16) |
                      (std::uint32_t(channel(v, layout.masks[1])) << 8) | std::uint32_t(channel(v, layout.masks[2]));
                break;
            }
            case 24: {
                const BYTE* p = row + x * 3;
                // 24-bit pixels are stored blue, green, red.
                rgb = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
                break;
            }
            default:
                break;
            }
            // Alpha is forced to opaque for Format_RGB32.
            target[x] = 0xFF000000u | rgb;
        }
    }
    return true;
}

} // namespace platform

namespace {

// The rows of a decoded DIB that a source rectangle covers, turned to
// top-down image coordinates.
QRect sourceRectInImage(const BITMAPINFOHEADER& h, int imageHeight, int sx, int sy, int sw, int sh) {
    // A bottom-up DIB counts sy from its bottom row: with an image height of 100, sy 10 and sh 20,
    // the top is 100 - 10 - 20 = 70.
    const int top = h.biHeight > 0 ? imageHeight - sy - sh : sy;
    return QRect(sx, top, sw, sh);
}

// Returns the number of source rows drawn, |sh|, or 0 on failure; a negative source or destination
// extent mirrors the image.
int drawDib(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
            const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DeviceContext* dc = findDc(hdc);
    QImage image;
    if (!dc || usage != DIB_RGB_COLORS || sw == 0 || sh == 0 || !platform::decodeDib(info, bits, image))
        return 0;
    // The rectangle is normalised: sx 10 with sw -4 becomes left 6, width 4.
    const QRect source = sourceRectInImage(info->bmiHeader, image.height(), std::min(sx, sx + sw), std::min(sy, sy + sh),
                                           std::abs(sw), std::abs(sh));
    // Parts of the source rectangle outside the DIB draw nothing.
    QImage part(source.size(), QImage::Format_ARGB32);
    // Transparent zero pixels remain where the source rectangle lies outside the DIB.
    part.fill(0u);
    // When the rectangles do not overlap, the intersection is empty and the copy loop does not
    // run.
    const QRect inside = source & image.rect();
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        std::memcpy(part.scanLine(row - source.top()) + (inside.left() - source.left()) * 4,
                    image.constScanLine(row) + inside.left() * 4, std::size_t(inside.width()) * 4);
    // The destination corners go through the DC's mapping, which may turn an extent negative.
    const POINT d0 = dc->toDevice(POINT{x, y});
    const POINT d1 = dc->toDevice(POINT{x + width, y + height});
    const int dw = d1.x - d0.x;
    const int dh = d1.y - d0.y;
    // A zero or oversized destination draws nothing and fails.
    if (dw == 0 || dh == 0 || std::int64_t{std::abs(dw)} * std::abs(dh) > kMaxPixels)
        return 0;
    // The image is mirrored only when exactly one of the two extents is negative; two negative
    // extents cancel out.
    const bool flipX = (dw < 0) != (sw < 0);
    const bool flipY = (dh < 0) != (sh < 0);
    // The mirror is passed on as a negative extent.
    const QImage stretched = platform::stretchImage(part, flipX ? -std::abs(dw) : std::abs(dw),
                                                    flipY ? -std::abs(dh) : std::abs(dh), dc->state.stretchMode);
    // The stretched image is placed at the top-left of the normalised destination.
    if (!dc->blitImage(POINT{std::min(d0.x, d1.x), std::min(d0.y, d1.y)}, stretched, false, 0, rop))
        return 0;
    return std::abs(sh);
}

} // namespace

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    return drawDib(hdc, x, y, width, height, sx, sy, sw, sh, bits, info, usage, rop);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    // Only whole DIBs are accepted: startScan must be 0 and lines must cover the DIB's full
    // height; on success the return value is lines.
    if (!info || startScan != 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        lines < static_cast<UINT>(std::abs(info->bmiHeader.biHeight)))
        return 0;
    // Device pixels one to one, whatever the mapping mode says.
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return 0;
    const POINT d = dc->toDevice(POINT{x, y});
    // The mapping is replaced by an identity so that d, already in device pixels, is used as it
    // stands; only these four fields are restored from the copy afterwards.
    const platform::DcState saved = dc->state;
    dc->state.windowOrg = dc->state.viewportOrg = POINT{0, 0};
    dc->state.windowExt = dc->state.viewportExt = SIZE{1, 1};
    // The width and height serve as both destination and source extents, so the DIB is copied
    // without stretching.
    const int drawn = drawDib(hdc, d.x, d.y, static_cast<int>(width), static_cast<int>(height), sx, sy,
                              static_cast<int>(width), static_cast<int>(height), bits, info, usage, SRCCOPY);
    dc->state.windowOrg = saved.windowOrg;
    dc->state.viewportOrg = saved.viewportOrg;
    dc->state.windowExt = saved.windowExt;
    dc->state.viewportExt = saved.viewportExt;
    return drawn ? static_cast<int>(lines) : 0;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    // A negative width fails; a negative height only means top-down.
    if (!header || header->biWidth < 0)
        return nullptr;
    DeviceContext* dc = findDc(hdc);
    // A non-null handle that is not a DC fails.
    if (hdc && !dc)
        return nullptr;
    const GdiObject* selected = dc && dc->kind == DeviceContext::Kind::Memory ? findGdiObject(dc->state.bitmap) : nullptr;
    // With no DC, or with a memory DC whose selected bitmap is monochrome, the bitmap is 1-bit;
    // otherwise it is 32-bit.
    const bool mono = !dc || (selected && selected->monochrome);
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = CreateBitmap(header->biWidth, height, 1, mono ? 1 : 32, nullptr);
    // Without CBM_INIT the bitmap comes back uninitialised, and bits and info are not read.
    if (!bitmap || !(init & CBM_INIT))
        return bitmap;
    QImage image;
    if (usage != DIB_RGB_COLORS || !platform::decodeDib(info, bits, image)) {
        // The bitmap is deleted when decoding fails, so a failed call leaves nothing behind.
        DeleteObject(bitmap);
        return nullptr;
    }
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    // Only the overlap is copied, since info may describe a size other than header's.
    const QRect area = image.rect() & object->image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t p = image.pixel(x, y) & 0xFFFFFF;
            const std::uint32_t value = mono ? platform::toMonochrome(p) : p;
            object->image.setPixel(x, y, 0xFF000000u | value);
        }
    return bitmap;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    if (!findDc(hdc) || !object || object->kind != GdiObject::Kind::Bitmap || !info ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const QImage& image = object->image;
    // A biBitCount of 0 is a query that only fills in the header, and fails when bits is given.
    // For a 10 by 5 32-bit bitmap the stride is 40 and biSizeImage is 200.
    if (h.biBitCount == 0) {
        if (bits)
            return 0;
        h.biWidth = image.width();
        h.biHeight = image.height();
        h.biPlanes = 1;
        h.biBitCount = object->monochrome ? 1 : 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>((std::int64_t{image.width()} * h.biBitCount + 31) / 32 * 4 * image.height());
        return 1;
    }
    // Only 1, 24 and 32 bits, uncompressed, are written.
    if ((h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB)
        return 0;
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || std::abs(std::int64_t{h.biHeight}) > kMaxSide)
        return 0;
    const int rows = static_cast<int>(std::abs(std::int64_t{h.biHeight}));
    // Width 10 at 1 bit: (10 + 31) / 32 * 4 = 4 bytes per row.
    const std::int64_t stride = (std::int64_t{h.biWidth} * h.biBitCount + 31) / 32 * 4;
    h.biSizeImage = static_cast<DWORD>(stride * rows);
    if (h.biBitCount == 1) {
        RGBQUAD* table = info->bmiColors;
        // A 1-bit table is always black then white, so info must have room for two entries.
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
        h.biClrUsed = 0;
    }
    // Without bits the header is completed and the result is 1.
    if (!bits)
        return 1;
    if (start >= static_cast<UINT>(rows))
        return 0;
    // lines is cut to the rows left after start.
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(rows) - start));
    auto* out = static_cast<BYTE*>(bits);
    for (int k = 0; k < count; ++k) {
        // Line start + k in DIB order is image row (bottom-up: counted from the bottom).
        const int line = static_cast<int>(start) + k;
        const int imageRow = h.biHeight > 0 ? rows - 1 - line : line;
        BYTE* row = out + stride * k;
        // Each row is zeroed first, so padding and pixels past the bitmap's width or height stay
        // 0.
        std::memset(row, 0, static_cast<std::size_t>(stride));
        if (imageRow < 0 || imageRow >= image.height())
            continue;
        const auto* source = reinterpret_cast<const std::uint32_t*>(image.constScanLine(imageRow));
        // The DIB's width may differ from the bitmap's.
        const int width = std::min<int>(h.biWidth, image.width());
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = source[x];
            switch (h.biBitCount) {
            case 1:
                // Sets the pixel's bit, high bit first within each byte.
                if (platform::toMonochrome(p))
                    row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80 >> (x % 8)));
                break;
            case 24:
                // Written blue, green, red from the 0xAARRGGBB pixel.
                row[x * 3] = static_cast<BYTE>(p);
                row[x * 3 + 1] = static_cast<BYTE>(p >> 8);
                row[x * 3 + 2] = static_cast<BYTE>(p >> 16);
                break;
            default: {
                // The alpha byte is cleared before the pixel is stored.
                const std::uint32_t v = p & 0xFFFFFF;
                std::memcpy(row + x * 4, &v, 4);
                break;
            }
            }
        }
    }
    return count;
}
