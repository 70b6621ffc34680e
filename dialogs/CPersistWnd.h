#pragma once
// Where the main window and the modeless tool windows were on screen: a
// mix-in that a window class inherits beside its framework base. The
// window restores its placement once it exists and saves it while it is
// destroyed, in a registry section of its own under the program's key.

#include "AppConstants.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "RegistryStore.h"

// The sections the windows keep their placement in.
inline const wchar_t* const mainWndPersistKey = L"MainWnd";
inline const wchar_t* const annotationsPersistKey = L"AnnotationsDlg";
inline const wchar_t* const flightRecPersistKey = L"FlightRecorderDlg";
inline const wchar_t* const lightingOptionsPersistKey = L"LightingOptionsDlg";
inline const wchar_t* const movementsPersistKey = L"MovementsDlg";
inline const wchar_t* const viewOptionsPersistKey = L"ViewOptionsDlg";
inline const wchar_t* const transFunctEditorPersistKey = L"TransFunctEditorDlg";
inline const wchar_t* const volChannelMngrPersistKey = L"VolChannelMngrDlg";

namespace persist_wnd {

// The four sides of the outer rectangle, in the order they are written.
inline const wchar_t* const sideNames[4] = {L"LeftWindowPosition", L"TopWindowPosition",
                                            L"RightWindowPosition", L"BottomWindowPosition"};

// The desktop that stored rectangles are pulled back onto: all monitors,
// so that a window kept on a monitor left of or above the primary one
// stays there.
inline CRect screenRect() {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return CRect(x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

} // namespace persist_wnd

// persistKey names the section; resizable 1 restores the size as well and
// measures a sizing frame; the default size is what a resizable window
// takes when its stored rectangle must be pulled back onto the screen (0:
// the stored size).
template <const wchar_t* const* persistKey, int resizable, int defaultWidth, int defaultHeight>
class CPersistWnd {
public:
    static void restorePlacement(CWnd* window) {
        if (!usable(window))
            return;
        CRect current;
        window->GetWindowRect(&current);
        const int sides[4] = {current.left, current.top, current.right, current.bottom};
        int stored[4];
        for (int i = 0; i < 4; ++i)
            stored[i] = readRegistryInt(AppConstants::applicationKey, *persistKey, persist_wnd::sideNames[i], sides[i]);
        CRect rect(stored[0], stored[1], stored[2], stored[3]);
        const CRect screen = persist_wnd::screenRect();
        int w = current.Width();
        int h = current.Height();
        if (resizable) {
            w = defaultWidth != 0 ? defaultWidth : rect.Width();
            h = defaultHeight != 0 ? defaultHeight : rect.Height();
        }
        if (rect.left < screen.left || rect.top < screen.top || rect.right > screen.right ||
            rect.bottom > screen.bottom) {
            pullIntoScreen(rect, screen, w, h);
            pullIntoScreen(rect, screen, w, h);
        }
        const UINT flags = resizable ? SWP_NOZORDER | SWP_NOACTIVATE : SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        window->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
    }

    static void savePlacement(CWnd* window) {
        if (!usable(window))
            return;
        CRect rect;
        window->GetWindowRect(&rect);
        if (window->IsZoomed()) {
            const int dx = GetSystemMetrics(resizable ? SM_CXFRAME : SM_CXDLGFRAME);
            const int dy = GetSystemMetrics(resizable ? SM_CYFRAME : SM_CYDLGFRAME);
            rect.DeflateRect(dx, dy);
        }
        const int sides[4] = {rect.left, rect.top, rect.right, rect.bottom};
        for (int i = 0; i < 4; ++i)
            writeRegistryInt(AppConstants::applicationKey, *persistKey, persist_wnd::sideNames[i], sides[i]);
    }

    // Moves the rectangle, in two passes, so that it lies on the screen with
    // the size w x h where it had to be moved: a window larger than the
    // screen ends past the far edge after the first pass and is pinned to
    // the near edge by the second.
    static void pullIntoScreen(CRect& rect, const CRect& screen, int w, int h) {
        if (rect.left < screen.left) {
            rect.left = screen.left;
            rect.right = screen.left + w;
            rect.bottom = rect.top + h;
        } else if (rect.right > screen.right) {
            rect.left = screen.right - w;
            rect.right = screen.right;
            rect.bottom = rect.top + h;
        }
        if (rect.top < screen.top) {
            rect.top = screen.top;
            rect.bottom = screen.top + h;
            rect.right = rect.left + w;
        } else if (rect.bottom > screen.bottom) {
            rect.top = screen.bottom - h;
            rect.bottom = screen.bottom;
            rect.right = rect.left + w;
        }
    }

private:
    static bool usable(CWnd* window) {
        return window != nullptr && window->GetSafeHwnd() != nullptr && AfxGetApp() != nullptr;
    }
};
