#pragma once
// Dialogs: windows of the dialog class built from a template (the program's
// templates by id, or a DLGTEMPLATE in memory), with the dialog manager's
// keyboard handling (Tab order, Enter for the default button, Escape for
// Cancel, arrows in groups, F1 for help) and its item functions.
//
// A dialog's procedure (DLGPROC) returns TRUE for what it handled; its answer
// then is DWLP_MSGRESULT, except for WM_INITDIALOG and the WM_CTLCOLOR...
// messages, whose answer is what the procedure returned. Controls are made
// in template order, which is also the Tab order, and get the template's
// font; dialog units convert to pixels with that font's base units.

#include "DialogTemplate.h"
#include "WinControlTypes.h"
#include "WinMessageBox.h"

#include <algorithm>
#include <functional>
#include <vector>

class QWidget;

#define WC_DIALOG L"#32770"
#define DLGWINDOWEXTRA 32
#define WM_NEXTDLGCTL 0x0028

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
// Modal: disables the owner, runs the dialog's own loop on the queue until
// EndDialog, destroys the dialog and returns EndDialog's result (-1 when the
// dialog cannot be made). A WM_QUIT ends the loop and is posted again.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the dialog's keyboard messages (and dispatches every other message
// of the dialog and its controls); FALSE for messages of other windows.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// The base units of the system font (dialogs without a font of their own):
// width in the low word, height in the high word.
LONG GetDialogBaseUnits();
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

inline HWND CreateDialogIndirectParam(HINSTANCE i, LPCDLGTEMPLATE t, HWND p, DLGPROC f, LPARAM l) {
    return CreateDialogIndirectParamW(i, t, p, f, l);
}
inline INT_PTR DialogBoxIndirectParam(HINSTANCE i, LPCDLGTEMPLATE t, HWND p, DLGPROC f, LPARAM l) {
    return DialogBoxIndirectParamW(i, t, p, f, l);
}
inline BOOL IsDialogMessage(HWND d, MSG* m) { return IsDialogMessageW(d, m); }
inline LRESULT SendDlgItemMessage(HWND d, int id, UINT m, WPARAM w, LPARAM l) {
    return SendDlgItemMessageW(d, id, m, w, l);
}

namespace platform {

// The dialog window class, registered with every window table.
WNDCLASSW dialogWindowClass();
// Makes a dialog from a parsed template: what CreateDialog... do after
// reading their template.
HWND createDialog(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc, LPARAM param);
// Runs a modal loop for a dialog until EndDialog or WM_QUIT; returns the
// result (-1 after WM_QUIT). The owner is disabled meanwhile. Messages go
// through `translate` first (IsDialogMessage when it is empty). Ended from
// outside (see ModalWindows), the dialog gets IDCANCEL as from Escape, and
// when that does not end it, it ends with `closedAnswer`.
using DialogMessageFilter = bool (*)(HWND dialog, MSG* msg);
INT_PTR runModalDialog(HWND dialog, HWND owner, DialogMessageFilter translate = nullptr,
                       INT_PTR closedAnswer = IDCANCEL);
// Centres a pop-up dialog on its owner, else on the screen.
void centerOnOwner(HWND dialog);
// The owner a modal dialog disables: the top-level window of `parent`, else
// the active window.
HWND modalOwner(HWND parent);

// A modal loop of the layer (a dialog box, a message box, a hosted Qt
// dialog), from its start to its end: the windows it keeps waiting while it
// is up, and how it is ended from outside.
//
// It keeps waiting its owner and, for one asked from a tool window, the main
// window that owns that, and the other tool windows of the main window, so
// that none takes input meanwhile (a second click on the button that asked
// would stack a second one). enableAgain() gives back only what this
// disabled; the owner comes first.
//
// `end` ends the loop as its Cancel would. The desktop's close of a window
// that a running loop keeps waiting ends that loop and the loops run inside
// it, and closes the window once they have returned (closeAfterModalLoops):
// nothing that a handler still on the stack uses is destroyed under it. A
// loop that starts while such a close waits ends at once (closing()).
class ModalWindows {
public:
    explicit ModalWindows(HWND owner, std::function<void()> end = {});
    ~ModalWindows();
    ModalWindows(const ModalWindows&) = delete;
    ModalWindows& operator=(const ModalWindows&) = delete;
    // Whether the owner was disabled here (and is enabled again now).
    bool enableAgain();
    // The loop's dialog goes: as the system does before it hides a modal
    // dialog, the windows it kept waiting are enabled and its owner is
    // activated, and the desktop's keyboard goes to the owner when the
    // dialog had it. Otherwise the window manager would give the keyboard
    // to whichever window it likes (another program's, often). A dialog
    // asked from another window of the owner's (a tool window) gives it
    // back to that window.
    void handBackFrom(HWND dialog);
    void handBackFrom(QWidget* dialog);
    // Whether a close waits for running loops to return.
    static bool closing();
    // Ends the loop from outside as its Cancel would (once; later calls do
    // nothing). The window it keeps waiting stays open.
    void end();
    // The window the loop was asked from.
    HWND owner() const { return m_waitingOwner; }

    // Told of each loop as it starts (true) and as it returns (false): the
    // tests give every loop a deadline of its own with it.
    using Watcher = std::function<void(ModalWindows& loop, bool started)>;
    static void setWatcher(Watcher watcher);

private:
    friend bool closeAfterModalLoops(HWND window);
    bool keeps(HWND window) const {
        return window && (window == m_waitingOwner || window == m_waitingRoot ||
                          std::find(m_tools.begin(), m_tools.end(), window) != m_tools.end());
    }
    void handBack(bool hadKeyboard, HWND askedFrom);

    HWND m_owner = nullptr;  // what this disabled
    HWND m_root = nullptr;
    std::vector<HWND> m_tools;  // the tool windows this disabled
    HWND m_waitingOwner = nullptr;  // what it keeps waiting, disabled here or before
    HWND m_waitingRoot = nullptr;
    std::function<void()> m_end;
    bool m_ending = false;
    HWND m_closeAfter = nullptr;
};

// The desktop asks to close `window` (WM_SYSCOMMAND SC_CLOSE): when running
// modal loops keep it waiting, they are ended (see ModalWindows) and the
// close is asked again once they have returned, and the answer is true.
// False when no loop keeps it waiting: the caller closes it now.
bool closeAfterModalLoops(HWND window);

} // namespace platform
