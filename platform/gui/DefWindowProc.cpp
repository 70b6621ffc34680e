// The default window procedure: what a window does with a message its own
// procedure passes on.

#include "CursorApi.h"
#include "DialogApi.h"
#include "GdiApi.h"
#include "IconInternals.h"
#include "InputApi.h"
#include "MenuApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <utility>

using platform::Window;
using platform::findWindow;

namespace {

void deflate(RECT& r, const RECT& insets) {
    r.left += insets.left;
    r.top += insets.top;
    r.right = std::max(r.left, r.right - insets.right);
    r.bottom = std::max(r.top, r.bottom - insets.bottom);
}

LRESULT hitTest(const Window& w, POINT screen) {
    RECT window;
    GetWindowRect(w.handle, &window);
    if (screen.x < window.left || screen.x >= window.right || screen.y < window.top ||
        screen.y >= window.bottom)
        return HTNOWHERE;
    POINT client = screen;
    ScreenToClient(w.handle, &client);
    if (client.x >= 0 && client.y >= 0 && client.x < w.clientWidth() && client.y < w.clientHeight())
        return HTCLIENT;
    const RECT insets = platform::nonClientInsets(w.style, w.exStyle);
    const int x = screen.x - window.left;
    const int y = screen.y - window.top;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int border = insets.left;
    if ((w.style & WS_CAPTION) == WS_CAPTION && x >= border && x < width - border && y >= border &&
        y < insets.top)
        return HTCAPTION;
    if (!(w.style & WS_THICKFRAME))
        return HTBORDER;
    const bool left = x < border;
    const bool right = x >= width - border;
    const bool top = y < border;
    const bool bottom = y >= height - border;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : right ? HTRIGHT : HTBORDER;
}

LRESULT eraseBackground(const Window& w, HDC hdc) {
    const HBRUSH brush = w.windowClass ? w.windowClass->data.hbrBackground : nullptr;
    if (!brush)
        return 0;
    const RECT client{0, 0, w.clientWidth(), w.clientHeight()};
    FillRect(hdc, &client, brush);
    return 1;
}

LRESULT getText(const Window& w, WPARAM maxCount, LPARAM buffer) {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (!out || maxCount == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(w.text.size(), maxCount - 1);
    std::wmemcpy(out, w.text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

void setText(Window& w, LPCWSTR text) {
    w.text = text ? text : L"";
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        platform::requestNonClientPaint(w);
    if (w.widget && !w.isChild())
        w.widget->setWindowTitle(QString::fromStdWString(w.text));
}

// The class cursor in the client area, the sizing arrows on the frame.
LRESULT setCursorFor(const Window& w, int hit) {
    LPCWSTR system = IDC_ARROW;
    switch (hit) {
    case HTCLIENT:
        if (!w.windowClass || !w.windowClass->data.hCursor)
            return FALSE;
        SetCursor(w.windowClass->data.hCursor);
        return TRUE;
    case HTLEFT:
    case HTRIGHT:
        system = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        system = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        system = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        system = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursorW(nullptr, system));
    return TRUE;
}

HWND topLevelOf(HWND hwnd) {
    while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = GetParent(hwnd);
    return hwnd;
}

// Shift+F10 and the menu key ask the window that has the keys for its
// context menu at no point (-1, -1): the window shows it at its selection.
void askForContextMenuByKey(HWND hwnd) {
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(static_cast<DWORD>(-1)));
}

bool focusInside(HWND hwnd) {
    const HWND focus = GetFocus();
    return focus == hwnd || IsChild(hwnd, focus);
}

} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName)
            setText(*w, cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // lParam is the NCCALCSIZE_PARAMS or, with wParam FALSE, one RECT;
        // either way the first rectangle becomes the client area.
        auto* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
        if (rect)
            deflate(*rect, platform::nonClientInsets(w->style, w->exStyle, w->menu != nullptr));
        return 0;
    }
    case WM_NCHITTEST:
        return hitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        // Nothing drawn, nothing to show again: a caption change of a main
        // window would otherwise send the whole window to the screen.
        if (platform::drawNonClient(*w))
            platform::showImageRect(*w, w->image.rect());
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ERASEBKGND:
        return eraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        const RECT client{w->windowRect.left + w->clientRect.left, w->windowRect.top + w->clientRect.top,
                          0, 0};
        const UINT kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                          : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        const LPARAM size = MAKELPARAM(w->clientWidth(), w->clientHeight());
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
        if (!(pos->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd))
            SendMessageW(hwnd, WM_SIZE, kind, size);
        return 0;
    }
    case WM_SETTEXT:
        setText(*w, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_SETICON: {
        if (wParam > ICON_BIG)
            return 0;
        const HICON previous = w->icons[wParam];
        w->icons[wParam] = reinterpret_cast<HICON>(lParam);
        if (w->widget && !w->isChild()) {
            QImage image = platform::iconImage(w->icons[ICON_BIG]);
            if (image.isNull())
                image = platform::iconImage(w->icons[ICON_SMALL]);
            w->widget->setWindowIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(w->icons[wParam]) : 0;
    case WM_GETTEXT:
        return getText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its children has
        // the focus.
        if (wParam == VK_F4) {
            if (HWND top = topLevelOf(hwnd))
                PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
            askForContextMenuByKey(hwnd);
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The menu key asks when it is released, as Shift+F10 when pressed.
        if (wParam == VK_APPS)
            askForContextMenuByKey(hwnd);
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter that no accelerator took opens the menu of the
        // top-level window whose mnemonic it is.
        if (HWND top = topLevelOf(hwnd))
            SendMessageW(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A window that a modal dialog keeps waiting (the desktop
            // closes disabled windows too) closes once the dialog has
            // ended and its caller returned.
            if ((!w->systemMenu ||
                 !(GetMenuState(w->systemMenu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED))) &&
                !platform::closeAfterModalLoops(hwnd))
                SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            platform::openMenuByMnemonic(hwnd, static_cast<wchar_t>(lParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_ACTIVATE:
        // A window that is activated again gives the focus back to the child
        // that had it (a docked bar's field of the main window), else takes
        // it itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            w->lastFocus = focusInside(hwnd) ? GetFocus() : nullptr;
        } else if (!(w->style & WS_MINIMIZE) && !focusInside(hwnd)) {
            const HWND last = std::exchange(w->lastFocus, nullptr);
            if (last && last != hwnd && IsChild(hwnd, last) && IsWindowVisible(last) && IsWindowEnabled(last))
                SetFocus(last);
            else
                SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // A child lets its parent decide first.
        if (w->isChild()) {
            if (const LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        if (w->isChild() && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        return setCursorFor(*w, static_cast<SHORT>(LOWORD(lParam)));
    case WM_RBUTTONUP: {
        // Releasing the right button asks the window for its context menu,
        // at the point on the screen.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &screen);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        // Unhandled wheel turns, context-menu and help requests go up the
        // chain.
        if (w->isChild())
            return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const HDC hdc = reinterpret_cast<HDC>(wParam);
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}
