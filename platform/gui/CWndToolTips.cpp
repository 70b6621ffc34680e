// The framework's tooltips of CWnd: one tooltip control for the thread,
// fed by a mouse observer that asks the window with tooltips enabled
// (the window under the mouse or its nearest such parent) for the tool
// under the mouse, and relays the message to the tooltip.

#include "CWnd.h"

#include "WindowInternals.h"

#include <set>
#include <utility>

namespace {

struct ToolTips {
    HWND control = nullptr;
    std::set<HWND> enabled;
    // The tool last reported and given to the control.
    HWND window = nullptr;
    INT_PTR hit = -1;
    TOOLINFOW tool;
};

ToolTips& toolTips() {
    static ToolTips state;
    return state;
}

HWND toolTipControl() {
    ToolTips& t = toolTips();
    if (!IsWindow(t.control)) {
        t.control = CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                                    0, 0, nullptr, nullptr, nullptr, nullptr);
        t.window = nullptr;
        t.hit = -1;
    }
    return t.control;
}

void dropTool() {
    ToolTips& t = toolTips();
    if (t.hit != -1 && IsWindow(t.control))
        SendMessageW(t.control, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&t.tool));
    t.window = nullptr;
    t.hit = -1;
}

// Destroys the control once no window has its tooltips enabled.
void releaseUnusedControl() {
    ToolTips& t = toolTips();
    std::erase_if(t.enabled, [](HWND w) { return !IsWindow(w); });
    if (!t.enabled.empty())
        return;
    dropTool();
    const HWND control = std::exchange(t.control, nullptr);
    if (IsWindow(control))
        DestroyWindow(control);
}

HWND windowWithToolTips(HWND hwnd) {
    const auto& enabled = toolTips().enabled;
    for (HWND w = hwnd; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr) {
        if (enabled.count(w))
            return w;
    }
    return nullptr;
}

bool sameTool(const TOOLINFOW& a, const TOOLINFOW& b) {
    return a.hwnd == b.hwnd && a.uId == b.uId && EqualRect(&a.rect, &b.rect);
}

void observeMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolTips& t = toolTips();
    if (t.enabled.empty())
        return;
    HWND owner = windowWithToolTips(hwnd);
    CWnd* wnd = owner ? CWnd::FromHandlePermanent(owner) : nullptr;
    if (!wnd || message == WM_MOUSELEAVE) {
        dropTool();
        return;
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(hwnd, owner, &point, 1);
    TOOLINFOW tool;
    const INT_PTR hit = wnd->OnToolHitTest(CPoint(point), &tool);
    if (!IsWindow(owner))
        return;
    if (hit == -1) {
        dropTool();
        return;
    }
    HWND control = toolTipControl();
    if (hit != t.hit || owner != t.window || !sameTool(tool, t.tool)) {
        dropTool();
        tool.uFlags &= ~TTF_SUBCLASS;
        SendMessageW(control, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        t.window = owner;
        t.hit = hit;
        t.tool = tool;
    }
    // The control finds a tool by the window the message names: the tool's
    // own window, or the window whose rectangle it is.
    MSG msg;
    msg.hwnd = (tool.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.uId) : tool.hwnd;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(hwnd, msg.hwnd, &at, 1);
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(at.x, at.y);
    msg.time = GetMessageTime();
    GetCursorPos(&msg.pt);
    SendMessageW(control, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

} // namespace

void platform::forgetToolTipsOf(HWND hwnd) {
    ToolTips& t = toolTips();
    if (!t.enabled.erase(hwnd) && t.window != hwnd)
        return;
    if (t.window == hwnd)
        dropTool();
    releaseUnusedControl();
}

BOOL CWnd::EnableToolTips(BOOL enable) {
    ToolTips& t = toolTips();
    std::erase_if(t.enabled, [](HWND w) { return !IsWindow(w); });
    if (!enable) {
        platform::forgetToolTipsOf(m_hWnd);
        return TRUE;
    }
    if (!m_hWnd || !toolTipControl())
        return FALSE;
    platform::addMouseObserver(observeMouse);
    t.enabled.insert(m_hWnd);
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    HWND child = ::ChildWindowFromPoint(m_hWnd, point);
    if (!child || child == m_hWnd || !::IsWindowVisible(child))
        return -1;
    const int id = ::GetDlgCtrlID(child);
    if (id == 0 || id == -1)
        return -1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(child);
        info->uFlags = TTF_IDISHWND | TTF_NOTBUTTON | TTF_CENTERTIP;
        info->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return id;
}

void CWnd::CancelToolTips(BOOL) {
    if (IsWindow(toolTips().control))
        SendMessageW(toolTips().control, TTM_POP, 0, 0);
}
