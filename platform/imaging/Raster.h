#pragma once
// The pixel store behind every image object: rows of one pixel format,
// either owned or lent by the caller (a bitmap made over caller memory).

#include "GdiplusTypes.h"

#include <cstdint>
#include <vector>

namespace platform::imaging {

// Decoders refuse anything larger before they allocate: a side longer than
// the largest JPEG side, or more pixels than a few GiB of 32-bit pixels.
constexpr std::uint64_t kMaxImageSide = 65535;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

bool isSaneImageSize(std::uint64_t width, std::uint64_t height);

// Bytes of one row of `width` pixels, padded to a multiple of 4 bytes.
std::uint64_t paddedRowBytes(std::uint64_t width, UINT bitsPerPixel);

struct Property {
    Gdiplus::PROPID id = 0;
    WORD type = 0;
    std::vector<BYTE> value;
};

class Raster {
public:
    Raster() = default;
    // An owned, zeroed store. Throws std::bad_alloc when memory runs out.
    Raster(UINT width, UINT height, Gdiplus::PixelFormat format);
    // A store over caller memory; the caller keeps it alive.
    Raster(UINT width, UINT height, Gdiplus::PixelFormat format, BYTE* scan0, INT stride);
    Raster(Raster&&) noexcept = default;
    Raster& operator=(Raster&&) noexcept = default;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // Takes palette, resolution, properties and file format from another.
    void copyMetadataFrom(const Raster& other);

    bool empty() const { return m_scan0 == nullptr; }
    UINT width() const { return m_width; }
    UINT height() const { return m_height; }
    Gdiplus::PixelFormat format() const { return m_format; }
    UINT bitsPerPixel() const { return Gdiplus::GetPixelFormatSize(m_format); }
    INT stride() const { return m_stride; }
    BYTE* row(UINT y) { return m_scan0 + static_cast<std::ptrdiff_t>(y) * m_stride; }
    const BYTE* row(UINT y) const { return m_scan0 + static_cast<std::ptrdiff_t>(y) * m_stride; }

    // The palette of an indexed format, as ARGB entries.
    std::vector<Gdiplus::ARGB> palette;
    UINT paletteFlags = 0;
    Gdiplus::REAL dpiX = 96.0f;
    Gdiplus::REAL dpiY = 96.0f;
    std::vector<Property> properties;
    GUID rawFormat = Gdiplus::ImageFormatMemoryBMP;
    // The file stored its rows bottom row first (a BMP with positive height).
    bool bottomUp = false;

private:
    UINT m_width = 0;
    UINT m_height = 0;
    Gdiplus::PixelFormat m_format = Gdiplus::PixelFormatUndefined;
    std::vector<BYTE> m_storage;
    BYTE* m_scan0 = nullptr;
    INT m_stride = 0;
};

// The index of pixel x in a row of an indexed format (1, 4 or 8 bits).
inline BYTE paletteIndex(const BYTE* row, UINT x, UINT bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

inline void setPaletteIndex(BYTE* row, UINT x, UINT bits, BYTE index)
{
    switch (bits) {
    case 1: {
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0) | (index & 0x0F))
                              : static_cast<BYTE>((row[x >> 1] & 0x0F) | (index << 4));
        break;
    default: row[x] = index;
    }
}

// Converts `count` pixels of a row in `format` to 8-bit ARGB values.
void readArgb(const Raster& source, const BYTE* row, UINT count, Gdiplus::ARGB* out);
void readArgb(Gdiplus::PixelFormat format, const std::vector<Gdiplus::ARGB>& palette, const BYTE* row, UINT count,
              Gdiplus::ARGB* out);
// Converts ARGB values into a row of a non-indexed format; false for a
// format that cannot be written that way (the indexed ones).
bool writeArgb(Gdiplus::PixelFormat format, const Gdiplus::ARGB* in, UINT count, BYTE* row);
bool canWriteArgb(Gdiplus::PixelFormat format);
bool isKnownPixelFormat(Gdiplus::PixelFormat format);

// Copies an area of `source` into rows of `format` at `dst`; false when
// `format` cannot be made from the source (an indexed format other than the
// source's own).
bool copyArea(const Raster& source, const Gdiplus::Rect& area, Gdiplus::PixelFormat format, BYTE* dst, INT dstStride);
// Stores rows of `format` into an area of `target`; false when the target's
// format cannot be written from them.
bool storeArea(Raster& target, const Gdiplus::Rect& area, Gdiplus::PixelFormat format, const BYTE* src,
               INT srcStride);
// The image turned and mirrored, in a store of its own.
Raster rotatedFlipped(const Raster& source, Gdiplus::RotateFlipType type);
// An owned copy with the same pixels and metadata.
Raster copyOf(const Raster& source);

} // namespace platform::imaging
