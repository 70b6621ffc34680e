#pragma once
// A parent window whose WM_COMMAND, WM_NOTIFY and scroll messages are
// recorded, with controls made on it, and simulated mouse and key input.

#include "GuiTestSupport.h"
#include "InputTranslation.h"
#include "WinControlTypes.h"

#include <vector>

namespace guitest {

struct Notice {
    UINT message;
    HWND from;
    int id;
    UINT code;  // notification or scroll code
    int position;  // high word of scroll messages
};

class ControlHost {
public:
    ControlHost();
    HWND parent() const { return m_parent; }
    HWND make(LPCWSTR cls, DWORD style, int id, int x, int y, int cx, int cy, LPCWSTR text = L"");
    // Notices since the last call (cleared by it).
    std::vector<Notice> take();
    // Clicks at client point (x, y) of the control.
    void click(HWND control, int x, int y);
    void press(HWND control, int x, int y);
    void release(HWND control, int x, int y);
    void moveTo(HWND control, int x, int y);
    void key(UINT vk, const std::wstring& text = {});
    void type(const std::wstring& text);
    void wheel(HWND control, int delta);

private:
    HWND m_parent;
};

} // namespace guitest
