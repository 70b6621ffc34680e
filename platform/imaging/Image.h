#pragma once
// An image of the image services: pixels of one pixel format with their
// palette, resolution and metadata properties. A failed operation records
// its status, which GetLastStatus hands out once.

#include "GdiplusTypes.h"
#include "Raster.h"

namespace Gdiplus {

class Image {
public:
    // Loads a BMP, JPEG or PNG file; GetLastStatus tells whether it worked.
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Never null: a failed load gives an image whose GetLastStatus is not Ok.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);

    Status GetLastStatus() const;

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    REAL GetHorizontalResolution() const;
    REAL GetVerticalResolution() const;
    Status GetRawFormat(GUID* format) const;

    INT GetPaletteSize() const;
    Status GetPalette(ColorPalette* palette, INT size) const;
    Status SetPalette(const ColorPalette* palette);

    UINT GetPropertyCount() const;
    Status GetPropertyIdList(UINT count, PROPID* list) const;
    // Bytes of the item and its value together; 0 when there is no such item.
    UINT GetPropertyItemSize(PROPID id) const;
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) const;
    Status SetPropertyItem(const PropertyItem* item);
    Status RemovePropertyItem(PROPID id);

    Status RotateFlip(RotateFlipType type);

    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);

    // A copy of the whole image in its own pixel format.
    Image* Clone() const;

protected:
    Image() = default;
    explicit Image(platform::imaging::Raster raster);
    Status record(Status status) const;
    bool usable() const { return !m_raster.empty(); }

    platform::imaging::Raster m_raster;

private:
    mutable Status m_lastStatus = Ok;
};

} // namespace Gdiplus
