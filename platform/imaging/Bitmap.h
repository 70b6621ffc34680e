#pragma once
// A raster image whose pixels the program can reach: locked in any of the
// common pixel formats (converted on the way in and out), or cloned.

#include "Image.h"

#include <memory>
#include <vector>

namespace Gdiplus {

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    // A zeroed (transparent black) bitmap at 96 dpi.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // A bitmap over the caller's pixels, which must outlive it. A negative
    // stride with scan0 at the last row in memory takes a bottom-up DIB.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    ~Bitmap() override;

    // Never null: a failed load gives a bitmap whose GetLastStatus is not Ok.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    // Decodes a file image held in memory (a compiled-in resource); the
    // bytes are copied, so the caller may free them afterwards.
    static Bitmap* FromMemory(const void* data, UINT size);

    // Null when the area lies outside the bitmap or the format cannot be
    // made from this bitmap's pixels.
    using Image::Clone;
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;

    // One lock at a time. With ImageLockModeUserInputBuf the caller's
    // BitmapData gives Scan0 and Stride to fill (and, for writing, to take).
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

    Status SetResolution(REAL xdpi, REAL ydpi);

private:
    friend class Image;
    explicit Bitmap(platform::imaging::Raster raster);
    Status allocate(INT width, INT height, PixelFormat format);
    Status lockPixels(const Rect& rect, UINT flags, PixelFormat format, BitmapData& data);

    struct Lock {
        Rect rect;
        UINT flags = 0;
        PixelFormat format = PixelFormatUndefined;
        BYTE* scan0 = nullptr;
        INT stride = 0;
        bool direct = false;
        std::vector<BYTE> buffer;
    };
    std::unique_ptr<Lock> m_lock;
};

} // namespace Gdiplus
