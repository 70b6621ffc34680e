/*
 * Shows a tooltip popup that follows the cursor, drawn by this class in a subclassed STATIC window
 * that never takes activation. Each tooltip that has a window sits in one static list, and all of
 * them share a single WH_GETMESSAGE hook on the thread. create installs the hook for the first
 * entry, and unregister removes it when the list empties. When place first shows a tooltip, it
 * asks for WM_MOUSELEAVE on the owner, and the hook hides that owner's tooltip when the message
 * arrives. While any window of the thread holds the capture, an empty text still shows, and
 * neither hide nor the hook hides the tooltip.
 */
#include "CTrackTooltip.h"

#include "CursorApi.h"
#include "GdiApi.h"
#include "IconApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <algorithm>
#include <vector>

namespace {

// The tooltips that have a window, and their one hook.
std::vector<CTrackTooltip*>& tooltips() {
    static std::vector<CTrackTooltip*> list;
    return list;
}
HHOOK g_hook = nullptr;

} // namespace

// The brush and pen are owned here. They are deleted in the destructor and replaced by the colour
// setters.
CTrackTooltip::CTrackTooltip()
    : m_backgroundColour(GetSysColor(COLOR_INFOBK)), m_textColour(GetSysColor(COLOR_INFOTEXT)),
      m_brush(CreateSolidBrush(m_backgroundColour)), m_pen(CreatePen(PS_SOLID, 0, m_textColour)),
      m_font(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))),
      m_screenWidthLimit(GetSystemMetrics(SM_CXFULLSCREEN)),
      m_screenHeightLimit(GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION)),
      m_cursorWidth(GetSystemMetrics(SM_CXCURSOR)), m_cursorHeight(GetSystemMetrics(SM_CYCURSOR)) {}

CTrackTooltip::~CTrackTooltip() {
    DeleteObject(m_pen);
    DeleteObject(m_brush);
    // reset takes the tooltip out of the list, and unhooks if it was the last, before its window
    // is destroyed.
    reset();
    if (m_window)
        DestroyWindow(m_window);
}

bool CTrackTooltip::create(HWND owner) {
    // A second create first drops the old window and its list entry, so the list never holds this
    // object twice.
    if (m_window) {
        unregister();
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, owner,
                               nullptr, nullptr, nullptr);
    if (!m_window)
        return false;
    // The earlier user data and window procedure are kept so that WM_DESTROY can put them back.
    m_previousUserData = SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTrackTooltip::windowProc)));
    // Only the first registered tooltip installs the hook, on the current thread alone.
    if (tooltips().empty())
        g_hook = SetWindowsHookExW(WH_GETMESSAGE, &CTrackTooltip::hookProc, nullptr, GetCurrentThreadId());
    tooltips().push_back(this);
    m_owner = owner;
    return true;
}

void CTrackTooltip::setText(const std::wstring& text) {
    // The text is stored even while the tooltip is inactive, but it is shown only when active. It
    // is cut to kMaxText characters.
    m_text = text.substr(0, kMaxText);
    if (!m_window || !m_active)
        return;
    // During a drag an empty text still shows, as an empty frame.
    if (m_text.empty() && !GetCapture()) {
        ShowWindow(m_window, SW_HIDE);
        return;
    }
    if (m_owner)
        place();
}

// Just below the cursor's image, moved left or above the cursor where the
// screen ends.
void CTrackTooltip::place() {
    POINT p{0, 0};
    GetCursorPos(&p);
    ICONINFO cursor;
    HCURSOR current = GetCursor();
    // Moves down by the part of the cursor image below its hotspot. With a 32-pixel cursor and
    // hotspot y 0, the tooltip sits 32 pixels below the point. Without cursor information, it
    // moves down by the cursor width.
    if (current && GetIconInfo(current, &cursor))
        p.y += m_cursorHeight - static_cast<int>(cursor.yHotspot);
    else
        p.y += m_cursorWidth;
    SIZE size = measureText(m_text);
    // The padding matches the text offset of 4 and 2 in paint.
    size.cx += 8;
    size.cy += 4;
    if (p.x + size.cx > m_screenWidthLimit)
        p.x = m_screenWidthLimit - size.cx;
    // Too low for the screen, the tooltip moves above the cursor: a 20-pixel tooltip goes up by
    // the cursor height plus 20.
    if (p.y + size.cy > m_screenHeightLimit)
        p.y -= m_cursorHeight + size.cy;
    UINT flags = SWP_NOACTIVATE;
    if (!IsWindowVisible(m_window)) {
        flags |= SWP_SHOWWINDOW;
        // A leave request lasts for one leave only, so it is renewed each time the tooltip becomes
        // visible.
        TRACKMOUSEEVENT leave{};
        leave.cbSize = sizeof(leave);
        leave.dwFlags = TME_LEAVE;
        leave.hwndTrack = m_owner;
        TrackMouseEvent(&leave);
    }
    SetWindowPos(m_window, nullptr, p.x, p.y, size.cx, size.cy, flags);
    InvalidateRect(m_window, nullptr, TRUE);
}

void CTrackTooltip::hide() {
    if (!m_window || !m_active || GetCapture())
        return;
    RECT covered;
    GetWindowRect(m_window, &covered);
    ShowWindow(m_window, SW_HIDE);
    m_active = 0;
    if (m_owner) {
        // Repaints at once the part of the owner the tooltip covered, mapped from screen into the
        // owner's client coordinates.
        MapWindowPoints(nullptr, m_owner, reinterpret_cast<POINT*>(&covered), 2);
        InvalidateRect(m_owner, &covered, FALSE);
        UpdateWindow(m_owner);
    }
}

void CTrackTooltip::setBackgroundColour(COLORREF colour) {
    DeleteObject(m_brush);
    m_backgroundColour = colour;
    m_brush = CreateSolidBrush(colour);
}

void CTrackTooltip::setTextColour(COLORREF colour) {
    DeleteObject(m_pen);
    m_textColour = colour;
    m_pen = CreatePen(PS_SOLID, 0, colour);
}

void CTrackTooltip::getWindowRect(RECT* rect) const {
    if (rect && m_window)
        GetWindowRect(m_window, rect);
}

SIZE CTrackTooltip::measureText(const std::wstring& text) const {
    HDC dc = GetDC(m_window);
    if (!dc)
        return {0, 0};
    HGDIOBJ old = SelectObject(dc, m_font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: it grows the empty rectangle to the text's extent and draws
    // nothing.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return {r.right - r.left, r.bottom - r.top};
}

void CTrackTooltip::reset() {
    if (m_window)
        unregister();
    m_owner = nullptr;
    m_text.clear();
    m_active = 0;
    m_rounded = 0;
}

void CTrackTooltip::unregister() {
    auto& list = tooltips();
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    if (list.empty() && g_hook) {
        UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
}

LRESULT CTrackTooltip::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* tip = reinterpret_cast<CTrackTooltip*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Anything not addressed to this object's own window goes to the default procedure.
    if (!tip || tip->m_window != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_PAINT) {
        tip->paint();
        return 0;
    }
    if (message == WM_DESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, tip->m_previousUserData);
        // Restores the earlier user data and procedure before the window ends, so nothing reaches
        // this object afterwards.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tip->m_previousProc));
        // The control keeps its own state until its end: it takes the rest.
        return CallWindowProcW(tip->m_previousProc, hwnd, message, wParam, lParam);
    }
    // Other messages go to DefWindowProcW, not to the STATIC procedure.
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CTrackTooltip::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_window, &ps);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    HGDIOBJ oldBrush = SelectObject(dc, m_brush);
    HGDIOBJ oldPen = SelectObject(dc, m_pen);
    RECT client;
    GetClientRect(m_window, &client);
    // The brush fills the tooltip and the text-coloured pen draws its border, with 4-pixel corners
    // when rounded.
    if (m_rounded)
        RoundRect(dc, client.left, client.top, client.right, client.bottom, 4, 4);
    else
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_textColour);
    RECT text{client.left + 4, client.top + 2, client.right, client.bottom};
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &text, 0);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    EndPaint(m_window, &ps);
}

// Hides the tooltip of an owner the mouse left (unless a drag holds the
// capture); every message goes on to the next hook.
LRESULT CTrackTooltip::hookProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Hook codes below 0 must only be passed on. Only the first tooltip of that owner is hidden,
    // and m_active stays set, so a later setText shows it again.
    if (code >= 0 && msg && msg->message == WM_MOUSELEAVE && !GetCapture()) {
        const auto& list = tooltips();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [msg](const CTrackTooltip* t) { return t->m_owner == msg->hwnd; });
        if (it != list.end())
            ShowWindow((*it)->m_window, SW_HIDE);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}
