#pragma once
// Device-independent bitmaps: converting between the BITMAPINFO layout
// (1, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB or BI_BITFIELDS, rows
// bottom-up or top-down) and the layer's bitmaps, and drawing them.
// Palette indices (DIB_PAL_COLORS) are not offered: every caller passes RGB
// colour tables.

#include "WinGdiTypes.h"
#include "WinTypes.h"

// Copies lines [start, start + lines) of the bitmap (counted as the DIB
// counts them) into bits in the header's format. Without bits it completes
// the header (size of the image; with biBitCount 0 also size and depth).
// Returns the number of lines copied (or nonzero when only the header was
// asked for), 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
// A bitmap compatible with the DC (monochrome for a null DC), initialised
// from the DIB when init has CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Source coordinates count from the DIB's first row in memory order for a
// top-down DIB and from its bottom row for a bottom-up one, as in GDI.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

class QImage;

namespace platform {
// Decodes a DIB to a top-down 32-bit image; false for a header that is not
// one this layer reads or a size beyond its limits.
bool decodeDib(const BITMAPINFO* info, const void* bits, QImage& out);
} // namespace platform
