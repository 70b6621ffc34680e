#pragma once
// Helpers shared by the image tests.

#include "Gdiplus.h"
#include "ImageFixtures.h"
#include "TestSupport.h"

#include <memory>

namespace dravo::test {

// Loads a file image written into a fresh temporary folder.
inline std::unique_ptr<Gdiplus::Bitmap> loadBitmap(const TempDir& dir, const std::string& bytes,
                                                   const std::string& name = "image")
{
    writeFile(dir / name, bytes);
    return std::unique_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromFile(widePath(dir / name).c_str()));
}

// The pixel at (x, y) as 8-bit ARGB, read through a converting lock.
inline Gdiplus::ARGB argbAt(Gdiplus::Bitmap& bitmap, INT x, INT y)
{
    Gdiplus::BitmapData data;
    const Gdiplus::Rect one(x, y, 1, 1);
    if (bitmap.LockBits(&one, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return 0xDEADBEEF;
    Gdiplus::ARGB value = 0;
    std::memcpy(&value, data.Scan0, sizeof value);
    bitmap.UnlockBits(&data);
    return value;
}

inline CLSID encoderFor(const wchar_t* mimeType)
{
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<std::max_align_t> block(size / sizeof(std::max_align_t) + 1);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(encoders[i].MimeType, mimeType) == 0)
            return encoders[i].Clsid;
    return GUID_NULL;
}

} // namespace dravo::test
