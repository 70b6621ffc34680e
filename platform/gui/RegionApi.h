#pragma once
// Regions beyond rectangles: ellipses, polygons and their combinations,
// tests, filling and framing, and clipping with them. Regions are sets of
// pixels; a rectangle's right and bottom edges are outside it.

#include "GdiApi.h"

HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// Returns the kind of the result (NULLREGION, SIMPLEREGION, COMPLEXREGION)
// or ERROR; with RGN_COPY the second source is ignored.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* box);
int OffsetRgn(HRGN region, int dx, int dy);

// Drawing with regions given in logical coordinates.
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN region);
BOOL InvertRgn(HDC hdc, HRGN region);
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);

// Clipping regions are in device coordinates.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
// 1 and a copy of the clip region, 0 when the DC has none, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
BOOL PtVisible(HDC hdc, int x, int y);
