#pragma once
// Bitmap resources: an image of the program's BITMAP resources (any format
// Qt reads, PNG as a rule) as a new GDI bitmap, which the caller deletes
// with DeleteObject.

#include "WinTypes.h"

// Null for a name that is not a resource id or a resource that does not
// read as an image.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) { return LoadBitmapW(instance, name); }
