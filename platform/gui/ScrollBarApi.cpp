// The state of the standard scroll bars, kept with the window; SB_CTL
// goes to the scroll-bar control with its own messages.

#include "Win32.h"
#include "MessageApi.h"
#include "WinControlTypes.h"
#include "Window.h"
#include "WindowApi.h"
#include "WindowInternals.h"

#include <algorithm>

namespace {

// scrollBars is indexed directly by the bar value, so only SB_HORZ and SB_VERT reach it.
platform::Window::ScrollBar* scrollBar(HWND hwnd, int bar) {
    platform::Window* w = platform::findWindow(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return &w->scrollBars[bar];
}

int clampedPos(const platform::Window::ScrollBar& s, int pos) {
    // The page is capped at the largest int so that a huge UINT page cannot turn negative. last is
    // the highest position at which a full page still fits: min 0, max 99 and page 10 give last
    // 90; page 0 gives 99.
    const int page = static_cast<int>(std::min<UINT>(s.page, 0x7FFFFFFF));
    const int last = std::max(s.min, s.max - std::max(page - 1, 0));
    return std::clamp(pos, s.min, last);
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL) {
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(info)));
    platform::Window::ScrollBar* s = scrollBar(hwnd, bar);
    if (!s || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        // An nMax below nMin is raised to nMin, so the range is never inverted.
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // The position is clamped again on every call, including range-only and page-only changes, so
    // narrowing the range pulls the position into it.
    s->pos = clampedPos(*s, s->pos);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (bar == SB_CTL)
        return info && IsWindow(hwnd) &&
               SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info));
    platform::Window::ScrollBar* s = scrollBar(hwnd, bar);
    if (!s || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & SIF_POS)
        info->nPos = s->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s->pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    platform::Window::ScrollBar* s = scrollBar(hwnd, bar);
    if (!s)
        return 0;
    const int old = s->pos;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    // The change goes through SetScrollInfo to get the same clamping, but the function returns the
    // position from before the call.
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
    platform::Window::ScrollBar* s = scrollBar(hwnd, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (bar == SB_CTL) {
        SendMessageW(hwnd, SBM_SETRANGE, static_cast<WPARAM>(min), max);
        // The reply to SBM_SETRANGE is ignored; the result only says whether the window exists.
        return IsWindow(hwnd);
    }
    // The span is computed in long long so that the subtraction itself cannot overflow; ranges
    // wider than 0x7FFFFFFF are refused.
    if (!scrollBar(hwnd, bar) || max - static_cast<long long>(min) > 0x7FFFFFFF)
        return FALSE;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    if (bar == SB_CTL) {
        if (!min || !max || !IsWindow(hwnd))
            return FALSE;
        SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
        return TRUE;
    }
    platform::Window::ScrollBar* s = scrollBar(hwnd, bar);
    if (!s || !min || !max)
        return FALSE;
    *min = s->min;
    *max = s->max;
    return TRUE;
}
