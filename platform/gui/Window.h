#pragma once
// The state of one window of the layer: what Windows keeps per HWND. The
// window table owns these objects; everything else refers to a window by its
// handle and looks it up again after any call that may run a window
// procedure, since that procedure may have destroyed the window.

#include "WinUserTypes.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WindowClass;
class WindowWidget;

class Window {
public:
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC wndProc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::wstring text;
    HWND parent = nullptr;  // the parent of a child window, else the owner
    std::vector<HWND> children;  // top of the z-order first
    std::vector<HWND> owned;     // top-level windows this window owns
    std::vector<BYTE> extraBytes;  // cbWndExtra
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;  // the menu bar of a top-level window
    HMENU systemMenu = nullptr;  // the window menu, made when first asked for
    HICON icons[2]{};      // ICON_SMALL, ICON_BIG

    // Window rectangle relative to the parent's client area (screen
    // coordinates for top-level windows); client rectangle relative to the
    // window rectangle's top-left corner.
    RECT windowRect{};
    RECT clientRect{};
    // The window rectangle to return to while maximised or minimised.
    RECT normalRect{};

    // Everything the window shows, non-client area included; the client
    // area is the part at clientRect.
    QImage image;
    QRegion updateRegion;  // client coordinates
    bool erasePending = false;
    bool ncPaintPending = false;
    HDC ownDc = nullptr;  // the one device context of a CS_OWNDC window

    // The standard scroll bars' state (SB_HORZ, SB_VERT).
    struct ScrollBar {
        int min = 0;
        int max = 0;
        UINT page = 0;
        int pos = 0;
    };
    ScrollBar scrollBars[2];

    bool destroying = false;
    std::unique_ptr<WindowWidget> widget;

    // Of a top-level window: the window that was active when it was first
    // activated (what a dialog was asked from), and the child that had the
    // focus when it was last deactivated.
    HWND activatedFrom = nullptr;
    bool everActive = false;
    HWND lastFocus = nullptr;

    ~Window();
    bool isChild() const;
    int clientWidth() const { return clientRect.right - clientRect.left; }
    int clientHeight() const { return clientRect.bottom - clientRect.top; }
    int windowWidth() const { return windowRect.right - windowRect.left; }
    int windowHeight() const { return windowRect.bottom - windowRect.top; }
};

} // namespace platform
