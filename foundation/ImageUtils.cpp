/*
 * Turns GDI+ bitmaps, bitmap resources and image files into ImagePixels records, and raw-data
 * resources into GDI+ bitmaps. Every pixel path sizes its zeroed block through newPixels and
 * paddedRowSize; the 24-bit paths flip top-down rows into the bottom-up record with
 * copyRowsBottomUp. Resources pass through decodeResource, which hands on only an image whose
 * status is Ok.
 */
#include "ImageUtils.h"

#include "CImage.h"
#include "Gdiplus.h"
#include "Resources.h"
#include "WinGdiTypes.h"
#include "WinStyles.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>

namespace {

// Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 15 + 3 = 18, masked down to
// 16, while width 4 stays at 12.
std::size_t paddedRowSize(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t{3}; }

// A record over a fresh zeroed block of width × height pixels, or null.
// The padding is zeroed so that no uninitialised byte reaches a texture.
ImagePixels* newPixels(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::calloc(paddedRowSize(width) * std::size_t(height), 1));
    if (!block)
        return nullptr;
    // When the record cannot be had, the block is freed before returning null, so nothing leaks.
    auto* record = static_cast<ImagePixels*>(std::malloc(sizeof(ImagePixels)));
    if (!record) {
        std::free(block);
        return nullptr;
    }
    *record = {width, height, block};
    return record;
}

// Copies rows of 24-bit pixels, top row at `top` and row y at top + y × pitch,
// into the record bottom row first.
void copyRowsBottomUp(const BYTE* top, std::ptrdiff_t pitch, ImagePixels& out)
{
    const std::size_t rowBytes = std::size_t(out.width) * 3;
    const std::size_t stride = paddedRowSize(out.width);
    // Record row r takes source row height − 1 − r, so the top source row lands last; the pitch is
    // signed, so a source stored either way up works. Only width × 3 bytes are copied a row,
    // leaving the zeroed padding.
    for (int r = 0; r < out.height; ++r)
        std::memcpy(out.pixels + r * stride, top + (out.height - 1 - r) * pitch, rowBytes);
}

std::unique_ptr<Gdiplus::Bitmap> decodeResource(LPCWSTR type, int id)
{
    const auto blob = platform::findResourceBlob(type, static_cast<UINT>(id));
    // FromMemory takes a UINT length, so a larger blob is refused rather than truncated.
    if (!blob || blob->size() > std::numeric_limits<UINT>::max())
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromMemory(blob->data(), static_cast<UINT>(blob->size())));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return image;
}

} // namespace

int getEncoderClsid(const WCHAR* mimeType, CLSID* clsid)
{
    UINT count = 0;
    UINT size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return -1;
    // The reported size covers the codec records and the strings they point at, so the block is
    // sized in bytes, not by count.
    const std::unique_ptr<void, decltype(&std::free)> block(std::malloc(size), &std::free);
    if (!block)
        return -1;
    auto* encoders = static_cast<Gdiplus::ImageCodecInfo*>(block.get());
    if (GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (std::wcscmp(encoders[i].MimeType, mimeType) == 0) {
            *clsid = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

ImagePixels* loadBitmapResourcePixels(int& id)
{
    const std::unique_ptr<Gdiplus::Bitmap> bitmap = decodeResource(RT_BITMAP, id);
    return bitmap ? bitmapToPixels(*bitmap) : nullptr;
}

ImagePixels* bitmapToPixels(Gdiplus::Bitmap& bitmap)
{
    const int width = static_cast<int>(bitmap.GetWidth());
    const int height = static_cast<int>(bitmap.GetHeight());
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData locked;
    // Locking as 24bppRGB converts any source format into blue-green-red bytes, Scan0 at the top
    // row with Stride between rows.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &locked) != Gdiplus::Ok)
        return nullptr;
    ImagePixels* result = newPixels(width, height);
    if (result)
        copyRowsBottomUp(static_cast<const BYTE*>(locked.Scan0), locked.Stride, *result);
    // Reached on every path after a successful lock, including a failed newPixels, which then
    // returns null.
    bitmap.UnlockBits(&locked);
    return result;
}

ImagePixels* loadImageFilePixels(const WCHAR* path)
{
    CImage image;
    if (FAILED(image.Load(path)) || image.IsNull())
        return nullptr;
    ImagePixels* result = newPixels(image.GetWidth(), image.GetHeight());
    if (!result)
        return nullptr;
    // A 24-bit CImage already holds blue-green-red rows and is copied whole; any other depth goes
    // pixel by pixel.
    if (image.GetBPP() == 24) {
        copyRowsBottomUp(static_cast<const BYTE*>(image.GetBits()), image.GetPitch(), *result);
        return result;
    }
    const std::size_t stride = paddedRowSize(result->width);
    // Source row y goes to record row height − 1 − y; a COLORREF keeps red in its low byte, hence
    // the reversed byte order.
    for (int y = result->height - 1; y >= 0; --y) {
        unsigned char* out = result->pixels + std::size_t(result->height - 1 - y) * stride;
        for (int x = 0; x < result->width; ++x, out += 3) {
            const COLORREF color = image.GetPixel(x, y);
            out[0] = GetBValue(color);
            out[1] = GetGValue(color);
            out[2] = GetRValue(color);
        }
    }
    return result;
}

Gdiplus::Bitmap* loadImageResource(int id) { return decodeResource(RT_RCDATA, id).release(); }
