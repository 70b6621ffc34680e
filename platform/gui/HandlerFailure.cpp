#include "HandlerFailure.h"

#include "MessageBox.h"
#include "PaintApi.h"
#include "Win32.h"

#include <QString>

#include <exception>
#include <iostream>
#include <string>

namespace platform {
namespace {

bool g_reporting = false;

std::wstring failureText() {
    // Exception texts are UTF-8.
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).toStdWString();
    } catch (...) {
        return L"An unknown error.";
    }
}

} // namespace

void reportHandlerFailure(const MSG* msg) {
    // A paint that failed would come back at once with its update region.
    if (msg && msg->message == WM_PAINT && msg->hwnd)
        ValidateRect(msg->hwnd, nullptr);
    const std::wstring text = L"An error occurred and the last action was not completed:\r\n\r\n" + failureText();
    if (g_reporting) {
        std::wcerr << text << std::endl;
        return;
    }
    struct Reporting {
        Reporting() { g_reporting = true; }
        ~Reporting() { g_reporting = false; }
    } reporting;
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace platform
