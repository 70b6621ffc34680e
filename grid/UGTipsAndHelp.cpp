/*
 * Implements the shared tip and help handling. Hit tests remember one cell per window kind, and
 * requests for tooltip text go to the control's getHintText, using a static buffer per section.
 * Help messages map a point, or the current cell, to getHelpContext and open the application's
 * help file. handleTipOrHelp is the entry point for windows with hints; handleHelp serves the
 * other windows and also handles that function's non-notify messages.
 */
#include "UGTipsAndHelp.h"

#include "CWinApp.h"
#include "HelpApi.h"
#include "UGCtrl.h"
#include "WinCommonDialogs.h"
#include "WinControls.h"
#include "InputApi.h"
#include "WinMessages.h"
#include "WindowApi.h"

namespace ugtips {

namespace {
// One entry per TipWindowKind, in enum order; lastCell indexes it by the enum's value.
TipCell lastCells[4];
}

TipCell& lastCell(TipWindowKind kind) { return lastCells[static_cast<int>(kind)]; }

void forgetLastCells() {
    for (TipCell& cell : lastCells)
        cell = TipCell{};
}

INT_PTR hitTest(const CWnd& wnd, TipCell& last, int col, int row, TOOLINFO* info) {
    // The first hit over a new cell reports no tool and hides any shown tip; only a second hit
    // over the same cell returns a tool, so the tooltip waits until the pointer rests.
    if (col != last.col || row != last.row) {
        last = TipCell{col, row};
        CWnd::CancelToolTips(FALSE);
        return -1;
    }
    if (info) {
        // TTF_IDISHWND makes uId the window handle, and the callback text makes the tooltip send
        // TTN_NEEDTEXTW each time it shows.
        info->uFlags = TTF_NOTBUTTON | TTF_ALWAYSTIP | TTF_TRANSPARENT | TTF_IDISHWND;
        info->hwnd = wnd.GetSafeHwnd();
        info->uId = reinterpret_cast<UINT_PTR>(wnd.GetSafeHwnd());
        info->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return 1;
}

bool isNeedText(LPARAM notification) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(notification);
    return hdr && hdr->code == TTN_NEEDTEXTW;
}

LRESULT needText(CUGCtrl& ctrl, CString& buffer, LPARAM notification, int col, int row, int section) {
    if (ctrl.getHintText(col, row, section, &buffer) != 1)
        return 0;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(notification);
    // Setting a maximum width makes the tip wrap lines; the tip then stays up for 32767 ms and
    // appears or reappears after 200 ms.
    const HWND tip = info->hdr.hwndFrom;
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
    ::SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 0x7FFF);
    ::SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
    ::SendMessageW(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 200);
    // The tooltip reads the text after this returns, so the pointer refers to the static
    // per-section buffer rather than a local.
    info->lpszText = const_cast<LPWSTR>(buffer.GetString());
    return 1;
}

namespace {

void showHelp(const CWnd& wnd, int context) {
    CWinApp* app = AfxGetApp();
    ::WinHelpW(wnd.GetSafeHwnd(), app ? app->m_pszHelpFilePath : nullptr, HELP_CONTEXT,
               static_cast<ULONG_PTR>(context));
}

void cellOrNone(const TipWindow& window, CPoint point, int* col, int* row) {
    if (!window.cellAt(point, col, row))
        *col = *row = -1;
}

// One text buffer for each section's windows.
CString& textBuffer(int section) {
    // Static, so each buffer outlives the notification; section & 7 folds any section code onto
    // one of the eight buffers.
    static CString buffers[8];
    return buffers[section & 7];
}

LRESULT answerHelp(const TipWindow& window, const HELPINFO* info) {
    if (!info || info->iContextType != HELPINFO_WINDOW)
        return 0;
    int col = -1, row = -1;
    const bool cellArea = window.section == UG_GRID;
    // In the cell area with F1 held (the high bit of GetKeyState), the current cell is asked about
    // instead of the cell under the mouse.
    if (cellArea && ::GetKeyState(VK_F1) < 0) {
        col = window.ctrl.currentColumn();
        row = window.ctrl.currentRow();
    } else {
        POINT p = info->MousePos;
        ::ScreenToClient(window.wnd.GetSafeHwnd(), &p);
        cellOrNone(window, CPoint(p), &col, &row);
    }
    const int context = window.ctrl.getHelpContext(col, row, window.section);
    // Only the cell area treats context 0 as no help; the other sections open the help file even
    // for 0.
    if (cellArea && context == 0)
        return 0;
    showHelp(window.wnd, context);
    return 1;
}

} // namespace

bool handleTipOrHelp(const TipWindow& window, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_NOTIFY: {
        int col = -1, row = -1;
        if (!isNeedText(lParam))
            return false;
        // The tooltip's request carries no point, so the cell comes from the current cursor
        // position, in this window's client coordinates.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(window.wnd.GetSafeHwnd(), &cursor);
        *result = window.cellAt(CPoint(cursor), &col, &row)
                      ? needText(window.ctrl, textBuffer(window.section), lParam, col, row, window.section)
                      : 0;
        // The message counts as handled either way, so the caller returns *result and does not
        // pass the notification on.
        return true;
    }
    default:
        return handleHelp(window, message, lParam, result);
    }
}

CellLookup currentCellOf(CUGCtrl& ctrl) {
    // The control is captured by reference and must outlive the lookup; the point is ignored.
    return [&ctrl](CPoint, int* col, int* row) {
        *col = ctrl.currentColumn();
        *row = ctrl.currentRow();
        return true;
    };
}

bool handleHelp(const TipWindow& window, UINT message, LPARAM lParam, LRESULT* result) {
    int col = -1, row = -1;
    switch (message) {
    case WM_HELPHITTEST:
        // The point arrives packed in lParam; the short casts keep negative coordinates negative.
        cellOrNone(window, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), &col,
                   &row);
        *result = window.ctrl.getHelpContext(col, row, window.section);
        return true;
    case WM_HELP:
        *result = answerHelp(window, reinterpret_cast<const HELPINFO*>(lParam));
        return true;
    default:
        return false;
    }
}

} // namespace ugtips
