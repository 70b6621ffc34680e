#pragma once
// The window table of the user-interface thread, the registered window
// classes and the per-thread window state (focus, capture, mouse tracking).

#include "HandleTable.h"
#include "Window.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct WindowClass {
    ATOM atom = 0;
    std::wstring name;
    WNDCLASSW data;
    int windowCount = 0;  // a class in use cannot be unregistered
};

class WindowManager {
public:
    static WindowManager& instance();

    Window* find(HWND hwnd) const { return hwnd ? m_windows.find(hwnd) : nullptr; }
    HWND insert(std::unique_ptr<Window> window);
    std::unique_ptr<Window> remove(HWND hwnd) { return m_windows.remove(hwnd); }

    ATOM registerClass(const WNDCLASSW& wc);
    bool unregisterClass(LPCWSTR name);
    // Finds a class by name (case-insensitive) or by atom (MAKEINTATOM).
    WindowClass* findClass(LPCWSTR nameOrAtom) const;

    // Top-left corner of the window's client area on the screen.
    POINT clientOrigin(const Window& w) const;
    // Top-left corner of the window rectangle on the screen.
    POINT windowOrigin(const Window& w) const;
    // Whether the window and all its ancestors are visible.
    bool reallyVisible(const Window& w) const;

    // Called once for every new window before its first message, so that
    // a class library can attach its object (the subclassing of CWnd).
    using CreateHook = std::function<void(HWND)>;
    void setCreateHook(CreateHook hook) { m_createHook = std::move(hook); }
    void runCreateHook(HWND hwnd);

    std::vector<HWND> topLevels;  // top of the z-order first

    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    // Without an X server: the window the program last asked the desktop
    // to activate, until the desktop reports it (see desktopActivated).
    HWND activationAsked = nullptr;

    // TrackMouseEvent state.
    HWND hoverWindow = nullptr;
    DWORD hoverTime = 0;
    qint64 hoverStart = 0;
    POINT hoverPoint{};
    HWND leaveWindow = nullptr;
    // The window under the mouse as of the last mouse message.
    HWND mouseWindow = nullptr;
    POINT cursor{};  // screen coordinates

private:
    WindowManager();
    HandleTable<Window> m_windows{0x57};
    std::vector<std::unique_ptr<WindowClass>> m_classes;
    ATOM m_nextAtom = 0xC000;
    CreateHook m_createHook;
};

} // namespace platform
