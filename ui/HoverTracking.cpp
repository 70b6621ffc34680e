#include "HoverTracking.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "WindowApi.h"

namespace {

// Much shorter than the system's hover time: the owner reacts while the
// mouse merely pauses over the window.
constexpr DWORD kHoverMilliseconds = 10;

} // namespace

void HoverTracking::mouseMoved(HWND window) {
    if (m_tracking)
        return;
    TRACKMOUSEEVENT request;
    request.dwFlags = TME_HOVER | TME_LEAVE;
    request.hwndTrack = window;
    request.dwHoverTime = kHoverMilliseconds;
    m_tracking = TrackMouseEvent(&request);
}

bool HoverTracking::hovered() {
    const bool first = m_hovering == 0;
    m_hovering = 1;
    return first;
}

void HoverTracking::left() {
    m_tracking = 0;
    m_hovering = 0;
}

void postToParent(HWND window, UINT message, const void* sender) {
    if (const HWND parent = GetParent(window))
        PostMessageW(parent, message, reinterpret_cast<WPARAM>(sender), 0);
}
