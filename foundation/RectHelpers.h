#pragma once
// How much of a child rectangle, moved edge by edge by four margins, lies
// inside an area at the origin of its parent's client coordinates. The
// transfer-function editor and the channel windows lay out their children
// with it.

#include "WinGeometry.h"

// Adds each margin to the matching edge of rect (a negative left or top and a
// positive right or bottom margin enlarge it) and intersects the result with
// the area (0, 0)-(area.cx, area.cy). True, with the intersection in out, when
// the moved rectangle is not empty and meets the area. When it is empty, out
// is left untouched; when it misses the area, out is emptied.
bool intersectMarginRect(const RECT& rect, const CSize& area, const RECT& margins, RECT& out);
