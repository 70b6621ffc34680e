#include "HandlerFailure.h"

#include "MessageBox.h"
#include "PaintApi.h"
#include "Win32.h"

#include <QString>

#include <algorithm>
#include <deque>
#include <exception>
#include <string>

namespace platform {
namespace {

bool g_reporting = false;
// The failures waiting for the box that is up, and the text it shows.
std::deque<std::wstring> g_waiting;
std::wstring g_showing;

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
    std::wstring text = L"An error occurred and the last action was not completed:\r\n\r\n" + failureText();
    if (g_reporting) {
        if (text != g_showing && std::find(g_waiting.begin(), g_waiting.end(), text) == g_waiting.end())
            g_waiting.push_back(std::move(text));
        return;
    }
    struct Reporting {
        Reporting() { g_reporting = true; }
        ~Reporting() {
            g_reporting = false;
            g_showing.clear();
        }
    } reporting;
    for (;;) {
        g_showing = text;
        AfxMessageBox(g_showing.c_str(), MB_OK | MB_ICONERROR);
        if (g_waiting.empty())
            return;
        text = std::move(g_waiting.front());
        g_waiting.pop_front();
    }
}

} // namespace platform
