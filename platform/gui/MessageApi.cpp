/*
 * Gives the program Win32-style message calls built on the shared MessageQueue singleton. Posting,
 * sending, retrieving, translating and dispatching messages, timers and WH_GETMESSAGE hooks all
 * forward to that queue. WH_MSGFILTER hooks are kept here instead, in their own list with the
 * newest first. A message usually goes PostMessageW, then the queue, then GetMessageW or
 * PeekMessageW, then TranslateMessage, which posts character messages for key-downs, and last
 * DispatchMessageW, which calls a timer procedure or SendMessageW.
 */
#include "MessageApi.h"

#include "Win32.h"
#include "HandlerFailure.h"
#include "InputApi.h"
#include "MessageQueue.h"
#include "WindowApi.h"
#include "WindowInternals.h"

#include <QCoreApplication>
#include <QThread>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using platform::MessageQueue;

namespace {

// The id of whichever thread calls this first is kept for the life of the process, so that first
// call must come from the user-interface thread.
DWORD uiThreadId() {
    static const DWORD id = GetCurrentThreadId();
    return id;
}

// The character a key gives when Qt did not tell (messages made by the
// program rather than typed): the keys whose character does not depend on
// the keyboard layout.
std::wstring fallbackKeyText(UINT vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    // With Control a letter gives its control character, so 'C' gives 3. Otherwise it is upper
    // case when exactly one of Shift and Caps Lock is on, so 'A' with both on gives 'a'.
    if (vk >= 'A' && vk <= 'Z') {
        if (control)
            return std::wstring(1, static_cast<wchar_t>(vk - 'A' + 1));
        return std::wstring(1, static_cast<wchar_t>(shift != capsLock ? vk : vk - 'A' + 'a'));
    }
    // Shifted digits depend on the layout and give nothing here. Keypad digits give their digit
    // whatever the modifiers.
    if (vk >= '0' && vk <= '9' && !shift && !control)
        return std::wstring(1, static_cast<wchar_t>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return std::wstring(1, static_cast<wchar_t>('0' + vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return L" ";
    case VK_RETURN:
        return L"\r";
    case VK_BACK:
        return L"\b";
    case VK_TAB:
        return control ? L"" : L"\t";
    case VK_ESCAPE:
        return L"\x1b";
    default:
        // Any other key gives an empty string, and TranslateMessage then posts nothing.
        return L"";
    }
}

} // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::sendToWindow(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // From another thread the handle is checked when the message is taken
    // from the queue, since the window table belongs to the user-interface
    // thread.
    const bool uiThread = !QCoreApplication::instance() ||
                          QThread::currentThread() == QCoreApplication::instance()->thread();
    // A null handle posts a thread message and is not checked. When no application object exists,
    // the caller counts as the user-interface thread.
    if (hwnd && uiThread && !IsWindow(hwnd))
        return FALSE;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return MessageQueue::instance().post(msg) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    MessageQueue::instance().postQuit(exitCode);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg)
        return -1;
    // The handle -1 passes this check although it is not a window. A failure returns -1, which as
    // a BOOL is nonzero, so callers must compare with -1.
    if (hwnd && !IsWindow(hwnd) && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return -1;
    MessageQueue::instance().retrieve(*msg, hwnd, filterMin, filterMax, true, true);
    // FALSE only for WM_QUIT.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg)
        return FALSE;
    // Only the PM_REMOVE bit of removeFlags is read, and unlike GetMessageW the handle is not
    // checked and the last argument is false.
    return MessageQueue::instance().retrieve(*msg, hwnd, filterMin, filterMax,
                                             (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    std::wstring text;
    // Text the queue recorded for this key-down wins; the layout-free fallback is used only when
    // the queue has none.
    if (!MessageQueue::instance().keyDownText(*msg, text))
        text = fallbackKeyText(static_cast<UINT>(msg->wParam));
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::vector<MSG> chars;
    // Each character is a copy of the key message with only message and wParam changed, so lParam
    // keeps the key's repeat count and flags. For example, a WM_SYSKEYDOWN that yields "ab" posts
    // two WM_SYSCHAR messages.
    for (wchar_t c : text) {
        MSG ch = *msg;
        ch.message = charMessage;
        ch.wParam = static_cast<WPARAM>(c);
        chars.push_back(ch);
    }
    if (!chars.empty())
        MessageQueue::instance().postCharacters(chars);
    // TRUE for any key-down, even when no character was posted.
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg)
        return 0;
    // Every loop dispatches here, so a handler's exception ends its message
    // only, at whatever depth of modal loops it was thrown.
    try {
        // A timer message whose lParam holds a procedure goes to that procedure, with the message
        // clock as its time, and never reaches the window.
        if (msg->message == WM_TIMER && msg->lParam) {
            auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
            platform::MessageQueue::ProcedureScope scope;
            proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(platform::messageClock()));
            return 0;
        }
        // Thread messages without a window end here with result 0.
        if (!msg->hwnd)
            return 0;
        return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    } catch (...) {
        platform::reportHandlerFailure(msg);
        return 0;
    }
}

BOOL WaitMessage() {
    MessageQueue::instance().waitMessage();
    return TRUE;
}

DWORD GetMessageTime() {
    return MessageQueue::instance().messageTime();
}

DWORD GetMessagePos() {
    const POINT pt = MessageQueue::instance().messagePos();
    // Each coordinate is cut to 16 bits, so x = -1 and y = 20 give 0x0014FFFF.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return MessageQueue::instance().setTimer(hwnd, id, elapse, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    return MessageQueue::instance().killTimer(hwnd, id) ? TRUE : FALSE;
}

namespace {

struct FilterHook {
    HHOOK handle;
    HOOKPROC proc;
};

// WH_MSGFILTER hooks, the newest first. Their handles carry a tag of their
// own so that they are never taken for the queue's hooks.
std::vector<FilterHook>& filterHooks() {
    static std::vector<FilterHook> hooks;
    return hooks;
}

// The tag fills the top 16 bits of the handle, and isFilterHook compares only those bits.
constexpr std::uintptr_t kFilterHookTag = 0x4D46ull << 48;

bool isFilterHook(HHOOK hook) {
    return (reinterpret_cast<std::uintptr_t>(hook) >> 48) == (kFilterHookTag >> 48);
}

} // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    // Only message hooks of the user-interface thread exist here.
    if (!proc || (threadId != 0 && threadId != uiThreadId()))
        return nullptr;
    if (idHook == WH_MSGFILTER) {
        static std::uintptr_t next = 1;
        const HHOOK handle = reinterpret_cast<HHOOK>(kFilterHookTag | next++);
        // Inserting at the front keeps the newest hook first, and CallMsgFilterW and
        // CallNextHookEx depend on that order.
        filterHooks().insert(filterHooks().begin(), FilterHook{handle, proc});
        return handle;
    }
    // Hook kinds other than WH_MSGFILTER and WH_GETMESSAGE get null.
    if (idHook != WH_GETMESSAGE)
        return nullptr;
    return MessageQueue::instance().setGetMessageHook(proc);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (isFilterHook(hook)) {
        auto& hooks = filterHooks();
        const auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const FilterHook& h) { return h.handle == hook; });
        if (it == hooks.end())
            return FALSE;
        hooks.erase(it);
        return TRUE;
    }
    return MessageQueue::instance().unhook(hook) ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    if (isFilterHook(hook)) {
        // The loop works on a copy, so a hook procedure that hooks or unhooks during the call
        // leaves this search intact.
        const auto hooks = filterHooks();
        auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const FilterHook& h) { return h.handle == hook; });
        // An unknown handle, or the oldest hook, ends the chain with 0.
        if (it == hooks.end() || ++it == hooks.end())
            return 0;
        return it->proc(code, wParam, lParam);
    }
    return MessageQueue::instance().callNextHook(hook, code, wParam, lParam);
}

BOOL CallMsgFilterW(LPMSG msg, int code) {
    if (!msg || filterHooks().empty())
        return FALSE;
    const HOOKPROC first = filterHooks().front().proc;
    // Only the newest hook is called, with wParam 0 and the MSG in lParam. Older hooks run only if
    // it calls CallNextHookEx.
    return first(code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

DWORD GetCurrentThreadId() {
    // The Linux thread id from gettid, the same kind of value that uiThreadId keeps.
    return static_cast<DWORD>(gettid());
}
