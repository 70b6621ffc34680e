#pragma once
// Painting: window device contexts, the update region and WM_PAINT.

#include "WinUserTypes.h"

#include <cstdint>

HDC GetDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

class QImage;
class QWidget;

namespace platform {
// The backing image of a window, non-client area included (tests and the
// OpenGL layer, which shows its frames through it).
const QImage* windowImage(HWND hwnd);
// Shows a rendered frame in the client area: rows bottom-up as OpenGL reads
// them, pixels 0xAARRGGBB (alpha ignored), placed at the client area's
// top-left corner and clipped to it. FALSE for a stale handle.
BOOL presentFrame(HWND hwnd, const std::uint32_t* pixels, int width, int height);
// The native child widget over the client area that an OpenGL window
// surface draws into, made on the first call (null for a stale handle or a
// window without a widget). Input still goes to the window.
QWidget* clientSurface(HWND hwnd);
// Keeps a copy of the frame about to be swapped onto the client surface, in
// presentFrame's layout: an expose of the surface shows it again. FALSE
// without a client surface.
BOOL keepSurfaceFrame(HWND hwnd, const std::uint32_t* pixels, int width, int height);
} // namespace platform
