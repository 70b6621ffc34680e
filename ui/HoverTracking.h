#pragma once
// Hover-and-leave tracking of one window, shared by the hover button and the
// hover view. The first mouse move arms TrackMouseEvent for both events;
// the system ends hover tracking once it has delivered WM_MOUSEHOVER while
// leave tracking stays armed, so a hover is reported at most once per
// visit and every armed visit ends with exactly one leave.

#include "WinTypes.h"

class HoverTracking {
public:
    // WM_MOUSEMOVE: arms tracking unless it is armed already. A failed
    // arming leaves it unarmed, so the next move tries again.
    void mouseMoved(HWND window);
    // WM_MOUSEHOVER: true when this hover is the first of the visit.
    bool hovered();
    // WM_MOUSELEAVE: the visit is over.
    void left();

private:
    int m_hovering = 0;
    int m_tracking = 0;  // the result of the arming call
};

// Posts message to the window's parent with sender (the posting object's
// address) as wParam and 0 as lParam; nothing for a window without parent.
void postToParent(HWND window, UINT message, const void* sender);
