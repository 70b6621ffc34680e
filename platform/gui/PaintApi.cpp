/*
 * Keeps each window's update region, its pending-erase flag and its pending-frame flag, hands out
 * window device contexts, and implements the Win32 painting calls on top of them. Invalidation
 * adds to a window's update region, clipped to its client area, records the window in a list of
 * pending windows and wakes the message queue. nextWindowToPaint walks that list so a WM_PAINT can
 * be produced: it drops stale or fully painted entries and sends WM_NCPAINT at once to windows
 * whose only need is their frame. BeginPaint takes the update region and erase flag together and
 * clips its DC to them; EndPaint releases that DC.
 */
#include "PaintApi.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "Win32.h"
#include "MessageApi.h"
#include "MessageQueue.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"

#include <algorithm>

using platform::DeviceContext;
using platform::Window;

namespace platform {
namespace {

// Windows that may need painting, in the order they were first marked, each handle at most once.
// Entries go stale when a window is destroyed or validated; nextWindowToPaint removes those
// lazily, so no other code has to keep this list exact.
std::vector<HWND>& paintPending() {
    static std::vector<HWND> pending;
    return pending;
}

// The duplicate check is a linear search. Waking the queue lets a pump that is already waiting
// look again and find the new paint.
void markPending(Window& w) {
    auto& pending = paintPending();
    if (std::find(pending.begin(), pending.end(), w.handle) == pending.end())
        pending.push_back(w.handle);
    MessageQueue::instance().wake();
}

// Negative client sizes clamp to zero, so a collapsed window has an empty area and any
// invalidation of it is dropped.
QRegion clientArea(const Window& w) {
    return QRegion(0, 0, std::max(w.clientWidth(), 0), std::max(w.clientHeight(), 0));
}

bool needsPaint(const Window& w) {
    return !w.updateRegion.isEmpty() || w.ncPaintPending;
}

} // namespace

// Only the part inside the client area is kept: on a 100x50 client, a rect from (-10,-10) to
// (20,20) adds (0,0)-(20,20). An empty part returns before the erase flag is touched, and the
// erase flag, once set, stays set until BeginPaint or until validation empties the region.
void invalidateWindow(Window& w, const QRegion& region, bool erase) {
    const QRegion part = region & clientArea(w);
    if (part.isEmpty())
        return;
    w.updateRegion |= part;
    w.erasePending = w.erasePending || erase;
    markPending(w);
}

void invalidateWholeClient(Window& w, bool erase) {
    invalidateWindow(w, clientArea(w), erase);
}

void requestNonClientPaint(Window& w) {
    w.ncPaintPending = true;
    markPending(w);
}

// Does not clear ncPaintPending or touch the pending list; an entry left there with nothing to
// paint is dropped by nextWindowToPaint.
void validateWindow(Window& w, const QRegion& region) {
    w.updateRegion -= region;
    if (w.updateRegion.isEmpty())
        w.erasePending = false;
}

// Returns the first pending, really visible window (the one given, or any when filter is null)
// with a non-empty update region. Hidden or filtered-out windows stay listed for a later call;
// destroyed or finished ones are removed.
HWND nextWindowToPaint(HWND filter) {
    auto& pending = paintPending();
    auto& manager = WindowManager::instance();
    // A window whose client area is valid but whose frame still waits gets
    // WM_NCPAINT at once and no WM_PAINT, so a paint handler that validates
    // without BeginPaint is not called again and again. Bounded, in case a
    // frame painter asks for its frame to be painted again.
    int framesLeft = 256;
    for (auto it = pending.begin(); it != pending.end();) {
        const HWND hwnd = *it;
        Window* w = manager.find(hwnd);
        if (!w || !needsPaint(*w)) {
            it = pending.erase(it);
            continue;
        }
        if ((!filter || filter == hwnd) && manager.reallyVisible(*w)) {
            // Once 256 frame-only windows have been handled in this call, the next one is returned
            // despite its valid client area, so it gets WM_PAINT, where BeginPaint paints its
            // frame.
            if (!w->updateRegion.isEmpty() || framesLeft-- <= 0)
                return hwnd;
            w->ncPaintPending = false;
            // The entry is erased and the flag cleared before sending, because the WM_NCPAINT
            // handler can invalidate or destroy windows and so change the list.
            pending.erase(it);
            SendMessageW(hwnd, WM_NCPAINT, 1, 0);
            it = pending.begin();  // the frame's painting may have changed the list
            continue;
        }
        ++it;
    }
    return nullptr;
}

void showImageRect(Window& w, const QRect& imageRect) {
    if (w.widget)
        w.widget->update(imageRect);
}

const QImage* windowImage(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w ? &w->image : nullptr;
}

// Rejects a stale handle, null pixels and non-positive sizes. The target is the frame placed at
// the client's top-left corner, clipped to the client and the image. With a 200x100 frame on a
// 150x80 client, 150x80 pixels are copied, and target row 0 reads source row 99, because the rows
// come bottom-up. Each source row is width pixels apart, though only target.width() of them are
// copied.
BOOL presentFrame(HWND hwnd, const std::uint32_t* pixels, int width, int height) {
    Window* w = findWindow(hwnd);
    if (!w || !pixels || width <= 0 || height <= 0)
        return FALSE;
    const QRect client(w->clientRect.left, w->clientRect.top, w->clientWidth(), w->clientHeight());
    const QRect target = QRect(client.topLeft(), QSize(width, height)) & client & w->image.rect();
    for (int row = 0; row < target.height(); ++row) {
        const std::uint32_t* source = pixels + std::size_t(height - 1 - row) * std::size_t(width);
        auto* line = reinterpret_cast<std::uint32_t*>(w->image.scanLine(target.top() + row)) + target.left();
        for (int x = 0; x < target.width(); ++x)
            line[x] = source[x] | 0xFF000000u;
    }
    showImageRect(*w, target);
    return TRUE;
}

// Returns false, drawing nothing, when the style gives no left or top inset. Each edge call paints
// a one-pixel ring inside r and then shrinks r by one, so successive calls nest inward: a thick or
// dialog frame is a light/dark ring followed by the frame metric minus one rings of face colour.
bool drawNonClient(Window& w) {
    const RECT insets = nonClientInsets(w.style, w.exStyle);
    if (insets.left == 0 && insets.top == 0)
        return false;
    HDC hdc = createWindowDc(w.handle, true);
    const int width = w.windowWidth();
    const int height = w.windowHeight();
    RECT r{0, 0, width, height};
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    auto edge = [&](HBRUSH topLeft, HBRUSH bottomRight) {
        RECT line{r.left, r.top, r.right, r.top + 1};
        FillRect(hdc, &line, topLeft);
        line = {r.left, r.top, r.left + 1, r.bottom};
        FillRect(hdc, &line, topLeft);
        line = {r.left, r.bottom - 1, r.right, r.bottom};
        FillRect(hdc, &line, bottomRight);
        line = {r.right - 1, r.top, r.right, r.bottom};
        FillRect(hdc, &line, bottomRight);
        InflateRect(&r, -1, -1);
    };
    if (w.style & (WS_THICKFRAME | WS_DLGFRAME)) {
        edge(light, dark);
        const int frame = GetSystemMetrics((w.style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME) - 1;
        for (int i = 0; i < frame; ++i)
            edge(face, face);
    } else if (w.style & WS_BORDER) {
        edge(GetSysColorBrush(COLOR_WINDOWFRAME), GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        // The caption height is the top inset minus the left inset, after taking the client edge's
        // 2 pixels and the static edge's 1 pixel out of the left inset. For example, a left inset
        // of 4 with a client edge and a top inset of 25 give a caption of 23.
        const int caption = insets.top - (insets.left - ((w.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) -
                                          ((w.exStyle & WS_EX_STATICEDGE) ? 1 : 0));
        RECT bar{r.left, r.top, r.right, r.top + caption};
        FillRect(hdc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
        r.top += caption;
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        edge(shadow, light);
        edge(dark, face);
    }
    if (w.exStyle & WS_EX_STATICEDGE)
        edge(shadow, light);
    destroyDc(hdc);
    return true;
}

} // namespace platform

namespace {

using platform::findDc;
using platform::findWindow;

// A DC that draws on the screen layer, device (0, 0) at a screen point.
HDC screenLayerDc(HWND hwnd, bool wholeWindow, POINT offset) {
    HDC hdc = platform::createWindowDc(hwnd, wholeWindow);
    if (DeviceContext* dc = findDc(hdc)) {
        // Only a DC that resolves is marked; whatever createWindowDc returned is passed back
        // unchanged.
        dc->screenLayer = true;
        dc->screenOffset = offset;
    }
    return hdc;
}

// A null hwnd gives a screen-layer DC for the whole screen at origin (0,0), and a stale handle
// gives null. For a CS_OWNDC class the client DC is made once and cached in the window, and made
// again only if the cached handle no longer resolves; ReleaseDC leaves that DC alive. Whole-window
// requests always get a new DC.
HDC windowDc(HWND hwnd, bool wholeWindow) {
    if (!hwnd)
        return screenLayerDc(nullptr, true, POINT{0, 0});
    Window* w = findWindow(hwnd);
    if (!w)
        return nullptr;
    const bool ownDc = w && !wholeWindow && w->windowClass &&
                       (w->windowClass->data.style & CS_OWNDC);
    if (ownDc) {
        if (!findDc(w->ownDc)) {
            w->ownDc = platform::createWindowDc(hwnd, false);
            findDc(w->ownDc)->ownDc = true;
        }
        return w->ownDc;
    }
    return platform::createWindowDc(hwnd, wholeWindow);
}

// A stale handle or a GDI object that is no region yields an empty region, so invalidating or
// validating with it changes nothing.
QRegion regionOf(HRGN region) {
    platform::GdiObject* object = platform::findGdiObject(reinterpret_cast<HGDIOBJ>(region));
    return object && object->kind == platform::GdiObject::Kind::Region ? object->region : QRegion();
}

// A null rect means the whole client area; an empty or inverted rect, such as left 10 and right
// 10, means an empty region.
QRegion rectRegion(const RECT* rect, const Window& w) {
    if (!rect)
        return QRegion(0, 0, w.clientWidth(), w.clientHeight());
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return QRegion();
    return QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// fErase is TRUE when the handler returned zero, meaning the background is still to be erased by
// the paint handler.
void eraseNow(HWND hwnd, HDC hdc, PAINTSTRUCT* paint) {
    const LRESULT erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    if (paint)
        paint->fErase = erased ? FALSE : TRUE;
}

// Each window is painted before its children. The child list is copied because painting may create
// or destroy children.
void paintTree(HWND hwnd, bool children) {
    UpdateWindow(hwnd);
    if (!children)
        return;
    Window* w = findWindow(hwnd);
    if (!w)
        return;
    const std::vector<HWND> list = w->children;
    for (HWND child : list)
        paintTree(child, true);
}

} // namespace

HDC GetDC(HWND hwnd) {
    return windowDc(hwnd, false);
}

// Only direct children are considered by none of this; the flags select the DC kind first and the
// clip second.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    const bool whole = (flags & DCX_WINDOW) != 0;
    // Drawing through a window with DCX_LOCKWINDOWUPDATE (tracking lines)
    // goes to the screen layer, over the window's children, and stays
    // inside the window.
    const Window* w = findWindow(hwnd);
    const bool onScreen = hwnd && w && (flags & DCX_LOCKWINDOWUPDATE);
    const auto& manager = platform::WindowManager::instance();
    HDC hdc = onScreen ? screenLayerDc(hwnd, whole, whole ? manager.windowOrigin(*w) : manager.clientOrigin(*w))
                       : windowDc(hwnd, whole);
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return nullptr;
    if (onScreen) {
        dc->hasSurfaceClip = true;
        dc->surfaceClip = whole ? QRegion(0, 0, w->windowWidth(), w->windowHeight())
                                : QRegion(0, 0, w->clientWidth(), w->clientHeight());
    }
    // The window-bounded clip is saved before DCX_INTERSECTRGN or DCX_EXCLUDERGN replace it, so
    // that a screen-layer DC is still kept inside its window afterwards. Excluding means the whole
    // surface, in DC coordinates, less the given region.
    const QRegion allowed = dc->hasSurfaceClip ? dc->surfaceClip : QRegion();
    if (flags & DCX_INTERSECTRGN) {
        dc->hasSurfaceClip = true;
        dc->surfaceClip = regionOf(clip);
    } else if (flags & DCX_EXCLUDERGN) {
        QPoint origin;
        const QImage* image = dc->surface(origin);
        dc->hasSurfaceClip = true;
        dc->surfaceClip = (image ? QRegion(image->rect()).translated(-origin) : QRegion()) - regionOf(clip);
    }
    if (onScreen)
        dc->surfaceClip &= allowed;
    // Windows deletes the region passed in unless DCX_... asks otherwise;
    // the caller's region stays theirs here, since nothing keeps a
    // reference to it.
    return hdc;
}

HDC GetWindowDC(HWND hwnd) {
    return windowDc(hwnd, true);
}

// Returns 0 for an unknown DC, a DC that is not a window DC, or one belonging to another window; a
// null hwnd skips the owner check. An own DC is not destroyed, only unclipped, so the next GetDC
// on it draws without the old clip.
int ReleaseDC(HWND hwnd, HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || dc->kind != DeviceContext::Kind::Window || (hwnd && dc->window != hwnd))
        return 0;
    if (dc->ownDc) {
        dc->hasSurfaceClip = false;
        return 1;
    }
    platform::destroyDc(hdc);
    return 1;
}

HWND WindowFromDC(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc && dc->kind == DeviceContext::Kind::Window ? dc->window : nullptr;
}

// A pending frame is painted first, and the window is looked up again because the WM_NCPAINT
// handler may destroy it. The region and erase flag are taken and cleared before WM_ERASEBKGND is
// sent, so anything invalidated during erasing or painting starts a new update region. rcPaint
// gets exclusive edges: a region covering (0,0) to (9,4) inclusive gives {0, 0, 10, 5}.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = findWindow(hwnd);
    if (!w || !paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (w->ncPaintPending) {
        w->ncPaintPending = false;
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
        if ((w = findWindow(hwnd)) == nullptr)
            return nullptr;
    }
    const QRegion region = w->updateRegion;
    const bool erase = w->erasePending;
    w->updateRegion = QRegion();
    w->erasePending = false;

    HDC hdc = windowDc(hwnd, false);
    DeviceContext* dc = findDc(hdc);
    dc->hasSurfaceClip = true;
    dc->surfaceClip = region;
    paint->hdc = hdc;
    const QRect box = region.boundingRect();
    paint->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0}
                                      : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    if (erase)
        eraseNow(hwnd, hdc, paint);
    return hdc;
}

// Returns TRUE even when ReleaseDC refused the DC.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint)
        return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    platform::invalidateWindow(*w, rectRegion(rect, *w), erase != FALSE);
    return TRUE;
}

// A null region stands for the whole client area.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    platform::invalidateWindow(*w, region ? regionOf(region) : rectRegion(nullptr, *w), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    platform::validateWindow(*w, rectRegion(rect, *w));
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    platform::validateWindow(*w, region ? regionOf(region) : rectRegion(nullptr, *w));
    return TRUE;
}

// With erase, WM_ERASEBKGND is sent through a DC clipped to the update region. The flag is cleared
// before sending, so a nested call does not erase again, and the window is looked up anew
// afterwards. The result says whether the update region is non-empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    const QRect box = w->updateRegion.boundingRect();
    if (rect)
        *rect = w->updateRegion.isEmpty()
                    ? RECT{0, 0, 0, 0}
                    : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    if (erase && w->erasePending && !w->updateRegion.isEmpty()) {
        HDC hdc = GetDC(hwnd);
        if (DeviceContext* dc = findDc(hdc)) {
            dc->hasSurfaceClip = true;
            dc->surfaceClip = w->updateRegion;
        }
        w->erasePending = false;
        eraseNow(hwnd, hdc, nullptr);
        ReleaseDC(hwnd, hdc);
        w = findWindow(hwnd);
    }
    return w && !w->updateRegion.isEmpty() ? TRUE : FALSE;
}

// Sends WM_PAINT directly instead of through the queue, and only to a really visible window with a
// client or frame paint pending.
BOOL UpdateWindow(HWND hwnd) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    if ((!w->updateRegion.isEmpty() || w->ncPaintPending) &&
        platform::WindowManager::instance().reallyVisible(*w))
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// The area, in the parent's client coordinates, is shifted into each child's: with the parent's
// client at (100,100) and the child's at (130,110), parent point (40,20) becomes (10,10). Only
// direct children are reached. RDW_UPDATENOW paints the window, and with RDW_ALLCHILDREN its whole
// tree; otherwise RDW_ERASENOW only performs a pending erase.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    const QRegion area = region ? regionOf(region) : rectRegion(rect, *w);
    if (flags & RDW_INVALIDATE) {
        platform::invalidateWindow(*w, area, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME)
            platform::requestNonClientPaint(*w);
    }
    if (flags & RDW_VALIDATE) {
        platform::validateWindow(*w, area);
        if (flags & RDW_NOFRAME)
            w->ncPaintPending = false;
    }
    if (flags & RDW_ALLCHILDREN) {
        const POINT origin = platform::WindowManager::instance().clientOrigin(*w);
        const std::vector<HWND> children = w->children;
        for (HWND child : children) {
            Window* c = findWindow(child);
            if (!c)
                continue;
            const POINT childOrigin = platform::WindowManager::instance().clientOrigin(*c);
            const QRegion childArea = area.translated(origin.x - childOrigin.x, origin.y - childOrigin.y);
            if (flags & RDW_INVALIDATE)
                platform::invalidateWindow(*c, childArea, (flags & RDW_ERASE) != 0);
            if (flags & RDW_VALIDATE)
                platform::validateWindow(*c, childArea);
        }
    }
    if (flags & RDW_UPDATENOW)
        paintTree(hwnd, (flags & RDW_ALLCHILDREN) != 0);
    else if ((flags & RDW_ERASENOW) && (w = findWindow(hwnd)) != nullptr && w->erasePending)
        GetUpdateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// ScrollDC shifts the pixels and fills a temporary region with the uncovered area, which is then
// invalidated with erase. The window is looked up again after the DC is released. Only a
// whole-client scroll (null scroll rect) also shifts the pending update region and moves every
// direct child by dx and dy.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    HDC hdc = GetDC(hwnd);
    RECT update{};
    HRGN invalid = CreateRectRgn(0, 0, 0, 0);
    ScrollDC(hdc, dx, dy, scroll, clip, invalid, &update);
    ReleaseDC(hwnd, hdc);
    if ((w = findWindow(hwnd)) == nullptr) {
        DeleteObject(invalid);
        return FALSE;
    }
    // The pending update region moves with the pixels.
    if (!scroll)
        w->updateRegion.translate(dx, dy);
    platform::invalidateWindow(*w, regionOf(invalid), true);
    DeleteObject(invalid);
    if (!scroll) {
        const std::vector<HWND> children = w->children;
        for (HWND child : children) {
            Window* c = findWindow(child);
            if (!c)
                continue;
            SetWindowPos(child, nullptr, c->windowRect.left + dx, c->windowRect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}
