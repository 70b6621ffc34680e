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
// through `translate` first (IsDialogMessage when it is empty).
using DialogMessageFilter = bool (*)(HWND dialog, MSG* msg);
INT_PTR runModalDialog(HWND dialog, HWND owner, DialogMessageFilter translate = nullptr);
// Centres a pop-up dialog on its owner, else on the screen.
void centerOnOwner(HWND dialog);
// The owner a modal dialog disables: the top-level window of `parent`, else
// the active window.
HWND modalOwner(HWND parent);

// The windows a modal dialog or box keeps waiting while it is up: its owner
// and, for one asked from a tool window, the main window that owns that, so
// that neither takes input meanwhile (a second click on the button that
// asked would stack a second one). enableAgain() gives back only what this
// disabled; the owner comes first.
class ModalWindows {
public:
    explicit ModalWindows(HWND owner);
    ~ModalWindows() { enableAgain(); }
    ModalWindows(const ModalWindows&) = delete;
    ModalWindows& operator=(const ModalWindows&) = delete;
    // Whether the owner was disabled here (and is enabled again now).
    bool enableAgain();

private:
    HWND m_owner = nullptr;
    HWND m_root = nullptr;
};

} // namespace platform
