// The compression options dialog: the offered codecs in a list, the current
// choice selected, OK (or a double click) takes the selected one.

#include "AviCompressors.h"

#include "DialogApi.h"
#include "MessageApi.h"
#include "WindowApi.h"

#include <QApplication>
#include <QThread>

namespace platform {

namespace {

// The list box's control id; the list is the only control addressed by id here besides OK and
// Cancel.
constexpr int kListId = 100;

// Passed to the dialog as the init parameter and kept in DWLP_USER. It lives on
// runCompressionDialog's stack for as long as the modal loop runs.
struct Choice {
    const std::vector<AviCompressor>* offered;
    AVICOMPRESSOPTIONS* options;
};

DialogTemplate dialogTemplate() {
    DialogTemplate t;
    t.caption = L"Video Compression";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 260;
    t.cy = 130;
    t.pointSize = 8;
    t.faceName = L"MS Shell Dlg";
    t.items.push_back({L"Static", static_cast<UINT>(-1), L"&Compressor:", WS_VISIBLE | SS_LEFT, 0, 7, 7, 190, 8});
    t.items.push_back({L"ListBox", kListId, L"",
                       WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 7, 18, 190, 105});
    t.items.push_back({L"Button", IDOK, L"OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 203, 18, 50,
                       14});
    t.items.push_back({L"Button", IDCANCEL, L"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 203, 36, 50, 14});
    return t;
}

// Strings are added in offered order, so a list index is an index into offered. The entry whose
// handler matches the current fccHandler is selected; if none matches, the first is; if several
// match, the last.
void fillList(HWND dialog, const Choice& choice) {
    int selected = 0;
    const auto& offered = *choice.offered;
    for (size_t i = 0; i < offered.size(); ++i) {
        SendDlgItemMessageW(dialog, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(offered[i].description.c_str()));
        if (offered[i].handler == choice.options->fccHandler)
            selected = static_cast<int>(i);
    }
    SendDlgItemMessageW(dialog, kListId, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void takeSelection(HWND dialog, const Choice& choice) {
    const auto index = SendDlgItemMessageW(dialog, kListId, LB_GETCURSEL, 0, 0);
    // No selection gives a negative index, and the dialog then stays open.
    if (index < 0 || static_cast<size_t>(index) >= choice.offered->size())
        return;
    choice.options->fccHandler = (*choice.offered)[static_cast<size_t>(index)].handler;
    EndDialog(dialog, IDOK);
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Stored before fillList so that later WM_COMMAND messages find the choice.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        fillList(dialog, *reinterpret_cast<Choice*>(lParam));
        centerOnOwner(dialog);
        return TRUE;
    case WM_COMMAND: {
        const auto* choice = reinterpret_cast<Choice*>(GetWindowLongPtrW(dialog, DWLP_USER));
        const int id = LOWORD(wParam);
        // OK and a double click on a list entry both take the selection; only fccHandler is
        // written.
        if (id == IDOK || (id == kListId && HIWORD(wParam) == LBN_DBLCLK))
            takeSelection(dialog, *choice);
        else if (id == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

bool runCompressionDialog(HWND owner, const std::vector<AviCompressor>& offered, AVICOMPRESSOPTIONS& options) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The dialog needs a widget application and its thread to run modally; elsewhere this behaves
    // as Cancel.
    if (!app || QThread::currentThread() != app->thread())
        return false;
    Choice choice{&offered, &options};
    HWND realOwner = modalOwner(owner);
    HWND dialog = createDialog(dialogTemplate(), realOwner, dialogProc, reinterpret_cast<LPARAM>(&choice));
    if (!dialog)
        return false;
    const INT_PTR answer = runModalDialog(dialog, realOwner);
    DestroyWindow(dialog);
    return answer == IDOK;
}

} // namespace platform
