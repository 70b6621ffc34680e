/*
 * Implements CImage over a byte buffer laid out like a DIB section: m_bits holds the rows, m_pitch
 * is the signed step from one image row to the next, and m_colors holds the palette as 0x00RRGGBB.
 * Load reads and decodes a file and converts it into that layout. Save wraps the same bytes in a
 * Raster view and hands it to the encoder chosen by format or by extension. row turns a row number
 * into an address for either sign of pitch, and GetBits and GetPixel go through it.
 */
#include "CImage.h"

#include "GdiplusCodecs.h"
#include "ImageCodecs.h"
#include "ImageFile.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <new>

using namespace Gdiplus;
using platform::imaging::EncoderKind;
using platform::imaging::Raster;

namespace {

// The pixel format of a DIB section of `bpp` bits.
PixelFormat dibFormat(int bpp, bool alpha)
{
    switch (bpp) {
    case 1: return PixelFormat1bppIndexed;
    case 4: return PixelFormat4bppIndexed;
    case 8: return PixelFormat8bppIndexed;
    case 16: return PixelFormat16bppRGB555;
    case 24: return PixelFormat24bppRGB;
    default: return alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    }
}

// The depth a decoded image keeps in a DIB section. A BMP keeps its own;
// images from other files become the nearest of 1, 4, 8, 24 and 32 bits.
int dibDepth(const Raster& image)
{
    switch (image.format()) {
    case PixelFormat1bppIndexed: return 1;
    case PixelFormat4bppIndexed: return 4;
    case PixelFormat8bppIndexed: return 8;
    // A 16-bit BMP stays 5-5-5, while the same format decoded from another file widens to 24 bits.
    case PixelFormat16bppRGB555: return image.rawFormat == ImageFormatBMP ? 16 : 24;
    case PixelFormat24bppRGB:
    case PixelFormat48bppRGB:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppGrayScale: return 24;
    default: return 32;
    }
}

std::optional<EncoderKind> encoderForExtension(const wchar_t* fileName)
{
    // Only the text after the last dot counts, lowercased: "photo.JPG" gives Jpeg, "a.tar.gz"
    // gives no encoder, and a name without a dot gives none.
    const wchar_t* dot = std::wcsrchr(fileName, L'.');
    if (dot == nullptr)
        return std::nullopt;
    std::wstring extension(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (extension == L"bmp" || extension == L"dib")
        return EncoderKind::Bmp;
    if (extension == L"jpg" || extension == L"jpeg" || extension == L"jpe" || extension == L"jfif")
        return EncoderKind::Jpeg;
    if (extension == L"png")
        return EncoderKind::Png;
    if (extension == L"tif" || extension == L"tiff")
        return EncoderKind::Tiff;
    return std::nullopt;
}

} // namespace

HRESULT CImage::Load(LPCTSTR fileName)
{
    // The old image is dropped first, so a failed load leaves the object empty.
    Destroy();
    if (fileName == nullptr)
        return E_INVALIDARG;
    try {
        std::vector<BYTE> file;
        Raster image;
        if (platform::imaging::readImageFile(fileName, file) != Ok || platform::imaging::decodeImage(file, image) != Ok)
            return E_FAIL;

        const int bpp = dibDepth(image);
        // BMP files keep the row order they were stored in; pixels from any other file are laid
        // out bottom-up, with a negative pitch.
        const bool keepOrder = image.rawFormat == ImageFormatBMP;
        const bool bottomUp = !keepOrder || image.bottomUp;
        // Alpha is kept only at 32 bits, and only when the decoded format carries it.
        const bool alpha = bpp == 32 && IsAlphaPixelFormat(image.format());
        const PixelFormat format = dibFormat(bpp, alpha);
        const auto rowBytes = static_cast<std::size_t>(platform::imaging::paddedRowBytes(image.width(), bpp));
        m_bits.assign(rowBytes * image.height(), 0);
        m_width = static_cast<int>(image.width());
        m_height = static_cast<int>(image.height());
        m_bpp = bpp;
        m_alpha = alpha;
        m_pitch = bottomUp ? -static_cast<int>(rowBytes) : static_cast<int>(rowBytes);
        BYTE* top = static_cast<BYTE*>(GetBits());
        // copyArea converts every pixel into the DIB format, stepping from the top row by the
        // signed pitch.
        platform::imaging::copyArea(image, Rect(0, 0, m_width, m_height), format, top, m_pitch);
        // Palette entries lose their alpha byte, matching the 0x00RRGGBB form of m_colors.
        for (const ARGB entry : image.palette)
            m_colors.push_back(entry & 0x00FFFFFFu);
    } catch (const std::bad_alloc&) {
        Destroy();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CImage::Save(LPCTSTR fileName, REFGUID guidFileType) const
{
    if (fileName == nullptr || IsNull())
        return E_INVALIDARG;
    // GUID_NULL means the encoder is chosen from the file name's extension.
    const std::optional<EncoderKind> kind = guidFileType == GUID_NULL
        ? encoderForExtension(fileName)
        : platform::imaging::encoderForFormat(guidFileType);
    if (!kind)
        return E_FAIL;
    try {
        Raster view(static_cast<UINT>(m_width), static_cast<UINT>(m_height), dibFormat(m_bpp, m_alpha),
                    const_cast<BYTE*>(static_cast<const BYTE*>(GetBits())), m_pitch);
        // The stored colours get opaque alpha back for the encoder.
        for (const DWORD color : m_colors)
            view.palette.push_back(0xFF000000u | color);
        std::vector<BYTE> bytes;
        Status status = Ok;
        switch (*kind) {
        case EncoderKind::Bmp: status = platform::imaging::encodeBmp(view, bytes); break;
        case EncoderKind::Jpeg: status = platform::imaging::encodeJpeg(view, 75, bytes); break;
        case EncoderKind::Png: status = platform::imaging::encodePng(view, bytes); break;
        case EncoderKind::Tiff: status = platform::imaging::encodeTiff(view, bytes); break;
        }
        if (status == Ok)
            status = platform::imaging::replaceFile(fileName, bytes);
        return status == Ok ? S_OK : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void CImage::Destroy()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_colors.clear();
    m_width = m_height = m_bpp = m_pitch = 0;
    m_alpha = false;
}

void* CImage::GetBits()
{
    return const_cast<BYTE*>(static_cast<const CImage*>(this)->row(0));
}

const void* CImage::GetBits() const
{
    return row(0);
}

const BYTE* CImage::row(int y) const
{
    if (IsNull())
        return nullptr;
    // With a negative pitch the top row is last in memory. For height 3 and pitch -12 the top
    // offset is 24, so rows 0, 1 and 2 start at bytes 24, 12 and 0.
    const std::ptrdiff_t topOffset = m_pitch < 0 ? static_cast<std::ptrdiff_t>(m_height - 1) * -m_pitch : 0;
    return m_bits.data() + topOffset + static_cast<std::ptrdiff_t>(y) * m_pitch;
}

COLORREF CImage::GetPixel(int x, int y) const
{
    if (IsNull() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const BYTE* line = row(y);
    DWORD rgb = 0;
    if (IsIndexed()) {
        const BYTE index = platform::imaging::paletteIndex(line, static_cast<UINT>(x), static_cast<UINT>(m_bpp));
        // An index past the stored colours reads as black.
        rgb = index < m_colors.size() ? m_colors[index] : 0;
    } else {
        ARGB argb = 0;
        platform::imaging::readArgb(dibFormat(m_bpp, m_alpha), {}, line + static_cast<std::size_t>(x) * m_bpp / 8, 1,
                                    &argb);
        rgb = argb & 0x00FFFFFFu;
    }
    // Swaps red and blue into COLORREF order, with red in the low byte, so 0x123456 becomes
    // 0x563412.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
