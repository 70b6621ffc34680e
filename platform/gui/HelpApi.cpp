#include "HelpApi.h"

#include "MessageBox.h"
#include "Win32.h"

#include <utility>

namespace {

platform::HelpObserver& observer() {
    static platform::HelpObserver o;
    return o;
}

void report(HWND caller, LPCWSTR helpFile, UINT command, ULONG_PTR data, bool html) {
    if (observer())
        observer()(platform::HelpRequest{caller, helpFile ? helpFile : L"", command, data, html});
}

// Whether the command asks for help to be shown, rather than for the
// viewer to close or to be set up.
bool showsHelp(UINT command, bool html) {
    if (html)
        return command <= HH_DISPLAY_SEARCH || command == HH_HELP_CONTEXT;
    return command != HELP_QUIT && command != HELP_SETINDEX;
}

// A request for help must not end in silence: the user learns that there
// is none to show. The help file the program names is not shipped, and its
// name means nothing to the user.
void tellNoHelp() {
    AfxMessageBox(L"No help is installed.", MB_OK | MB_ICONINFORMATION);
}

} // namespace

BOOL WinHelpW(HWND caller, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
    report(caller, helpFile, command, data, false);
    if (!showsHelp(command, false))
        return TRUE;
    tellNoHelp();
    return FALSE;
}

HWND HtmlHelpW(HWND caller, LPCWSTR helpFile, UINT command, DWORD_PTR data) {
    report(caller, helpFile, command, data, true);
    if (showsHelp(command, true))
        tellNoHelp();
    return nullptr;
}

namespace platform {

HelpObserver setHelpObserver(HelpObserver o) {
    return std::exchange(observer(), std::move(o));
}

} // namespace platform
