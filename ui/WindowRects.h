#pragma once
// Layout of child windows: how much of a child window, moved edge by edge by
// four margins, lies inside an area at the origin of its parent's client
// coordinates (intersectMarginRect for a window).

#include "CWnd.h"
#include "RectHelpers.h"

// False when either window is missing; otherwise intersectMarginRect of the
// window's rectangle in the parent's client coordinates.
bool intersectWindowRect(CWnd* window, CWnd* parent, const CSize& area, const RECT& margins, RECT& out);
