/*
 * Creates controls on a top-level parent window, records the WM_COMMAND, WM_NOTIFY and scroll
 * messages they send to it, and drives them with simulated mouse, key and wheel input. All
 * recorded messages go into one shared static list, which take empties. Each input helper converts
 * client points to screen points, feeds the input through platform, and pumps messages so its
 * effects are recorded before the next call.
 */
#include "ControlTestSupport.h"

namespace guitest {
namespace {

// A function-local static, so every ControlHost shares one list; each constructor clears it.
std::vector<Notice>& notices() {
    static std::vector<Notice> n;
    return n;
}

// For example, client point (5, 5) of a control whose client origin is at screen (100, 200)
// becomes (105, 205).
POINT screenPoint(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    return p;
}

} // namespace

ControlHost::ControlHost() {
    notices().clear();
    m_parent = createTopLevel(50, 50, 400, 300);
    setHandler([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
        // Only messages sent to the parent are recorded, and the handler returns false in every
        // case.
        if (hwnd != m_parent)
            return false;
        if (msg == WM_COMMAND)
            notices().push_back({msg, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam), 0});
        else if (msg == WM_NOTIFY) {
            const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            // WM_NOTIFY carries its sender, id and code in the NMHDR that lParam points to.
            notices().push_back({msg, h->hwndFrom, static_cast<int>(h->idFrom), h->code, 0});
        } else if (msg == WM_HSCROLL || msg == WM_VSCROLL)
            notices().push_back({msg, reinterpret_cast<HWND>(lParam), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)),
                                 LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
        return false;
    });
    pump();
}

HWND ControlHost::make(LPCWSTR cls, DWORD style, int id, int x, int y, int cx, int cy, LPCWSTR text) {
    HWND h = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_parent,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    // Pumping before clearing drops the notices the new control sends while it is created, so take
    // returns only those the test causes.
    pump();
    notices().clear();
    return h;
}

std::vector<Notice> ControlHost::take() {
    pump();
    std::vector<Notice> out;
    out.swap(notices());
    return out;
}

void ControlHost::press(HWND control, int x, int y) {
    platform::mouseInput(screenPoint(control, x, y), platform::MouseAction::Press, platform::MouseButton::Left);
    pump();
}

void ControlHost::release(HWND control, int x, int y) {
    platform::mouseInput(screenPoint(control, x, y), platform::MouseAction::Release, platform::MouseButton::Left);
    pump();
}

void ControlHost::moveTo(HWND control, int x, int y) {
    platform::mouseInput(screenPoint(control, x, y), platform::MouseAction::Move, platform::MouseButton::None);
    pump();
}

void ControlHost::click(HWND control, int x, int y) {
    moveTo(control, x, y);
    press(control, x, y);
    release(control, x, y);
}

void ControlHost::key(UINT vk, const std::wstring& text) {
    platform::keyInput(vk, true, false, text);
    pump();
    platform::keyInput(vk, false, false);
    pump();
}

void ControlHost::type(const std::wstring& text) {
    for (wchar_t c : text) {
        // Lowercase letters become uppercase virtual-key codes, for example 'b' (0x62) becomes 'B'
        // (0x42); other characters pass unchanged, and the character itself is sent as the text.
        const UINT vk = c >= L'a' && c <= L'z' ? UINT(c - L'a' + 'A') : UINT(c);
        key(vk, std::wstring(1, c));
    }
}

void ControlHost::wheel(HWND control, int delta) {
    RECT r;
    GetWindowRect(control, &r);
    SetFocus(control);
    // The wheel is sent at the centre of the control's screen rectangle: left 100, right 200, top
    // 50 and bottom 90 give (150, 70).
    platform::wheelInput(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, delta, false);
    pump();
}

} // namespace guitest
