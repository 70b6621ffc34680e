/*
 * Implements the modeless find and replace dialogs over a caller's FINDREPLACEW, together with the
 * registry of message ids they report through. FindTextW and ReplaceTextW check the structure and
 * build a dialog from an in-memory template. On WM_INITDIALOG the dialog keeps the structure's
 * pointer in GWLP_USERDATA and loads the texts and boxes from it. Each later button press copies
 * the texts and boxes back into that same structure and sends the registered message to the owner.
 * CFindReplaceDialog owns both the structure and its text buffers, and stores its own pointer in
 * lCustData so a handler can find it again.
 */
#include "FindReplaceDialog.h"

#include "CWinApp.h"
#include "DialogApi.h"
#include "DialogTemplate.h"
#include "MessageApi.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WindowApi.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

// Names are compared in lower case, so "Foo" and "FOO" share an id. The first new name gets
// 0xC000, the next 0xC001, and so on. At most 0x4000 names are kept, so the last id given out is
// 0xFFFF; past that, and for a null or empty name, the result is 0.
UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name)
        return 0;
    static std::mutex lock;
    static std::map<std::wstring, UINT> ids;
    std::wstring key(name);
    for (wchar_t& ch : key)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    std::lock_guard<std::mutex> held(lock);
    const auto found = ids.find(key);
    if (found != ids.end())
        return found->second;
    if (ids.size() >= 0x4000)
        return 0;
    const UINT id = 0xC000u + static_cast<UINT>(ids.size());
    ids.emplace(std::move(key), id);
    return id;
}

namespace {

using platform::DialogItem;
using platform::DialogTemplate;

// Every control gets WS_VISIBLE on top of the style passed in.
DialogItem item(const wchar_t* cls, UINT id, const wchar_t* text, DWORD style, short x, short y, short cx, short cy) {
    DialogItem it;
    it.className = cls;
    it.id = id;
    it.text = text;
    it.style = WS_VISIBLE | style;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
}

// Used for the labels and the group box, which the dialog code never looks up by id.
constexpr UINT kNoId = static_cast<UINT>(-1);

DialogTemplate findTemplate() {
    DialogTemplate t;
    t.caption = L"Find";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 236;
    t.cy = 62;
    t.pointSize = 8;
    t.faceName = L"MS Shell Dlg";
    t.items = {
        item(L"Static", kNoId, L"Fi&nd what:", SS_LEFT, 4, 8, 42, 8),
        item(L"Edit", FR_ID_FINDTEXT, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 47, 7, 128, 12),
        item(L"Button", FR_ID_WHOLEWORD, L"Match &whole word only", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 26, 100, 12),
        item(L"Button", FR_ID_MATCHCASE, L"Match &case", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 42, 64, 12),
        item(L"Button", kNoId, L"Direction", BS_GROUPBOX, 107, 26, 68, 28),
        item(L"Button", FR_ID_UP, L"&Up", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 111, 38, 25, 12),
        item(L"Button", FR_ID_DOWN, L"&Down", BS_AUTORADIOBUTTON, 138, 38, 35, 12),
        item(L"Button", IDOK, L"&Find Next", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 182, 5, 50, 14),
        item(L"Button", IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 182, 23, 50, 14),
    };
    return t;
}

// The replace dialog has no direction radio buttons. report therefore keeps whatever FR_DOWN value
// the structure was opened with.
DialogTemplate replaceTemplate() {
    DialogTemplate t;
    t.caption = L"Replace";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 230;
    t.cy = 94;
    t.pointSize = 8;
    t.faceName = L"MS Shell Dlg";
    t.items = {
        item(L"Static", kNoId, L"Fi&nd what:", SS_LEFT, 4, 9, 48, 8),
        item(L"Edit", FR_ID_FINDTEXT, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 54, 7, 114, 12),
        item(L"Static", kNoId, L"Re&place with:", SS_LEFT, 4, 26, 48, 8),
        item(L"Edit", FR_ID_REPLACETEXT, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 54, 24, 114, 12),
        item(L"Button", FR_ID_WHOLEWORD, L"Match &whole word only", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 46, 104, 12),
        item(L"Button", FR_ID_MATCHCASE, L"Match &case", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 62, 59, 12),
        item(L"Button", IDOK, L"&Find Next", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 174, 4, 50, 14),
        item(L"Button", FR_ID_REPLACE, L"&Replace", BS_PUSHBUTTON | WS_TABSTOP, 174, 21, 50, 14),
        item(L"Button", FR_ID_REPLACEALL, L"Replace &All", BS_PUSHBUTTON | WS_TABSTOP, 174, 38, 50, 14),
        item(L"Button", IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 174, 55, 50, 14),
    };
    return t;
}

// Null before WM_INITDIALOG has run and after Cancel has cleared it. findReplaceProc ignores every
// command in both cases.
FINDREPLACEW* structOf(HWND dialog) { return reinterpret_cast<FINDREPLACEW*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

// When both the hide flag and the disable flag are set, hiding wins. A control missing from the
// template is skipped.
void hideOrDisable(HWND dialog, int id, DWORD flags, DWORD hide, DWORD disable) {
    if (HWND control = GetDlgItem(dialog, id)) {
        if (flags & hide)
            ShowWindow(control, SW_HIDE);
        else if (flags & disable)
            EnableWindow(control, FALSE);
    }
}

// Searching for nothing makes no sense: the buttons that search stay grey
// while the search text is empty.
void enableSearchButtons(HWND dialog) {
    const HWND findText = GetDlgItem(dialog, FR_ID_FINDTEXT);
    const BOOL any = findText && GetWindowTextLengthW(findText) > 0 ? TRUE : FALSE;
    for (int id : {IDOK, FR_ID_REPLACE, FR_ID_REPLACEALL}) {
        if (HWND button = GetDlgItem(dialog, id))
            EnableWindow(button, any);
    }
}

bool searchTextEmpty(HWND dialog) { return GetWindowTextLengthW(GetDlgItem(dialog, FR_ID_FINDTEXT)) == 0; }

// The pointer must be stored before anything else, because the later steps read the dialog through
// structOf. Enabling the buttons last leaves them grey when the initial search text is empty.
void initialise(HWND dialog, FINDREPLACEW* fr) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fr));
    SetDlgItemTextW(dialog, FR_ID_FINDTEXT, fr->lpstrFindWhat);
    if (fr->lpstrReplaceWith)
        SetDlgItemTextW(dialog, FR_ID_REPLACETEXT, fr->lpstrReplaceWith);
    CheckDlgButton(dialog, FR_ID_WHOLEWORD, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, FR_ID_MATCHCASE, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, FR_ID_UP, FR_ID_DOWN, (fr->Flags & FR_DOWN) ? FR_ID_DOWN : FR_ID_UP);
    hideOrDisable(dialog, FR_ID_WHOLEWORD, fr->Flags, FR_HIDEWHOLEWORD, FR_NOWHOLEWORD);
    hideOrDisable(dialog, FR_ID_MATCHCASE, fr->Flags, FR_HIDEMATCHCASE, FR_NOMATCHCASE);
    hideOrDisable(dialog, FR_ID_UP, fr->Flags, FR_HIDEUPDOWN, FR_NOUPDOWN);
    hideOrDisable(dialog, FR_ID_DOWN, fr->Flags, FR_HIDEUPDOWN, FR_NOUPDOWN);
    enableSearchButtons(dialog);
}

// Takes the texts and boxes into the caller's structure, sets the one
// action flag and tells the owner.
void report(HWND dialog, FINDREPLACEW* fr, DWORD action) {
    // Looked up once, on the first report. It matches the id the owner gets by registering
    // FINDMSGSTRINGW, because ids are handed out by name.
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    if (fr->wFindWhatLen > 0)
        GetDlgItemTextW(dialog, FR_ID_FINDTEXT, fr->lpstrFindWhat, fr->wFindWhatLen);
    if (fr->lpstrReplaceWith && fr->wReplaceWithLen > 0 && GetDlgItem(dialog, FR_ID_REPLACETEXT))
        GetDlgItemTextW(dialog, FR_ID_REPLACETEXT, fr->lpstrReplaceWith, fr->wReplaceWithLen);
    // Only the action, box and direction bits are cleared, so the caller's other flags, such as
    // the hide and disable options, pass through unchanged.
    DWORD flags = fr->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_WHOLEWORD |
                                FR_MATCHCASE | FR_DOWN);
    if (IsDlgButtonChecked(dialog, FR_ID_WHOLEWORD) == BST_CHECKED)
        flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(dialog, FR_ID_MATCHCASE) == BST_CHECKED)
        flags |= FR_MATCHCASE;
    // The replace dialog shows no direction: it keeps the one it was opened
    // with.
    if (!GetDlgItem(dialog, FR_ID_UP) ? (fr->Flags & FR_DOWN) != 0
                                      : IsDlgButtonChecked(dialog, FR_ID_UP) != BST_CHECKED)
        flags |= FR_DOWN;
    // Exactly one action bit is set for each report. For example, Replace with Match case checked
    // on a dialog opened as FR_DOWN yields FR_DOWN | FR_MATCHCASE | FR_REPLACE.
    fr->Flags = flags | action;
    SendMessageW(fr->hwndOwner, message, 0, reinterpret_cast<LPARAM>(fr));
}

INT_PTR findReplaceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        initialise(dialog, reinterpret_cast<FINDREPLACEW*>(lParam));
        return TRUE;
    }
    FINDREPLACEW* fr = structOf(dialog);
    if (message != WM_COMMAND || !fr)
        return FALSE;
    // Returning FALSE leaves the message to the default dialog handling.
    switch (LOWORD(wParam)) {
    case FR_ID_FINDTEXT:
        if (HIWORD(wParam) == EN_CHANGE)
            enableSearchButtons(dialog);
        return FALSE;
    // Enter reaches the default button even while it is grey.
    case IDOK:
        if (!searchTextEmpty(dialog))
            report(dialog, fr, FR_FINDNEXT);
        return TRUE;
    case FR_ID_REPLACE:
        if (!searchTextEmpty(dialog))
            report(dialog, fr, FR_REPLACE);
        return TRUE;
    case FR_ID_REPLACEALL:
        if (!searchTextEmpty(dialog))
            report(dialog, fr, FR_REPLACEALL);
        return TRUE;
    // The owner is told before the window goes. Clearing the pointer first means any command
    // arriving during destruction finds no structure and is ignored.
    case IDCANCEL:
        report(dialog, fr, FR_DIALOGTERM);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
        DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// A zero length is rejected because the next line writes to index length - 1. That write
// terminates the text even when the caller's buffer is full.
HWND openDialog(FINDREPLACEW* fr, const DialogTemplate& t) {
    if (!fr || !fr->hwndOwner || !IsWindow(fr->hwndOwner) || !fr->lpstrFindWhat || fr->wFindWhatLen == 0)
        return nullptr;
    fr->lpstrFindWhat[fr->wFindWhatLen - 1] = 0;
    return platform::createDialog(t, fr->hwndOwner, findReplaceProc, reinterpret_cast<LPARAM>(fr));
}

} // namespace

HWND FindTextW(FINDREPLACEW* fr) { return openDialog(fr, findTemplate()); }

// The replace buffer gets the same checks and termination as the find buffer before openDialog
// checks everything else.
HWND ReplaceTextW(FINDREPLACEW* fr) {
    if (!fr || !fr->lpstrReplaceWith || fr->wReplaceWithLen == 0)
        return nullptr;
    fr->lpstrReplaceWith[fr->wReplaceWithLen - 1] = 0;
    return openDialog(fr, replaceTemplate());
}

// ---- the framework's object -----------------------------------------------------------

CFindReplaceDialog::CFindReplaceDialog() {
    // The structure points at this object's own buffers, so the texts stay valid for as long as
    // the dialog exists.
    m_fr.lpstrFindWhat = m_findWhat;
    m_fr.wFindWhatLen = kTextLength;
    m_fr.lpstrReplaceWith = m_replaceWith;
    m_fr.wReplaceWithLen = kTextLength;
}

BOOL CFindReplaceDialog::Create(BOOL findOnly, LPCWSTR findWhat, LPCWSTR replaceWith, DWORD flags, CWnd* parent) {
    // Only one dialog per object is allowed.
    if (m_hWnd)
        return FALSE;
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    if (!owner || !owner->GetSafeHwnd())
        return FALSE;
    m_fr.hwndOwner = owner->GetSafeHwnd();
    m_fr.Flags = flags;
    // GetNotifier reads this pointer back from the lParam of the registered message.
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
    // At most kTextLength - 1 characters are copied, so the last element keeps the zero from its
    // member initialiser and the text stays terminated.
    wcsncpy(m_findWhat, findWhat ? findWhat : L"", kTextLength - 1);
    wcsncpy(m_replaceWith, replaceWith ? replaceWith : L"", kTextLength - 1);
    HWND dialog = findOnly ? FindTextW(&m_fr) : ReplaceTextW(&m_fr);
    return dialog && SubclassWindow(dialog);
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
    const auto* fr = reinterpret_cast<const FINDREPLACEW*>(lParam);
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

// The object deletes itself when its window is destroyed, so it must have been made with new.
void CFindReplaceDialog::PostNcDestroy() { delete this; }
