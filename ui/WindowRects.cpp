/*
 * Maps the window's screen rectangle into the parent's client coordinates and leaves the clipping
 * against area and margins to intersectMarginRect.
 */
#include "WindowRects.h"

bool intersectWindowRect(CWnd* window, CWnd* parent, const CSize& area, const RECT& margins, RECT& out) {
    if (!window || !parent || !window->GetSafeHwnd() || !parent->GetSafeHwnd())
        return false;
    CRect rect;
    window->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return intersectMarginRect(rect, area, margins, out);
}
