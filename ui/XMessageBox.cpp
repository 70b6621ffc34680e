/*
 * Shows the program's message box: it finds an owner, gives system-modal errors to the platform's
 * own box, returns a remembered answer without showing anything, clamps the timers, then either
 * passes the built box to a replacement handler or beeps and runs its modal loop.
 */
#include "XMessageBox.h"

#include "CXDialogTemplate.h"
#include "InputApi.h"
#include "MessageBox.h"
#include "RememberedAnswers.h"
#include "Resources.h"
#include "Win32.h"
#include "WindowApi.h"

namespace {

// A string id made with MAKEINTRESOURCEW is loaded from resources; a missing resource and null
// text both give an empty string.
std::wstring resolvedText(LPCWSTR text) {
    if (text && IS_INTRESOURCE(text))
        return platform::loadResourceString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text))).value_or(L"");
    return text ? text : L"";
}

} // namespace

int XMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, const XMessageBoxParams* params) {
    if (!owner) {
        // Can stay null when no window of the thread is active.
        owner = GetActiveWindow();
        if (owner)
            owner = GetLastActivePopup(owner);
    }
    // A system-modal error is the platform's own box.
    if ((style & MB_ICONMASK) == MB_ICONHAND && (style & MB_SYSTEMMODAL))
        return MessageBoxW(owner, resolvedText(text).c_str(), caption ? resolvedText(caption).c_str() : nullptr,
                           style);

    // A copy, so the clamps below never change the caller's record; without params the initial
    // values apply.
    XMessageBoxParams options;
    if (params)
        options = *params;
    if ((style & XMB_CHECK_MASK) && options.valueName && *options.valueName) {
        const DWORD remembered = readRememberedAnswer(options.registrySubKey, options.valueName, options.valueNumber);
        // Only a stored value carrying a check-box bit counts as an answer; anything else shows
        // the box.
        if (remembered & XMB_CHECK_MASK)
            return static_cast<int>(remembered);
    }
    if (options.countdownSeconds >= 1000)
        options.countdownSeconds = 10;
    if (options.disableSeconds >= 1000)
        options.disableSeconds = 10;

    CXDialogTemplate box(owner, text, caption, style, options);
    // A test's capture or the program's own handler sees the box and
    // answers it; the layer's standard box gives way to this one.
    if (platform::messageBoxHandlerReplaced())
        return box.passToHandler();
    if (!(style & XMB_NO_SOUND))
        MessageBeep(style & MB_ICONMASK);
    return box.display();
}
