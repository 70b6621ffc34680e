#pragma once
// Images for textures and saving: encoder lookup by MIME type, plain 24-bit
// pixel buffers from bitmap resources and image files, and images from
// compiled-in raw-data resources.

#include "Guid.h"
#include "WinTypes.h"

namespace Gdiplus {
class Bitmap;
}

// Three bytes per pixel (blue, green, red), the bottom row first, each row
// padded to a multiple of 4 bytes: a bottom-up 24-bit DIB, which OpenGL
// takes as GL_BGR with GL_UNPACK_ALIGNMENT 4. The record and its pixels come
// from malloc; the caller frees the pixels, then the record.
struct ImagePixels {
    int width;
    int height;
    unsigned char* pixels;
};

// The index of the first image encoder whose MIME type is exactly mimeType,
// with its class id in clsid; -1, with clsid untouched, when there is none.
int getEncoderClsid(const WCHAR* mimeType, CLSID* clsid);

// Null when the bitmap resource is missing or cannot be decoded.
ImagePixels* loadBitmapResourcePixels(int& id);
ImagePixels* bitmapToPixels(Gdiplus::Bitmap& bitmap);
// Null when the file cannot be loaded as an image.
ImagePixels* loadImageFilePixels(const WCHAR* path);

// A new image from the raw-data resource, which the caller deletes; null
// when the resource is missing or is not an image.
Gdiplus::Bitmap* loadImageResource(int id);
