// The frame's help commands: the help file's contents, F1 help for the
// window with the focus, and context-help mode, in which the next click
// asks the window under the cursor for its help context.
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "HelpApi.h"
#include "LocalLoop.h"
#include "CCmdUI.h"
#include "CursorApi.h"
#include "Win32.h"

#include <optional>

namespace {

// The help file's contents, or one topic of it when context is not 0.
void showHelp(HWND caller, DWORD_PTR context) {
    const CWinApp* app = AfxGetApp();
    const LPCWSTR file = app ? app->m_pszHelpFilePath : nullptr;
    if (app && app->m_eHelpType == afxHTMLHelp)
        ::HtmlHelpW(caller, file, context ? HH_HELP_CONTEXT : HH_DISPLAY_TOPIC, context);
    else
        ::WinHelpW(caller, file, context ? HELP_CONTEXT : HELP_CONTENTS, context);
}

// Asks the window at the screen point and then its parents for a help
// context; 0 when none has one.
DWORD_PTR helpContextAt(POINT screen) {
    for (HWND hwnd = ::WindowFromPoint(screen); hwnd; hwnd = ::GetParent(hwnd)) {
        POINT client = screen;
        ::ScreenToClient(hwnd, &client);
        if (const LRESULT context = ::SendMessageW(hwnd, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y)))
            return static_cast<DWORD_PTR>(context);
        if (!(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return 0;
}

} // namespace

void CFrameWnd::OnHelpFinder() {
    showHelp(m_hWnd, 0);
}

// F1: the window with the focus and then its parents may answer with
// WM_COMMANDHELP; otherwise the help file's contents.
void CFrameWnd::OnHelp() {
    if (m_bHelpMode)
        return;
    for (HWND hwnd = ::GetFocus(); hwnd; hwnd = ::GetParent(hwnd)) {
        if (::SendMessageW(hwnd, WM_COMMANDHELP, 0, 0))
            return;
        if (hwnd == m_hWnd || !(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    showHelp(m_hWnd, 0);
}

// Shift+F1: the cursor becomes the help cursor until a click, which shows
// the help for the clicked window; Esc, the right button or the loss of
// the capture leave the mode without help.
void CFrameWnd::OnContextHelp() {
    if (m_bHelpMode)
        return;
    m_bHelpMode = TRUE;
    SetCapture();
    const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_HELP));
    std::optional<POINT> clicked;
    platform::LocalLoop loop("the help mode's wait for a click", m_hWnd);
    for (;;) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (loop.ended() || ::GetCapture() != m_hWnd)
            break;
        if (msg.message == WM_LBUTTONDOWN) {
            POINT at;
            ::GetCursorPos(&at);
            clicked = at;
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_SETCURSOR) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HELP));
            continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::SetCursor(previous);
    m_bHelpMode = FALSE;
    if (clicked)
        showHelp(m_hWnd, helpContextAt(*clicked));
}

void CFrameWnd::OnUpdateContextHelp(CCmdUI* cmdUI) {
    cmdUI->SetCheck(m_bHelpMode ? 1 : 0);
}
