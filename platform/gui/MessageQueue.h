#pragma once
// The message queue of the user-interface thread, run on Qt's event loop.
//
// Posted messages (input included) wait in one FIFO; mouse input that comes
// while a click waits there is routed when its turn comes. When none matches a
// request, a window with a non-empty update region gives WM_PAINT, and only
// then a due timer gives WM_TIMER, as Windows orders them. Waiting runs Qt's
// event loop, which turns widget events into posted messages; a nested pump
// (a modal loop inside a handler) is simply another caller of retrieve().

#include "WinUserTypes.h"

#include <QObject>

#include <deque>
#include <functional>
#include <string>
#include <mutex>
#include <vector>

class QTimer;

namespace platform {

class MessageQueue : public QObject {
public:
    static MessageQueue& instance();

    // Thread-safe: a worker thread may post to the user-interface thread.
    bool post(const MSG& msg);
    // Input from Qt: a key-down carries the text its key produces, which
    // TranslateMessage turns into WM_CHAR. modifiers: the modifier keys held
    // with the input (InputTranslation.h's ModifierKeys), which the key
    // state takes when the message is retrieved; -1 for a message that is
    // no input.
    void postInput(const MSG& msg, std::wstring text = {}, int modifiers = -1);
    // A key message (its hwnd is ignored): it goes to the window that has
    // the focus when it is taken from the queue, so that keys typed ahead
    // of a click or a Tab that moves the focus follow the focus.
    void postKey(const MSG& msg, std::wstring text, int modifiers);
    // Characters made by TranslateMessage come before anything queued
    // after their key, as in Windows.
    void postCharacters(const std::vector<MSG>& chars);
    void postQuit(int exitCode);
    // Makes a waiting pump look at the queue again (new paint, new timer).
    void wake();

    // One retrieval as GetMessage (wait) or PeekMessage (no wait). Returns
    // false when nothing matched (PeekMessage) ; a WM_QUIT is returned like
    // any other message.
    bool retrieve(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, bool wait,
                  bool pumpQt = true);
    // Blocks until a message of any kind can be retrieved, or until a
    // window procedure ran while it waited.
    void waitMessage();
    // Whether a message of any kind can be retrieved now.
    bool hasAnything();
    // Routes mouse input (route posts its messages) now, or in its turn
    // when a mouse button message (down, up or double click, in the client
    // area or not) or input still to be routed is queued: handling a click
    // may change where the next input goes (a tab showing its page, a
    // capture ended). Input routed in its turn is routed once every button
    // message before it has been handled (retrieve looks each time), and
    // the messages it posts take its place in the queue.
    void routeInTurn(std::function<void()> route);

    UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool killTimer(HWND hwnd, UINT_PTR id);
    // Drops every timer and posted message of a window being destroyed.
    void forgetWindow(HWND hwnd);

    HHOOK setGetMessageHook(HOOKPROC proc);
    bool unhook(HHOOK hook);
    LRESULT callNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

    // How deeply Qt's events are being handled: each wait of ours that runs
    // them and each Qt loop adds one. A replay of input to a Qt widget holds
    // at its own level only; what a loop inside the replayed event's handling
    // delivers (a message box opened by a replayed click) is new input.
    int eventLevel() const;
    // The levels at which input is being replayed to Qt widgets, the
    // innermost last: a filter lets Qt's events through to the widget's own
    // handling only while here() (at the innermost replay's own level).
    class ReplayLevels {
    public:
        void enter() { m_levels.push_back(instance().eventLevel()); }
        void leave() { m_levels.pop_back(); }
        bool here() const { return !m_levels.empty() && m_levels.back() == instance().eventLevel(); }

    private:
        std::vector<int> m_levels;
    };

    // While a window procedure runs, Qt loops (a modal Qt dialog) may run
    // inside it; posted messages are then dispatched by the queue itself.
    // Each call is counted, so that a wait sees that work was done.
    struct ProcedureScope {
        ProcedureScope();
        ~ProcedureScope();
        bool saved;
    };

    DWORD messageTime() const { return m_lastTime; }
    POINT messagePos() const { return m_lastPos; }
    // The text of the key-down last removed from the queue, when msg is it.
    bool keyDownText(const MSG& msg, std::wstring& text) const;

protected:
    bool event(QEvent* e) override;

private:
    MessageQueue();
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC proc;
        qint64 due;
    };
    struct Posted {
        MSG msg;
        std::wstring text;
        bool toFocus = false;  // a key, addressed when taken
        int modifiers = -1;
        std::function<void()> route;  // input routed when its turn comes
        bool routing = false;         // input being routed now
        bool unrouted() const { return route || routing; }
    };
    struct Hook {
        HHOOK handle;
        HOOKPROC proc;
    };

    void append(Posted posted);
    // Routes the queued input that no button message waits before.
    void routeDueInput();
    // modifiers: set to the modifier keys held with the message taken (-1
    // when it is no input or none was taken).
    bool takePosted(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, int* modifiers = nullptr);
    bool takePaint(MSG& msg, HWND hwnd, UINT first, UINT last);
    bool takeTimer(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove);
    void runHooks(MSG& msg, bool remove);
    void processQtEvents(bool wait);
    // Whether a pump of ours runs Qt's events at this very loop level, and
    // so looks at the queue itself once they are handled.
    bool ownPumpWaits() const;
    void armWakeTimer();
    void drain();

    std::mutex m_mutex;
    std::deque<Posted> m_posted;
    int m_routingDepth = 0;  // input being routed (user-interface thread)
    MSG m_lastKeyDown{};
    std::wstring m_lastKeyText;
    bool m_quitPending = false;
    int m_quitCode = 0;
    bool m_drainRequested = false;

    std::vector<Timer> m_timers;
    UINT_PTR m_nextTimerId = 1;
    std::vector<Hook> m_hooks;
    std::uintptr_t m_nextHook = 1;

    bool m_inOwnWait = false;
    int m_ownWaitLevel = 0;
    int m_qtPasses = 0;
    unsigned m_procedureCalls = 0;
    QTimer* m_wakeTimer = nullptr;
    DWORD m_lastTime = 0;
    POINT m_lastPos{};
};

// Milliseconds of the message clock (GetMessageTime, WM_TIMER, timers and
// the hover time): the tick count, so a test's ManualClock drives them.
qint64 messageClock();

} // namespace platform
