#pragma once
// The help viewers. No help file is shipped and there is no viewer for
// one, so a request that would show help opens nothing: it tells the user
// that no help is installed, as the system does when a help file is
// missing. Every request is also passed to an observer, which tests
// install to see where a request went.

#include "WinTypes.h"

#include <functional>
#include <string>

BOOL WinHelpW(HWND caller, LPCWSTR helpFile, UINT command, ULONG_PTR data);
HWND HtmlHelpW(HWND caller, LPCWSTR helpFile, UINT command, DWORD_PTR data);

namespace platform {

struct HelpRequest {
    HWND caller = nullptr;
    std::wstring helpFile;
    UINT command = 0;
    ULONG_PTR data = 0;
    bool html = false;
};

using HelpObserver = std::function<void(const HelpRequest&)>;
// Returns the previous observer.
HelpObserver setHelpObserver(HelpObserver observer);

} // namespace platform
