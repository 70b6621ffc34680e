/*
 * Sends every message box through one process-wide handler, kept in a state that is created on
 * first use and never destroyed. A mutex guards the handler and the AfxMessageBox caption.
 * setMessageBoxHandler swaps a handler in. showMessageBox copies it under the lock and calls it
 * outside the lock; without a handler it prints to standard error and answers with the default
 * button. The default button is found from the style's MB_DEFMASK bits, among the request's own
 * buttons or else the style's standard set.
 */
#include "MessageBox.h"

#include "CodePage.h"
#include "Resources.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <span>

namespace platform {
namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    // True only while a non-empty handler is installed as the standard dialog;
    // messageBoxHandlerReplaced reads it.
    bool standardDialog = false;
    std::wstring caption = L"Dravo";
};

// Function-local and never destroyed: boxes may be shown from static
// constructors and destructors.
MessageBoxState& state() {
    static MessageBoxState* const instance = new MessageBoxState;
    return *instance;
}

} // namespace

std::span<const int> messageBoxButtons(UINT style) {
    static constexpr std::array<int, 1> ok{IDOK};
    static constexpr std::array<int, 2> okCancel{IDOK, IDCANCEL};
    static constexpr std::array<int, 3> abortRetryIgnore{IDABORT, IDRETRY, IDIGNORE};
    static constexpr std::array<int, 3> yesNoCancel{IDYES, IDNO, IDCANCEL};
    static constexpr std::array<int, 2> yesNo{IDYES, IDNO};
    static constexpr std::array<int, 2> retryCancel{IDRETRY, IDCANCEL};
    static constexpr std::array<int, 3> cancelTryContinue{IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // Only the MB_TYPEMASK bits choose the set; MB_OK and any type not listed give the single OK
    // button.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return okCancel;
    case MB_ABORTRETRYIGNORE: return abortRetryIgnore;
    case MB_YESNOCANCEL: return yesNoCancel;
    case MB_YESNO: return yesNo;
    case MB_RETRYCANCEL: return retryCancel;
    case MB_CANCELTRYCONTINUE: return cancelTryContinue;
    default: return ok;
    }
}

namespace {

std::wstring appCaption() {
    std::lock_guard lock(state().mutex);
    return state().caption;
}

} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler, bool standardDialog) {
    std::lock_guard lock(state().mutex);
    // After the swap the parameter holds the previous handler, which is what gets returned.
    std::swap(state().handler, handler);
    // An empty handler is never marked standard, so restoring the fallback always clears the flag.
    state().standardDialog = standardDialog && state().handler;
    return handler;
}

bool messageBoxHandlerReplaced() {
    std::lock_guard lock(state().mutex);
    return state().handler && !state().standardDialog;
}

int showMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(state().mutex);
        // Calling a copy keeps the call valid even if another thread installs a new handler
        // meanwhile.
        handler = state().handler;
    }
    // Called unlocked: a handler may show another box.
    return handler ? handler(request) : answerOnStandardError(request);
}

int answerOnStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "%s: %s\n", wideToUtf8(request.caption).c_str(), wideToUtf8(request.text).c_str());
    return defaultMessageBoxAnswer(request);
}

int defaultMessageBoxAnswer(const MessageBoxRequest& request) {
    if (request.buttons.empty())
        return defaultMessageBoxAnswer(request.style);
    // The MB_DEFBUTTON bits shifted down by 8 give an index from 0. For example,
    // MB_YESNOCANCEL|MB_DEFBUTTON3 gives index 2, which answers IDCANCEL; MB_DEFBUTTON3 on
    // MB_YESNO is past the set and answers IDYES.
    const std::size_t index = (request.style & MB_DEFMASK) >> 8;
    return index < request.buttons.size() ? request.buttons[index] : request.buttons[0];
}

int defaultMessageBoxAnswer(UINT style) {
    const auto buttons = messageBoxButtons(style);
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

void setMessageBoxCaption(std::wstring caption) {
    std::lock_guard lock(state().mutex);
    state().caption = std::move(caption);
}

} // namespace platform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // A null caption is shown as "Error", as the system box does.
    return platform::showMessageBox({owner, text ? text : L"", caption ? caption : L"Error", type, 0, {}});
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId) {
    // The caption is the one set through setMessageBoxCaption, copied under the lock.
    return platform::showMessageBox({nullptr, text ? text : L"", platform::appCaption(), type, helpId, {}});
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    // The loaded string is a temporary that lives to the end of the full expression, so its
    // c_str() stays valid for the whole call.
    return AfxMessageBox(platform::loadResourceString(stringId).value_or(std::wstring()).c_str(), type, helpId);
}
