#pragma once
// GDI: device contexts, pens, brushes, bitmaps, stock objects and the
// drawing functions. Stale or foreign handles make a call fail harmlessly.

#include "WinGdiTypes.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <type_traits>

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The brush copies the bitmap; a monochrome one paints its set bits in the
// DC's background colour and its clear bits in the text colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Describes a bitmap (BITMAP), pen (LOGPEN) or brush (LOGBRUSH); returns
// the bytes written, or the size needed when out is null.
int GetObjectW(HGDIOBJ object, int size, void* out);

// Every GDI handle converts to HGDIOBJ, as the program's code expects.
template <typename H>
concept GdiHandle = std::is_same_v<H, HPEN> || std::is_same_v<H, HBRUSH> ||
                    std::is_same_v<H, HBITMAP> || std::is_same_v<H, HFONT> ||
                    std::is_same_v<H, HRGN> || std::is_same_v<H, HPALETTE>;
template <GdiHandle H>
HGDIOBJ SelectObject(HDC hdc, H object) {
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(object));
}
template <GdiHandle H>
BOOL DeleteObject(H object) {
    return DeleteObject(reinterpret_cast<HGDIOBJ>(object));
}
template <GdiHandle H>
DWORD GetObjectType(H object) {
    return GetObjectType(reinterpret_cast<HGDIOBJ>(object));
}
template <GdiHandle H>
int GetObjectW(H object, int size, void* out) {
    return GetObjectW(reinterpret_cast<HGDIOBJ>(object), size, out);
}
template <typename H>
int GetObject(H object, int size, void* out) {
    return GetObjectW(object, size, out);
}

int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDc);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* origin);
// Mapping modes: MM_TEXT, the fixed metric and English modes, and the free
// MM_ISOTROPIC and MM_ANISOTROPIC with their extents. Pen widths and font
// sizes are device pixels in every mode.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC hdc, SIZE* extent);
BOOL GetViewportExtEx(HDC hdc, SIZE* extent);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL DPtoLP(HDC hdc, POINT* points, int count);
BOOL LPtoDP(HDC hdc, POINT* points, int count);

int SelectClipRgn(HDC hdc, HRGN region);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC hdc, POINT* position);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Counter-clockwise from the radial point (xs, ys) to (xe, ye) on the
// ellipse of the bounding box.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

class QImage;

namespace platform {
// The pixels of a bitmap (tests and the imaging layer).
const QImage* bitmapImage(HBITMAP bitmap);
} // namespace platform
