#include "HelpApi.h"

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

} // namespace

BOOL WinHelpW(HWND caller, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
    report(caller, helpFile, command, data, false);
    return TRUE;
}

HWND HtmlHelpW(HWND caller, LPCWSTR helpFile, UINT command, DWORD_PTR data) {
    report(caller, helpFile, command, data, true);
    return nullptr;
}

namespace platform {

HelpObserver setHelpObserver(HelpObserver o) {
    return std::exchange(observer(), std::move(o));
}

} // namespace platform
