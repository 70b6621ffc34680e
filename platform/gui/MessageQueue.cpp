#include "MessageQueue.h"

#include "Win32.h"
#include "IdleSign.h"
#include "InputApi.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "Time.h"
#include "WindowApi.h"
#include "WindowInternals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace platform {
namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr UINT kMinimumTimer = 10;

bool inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matchesWindow(HWND target, HWND filter) {
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return target == nullptr;
    return target == filter || IsChild(filter, target);
}

} // namespace

qint64 messageClock() { return static_cast<qint64>(GetTickCount64()); }

MessageQueue& MessageQueue::instance() {
    static MessageQueue queue;
    return queue;
}

MessageQueue::MessageQueue() {
    // The queue lives on the user-interface thread even if a worker posts
    // the first message.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    m_wakeTimer = new QTimer(this);
    m_wakeTimer->setSingleShot(true);
    QObject::connect(m_wakeTimer, &QTimer::timeout, this, [this] {
        if (!ownPumpWaits())
            drain();
    });
}

MessageQueue::ProcedureScope::ProcedureScope() : saved(instance().m_inOwnWait) {
    instance().m_inOwnWait = false;
    ++instance().m_procedureCalls;
}

MessageQueue::ProcedureScope::~ProcedureScope() {
    instance().m_inOwnWait = saved;
}

bool MessageQueue::post(const MSG& msg) {
    postInput(msg);
    return true;
}

void MessageQueue::postInput(const MSG& msg, std::wstring text, int modifiers) {
    append(Posted{msg, std::move(text), false, modifiers, {}, false});
}

void MessageQueue::postKey(const MSG& msg, std::wstring text, int modifiers) {
    Posted posted{msg, std::move(text), true, modifiers, {}, false};
    posted.msg.hwnd = nullptr;
    append(std::move(posted));
}

void MessageQueue::append(Posted posted) {
    posted.msg.time = static_cast<DWORD>(messageClock());
    // The cursor belongs to the user-interface thread's state.
    const bool uiThread = QThread::currentThread() == thread();
    if (uiThread)
        GetCursorPos(&posted.msg.pt);
    {
        std::lock_guard lock(m_mutex);
        // What input posts while it is routed takes its place.
        auto at = m_posted.end();
        if (uiThread && m_routingDepth > 0) {
            const auto routing = std::find_if(m_posted.rbegin(), m_posted.rend(),
                                              [](const Posted& p) { return p.routing; });
            if (routing != m_posted.rend())
                at = std::prev(routing.base());
        }
        m_posted.insert(at, std::move(posted));
    }
    wake();
}

namespace {

bool isMouseButton(UINT m) {
    return (m >= WM_LBUTTONDOWN && m <= WM_XBUTTONDBLCLK && m != WM_MOUSEWHEEL) ||
           (m >= WM_NCLBUTTONDOWN && m <= WM_NCLBUTTONDOWN + (WM_XBUTTONDBLCLK - WM_LBUTTONDOWN));
}

} // namespace

void MessageQueue::routeInTurn(std::function<void()> route) {
    bool later = false;
    {
        std::lock_guard lock(m_mutex);
        later = std::any_of(m_posted.begin(), m_posted.end(),
                            [](const Posted& p) { return p.unrouted() || isMouseButton(p.msg.message); });
    }
    if (!later) {
        route();
        return;
    }
    Posted posted;
    posted.msg = MSG{};
    posted.route = std::move(route);
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(posted));
    }
    wake();
}

void MessageQueue::routeDueInput() {
    if (QThread::currentThread() != thread())
        return;
    for (;;) {
        std::function<void()> route;
        {
            std::lock_guard lock(m_mutex);
            for (Posted& p : m_posted) {
                if (p.routing)
                    continue;  // an outer call routes it
                if (p.route) {
                    route = std::move(p.route);
                    p.route = nullptr;
                    p.routing = true;
                    break;
                }
                if (isMouseButton(p.msg.message))
                    return;
            }
        }
        if (!route)
            return;
        ++m_routingDepth;
        route();
        --m_routingDepth;
        std::lock_guard lock(m_mutex);
        // The innermost input being routed is the last one marked.
        const auto done = std::find_if(m_posted.rbegin(), m_posted.rend(), [](const Posted& p) { return p.routing; });
        if (done != m_posted.rend())
            m_posted.erase(std::prev(done.base()));
    }
}

void MessageQueue::postCharacters(const std::vector<MSG>& chars) {
    {
        std::lock_guard lock(m_mutex);
        for (auto it = chars.rbegin(); it != chars.rend(); ++it)
            m_posted.push_front(Posted{*it, {}, false, -1, {}, false});
    }
    wake();
}

void MessageQueue::postQuit(int exitCode) {
    {
        std::lock_guard lock(m_mutex);
        m_quitPending = true;
        m_quitCode = exitCode;
    }
    wake();
}

void MessageQueue::wake() {
    if (!QCoreApplication::instance())
        return;  // nothing waits without an event loop
    {
        std::lock_guard lock(m_mutex);
        if (m_drainRequested)
            return;
        m_drainRequested = true;
    }
    // Posting an event wakes a blocked event loop from any thread, and lets
    // the queue deliver its messages itself when a Qt loop that is not one
    // of ours (a modal Qt dialog) is running.
    QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

bool MessageQueue::event(QEvent* e) {
    if (e->type() != kDrainEvent)
        return QObject::event(e);
    {
        std::lock_guard lock(m_mutex);
        m_drainRequested = false;
    }
    if (!ownPumpWaits())
        drain();
    return true;
}

bool MessageQueue::ownPumpWaits() const {
    // A Qt loop entered from inside our wait (a Qt widget's context menu or
    // message box) runs one level deeper: nothing of ours looks at the queue
    // until it ends, so the queue delivers itself meanwhile.
    return m_inOwnWait && QThread::currentThread()->loopLevel() == m_ownWaitLevel;
}

void MessageQueue::drain() {
    MSG msg;
    while (retrieve(msg, nullptr, 0, 0, true, false, false)) {
        if (msg.message == WM_QUIT) {
            // Ours to end: leave it for the pump that owns the loop.
            postQuit(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    armWakeTimer();
}

bool MessageQueue::takePosted(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, int* modifiers) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_posted.begin(); it != m_posted.end();) {
        if (it->unrouted()) {
            ++it;  // input not routed yet: nothing to take
            continue;
        }
        if (it->toFocus) {
            // Windows addresses keys when the program reads them: the
            // window that has the focus by then, after every message
            // before the key (a click, a Tab) has moved it.
            it->msg.hwnd = keyboardTarget();
            if (!it->msg.hwnd) {
                it = m_posted.erase(it);
                continue;
            }
        }
        if (it->msg.hwnd && !IsWindow(it->msg.hwnd)) {
            it = m_posted.erase(it);
            continue;
        }
        if (matchesWindow(it->msg.hwnd, hwnd) && inRange(it->msg.message, first, last)) {
            msg = it->msg;
            if (modifiers)
                *modifiers = it->modifiers;
            if (remove) {
                if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                    m_lastKeyDown = msg;
                    m_lastKeyText = it->text;
                }
                m_posted.erase(it);
            }
            return true;
        }
        ++it;
    }
    if (m_quitPending && !hwnd && inRange(WM_QUIT, first, last)) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(m_quitCode);
        msg.time = static_cast<DWORD>(messageClock());
        if (remove)
            m_quitPending = false;
        return true;
    }
    return false;
}

bool MessageQueue::takePaint(MSG& msg, HWND hwnd, UINT first, UINT last) {
    if (!inRange(WM_PAINT, first, last))
        return false;
    const HWND target = nextWindowToPaint(hwnd);
    if (!target)
        return false;
    msg = MSG{};
    msg.hwnd = target;
    msg.message = WM_PAINT;
    msg.time = static_cast<DWORD>(messageClock());
    return true;
}

bool MessageQueue::takeTimer(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove) {
    if (!inRange(WM_TIMER, first, last))
        return false;
    const qint64 now = messageClock();
    for (Timer& t : m_timers) {
        if (t.due > now || !matchesWindow(t.hwnd, hwnd))
            continue;
        if (t.hwnd && !IsWindow(t.hwnd))
            continue;
        msg = MSG{};
        msg.hwnd = t.hwnd;
        msg.message = WM_TIMER;
        msg.wParam = t.id;
        msg.lParam = reinterpret_cast<LPARAM>(t.proc);
        msg.time = static_cast<DWORD>(now);
        // One WM_TIMER however many periods went by, as in Windows.
        if (remove)
            t.due = now + t.elapse;
        return true;
    }
    return false;
}

void MessageQueue::runHooks(MSG& msg, bool remove) {
    if (m_hooks.empty())
        return;
    m_hooks.front().proc(HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&msg));
}

bool MessageQueue::retrieve(MSG& msg, HWND hwnd, UINT first, UINT last, bool remove, bool wait,
                            bool pumpQt) {
    for (;;) {
        if (pumpQt)
            processQtEvents(false);
        fireHoverIfDue();
        routeDueInput();
        int modifiers = -1;
        const bool found = takePosted(msg, hwnd, first, last, remove, &modifiers) ||
                           takePaint(msg, hwnd, first, last) ||
                           takeTimer(msg, hwnd, first, last, remove);
        if (found) {
            m_lastTime = msg.time;
            m_lastPos = msg.pt;
            if (remove) {
                noteRetrievedMessage(msg, modifiers);
                noteQueueWork();
            }
            runHooks(msg, remove);
            armWakeTimer();
            return true;
        }
        if (!wait || !pumpQt)
            return false;
        processQtEvents(true);
    }
}

bool MessageQueue::hasAnything() {
    {
        std::lock_guard lock(m_mutex);
        if (std::any_of(m_posted.begin(), m_posted.end(), [](const Posted& p) { return p.unrouted(); }))
            return true;
    }
    MSG msg;
    return takePosted(msg, nullptr, 0, 0, false) || takePaint(msg, nullptr, 0, 0) ||
           takeTimer(msg, nullptr, 0, 0, false);
}

void MessageQueue::waitMessage() {
    // WaitMessage returns at once when something arrived since the queue
    // was last looked at; here: whenever something can be retrieved. It
    // returns too once Qt's events have called a window procedure, as
    // Windows' returns once the thread has handled messages sent to it: a
    // Qt widget's signal (a button's click) sends its notification without
    // posting anything, and the loop that waits must look again at what it
    // waits for (a box ended by that click).
    const unsigned calls = m_procedureCalls;
    processQtEvents(false);
    routeDueInput();
    while (!hasAnything() && m_procedureCalls == calls) {
        if (!QCoreApplication::instance())
            return;
        processQtEvents(true);
        fireHoverIfDue();
        routeDueInput();
    }
}

void MessageQueue::armWakeTimer() {
    if (!QCoreApplication::instance())
        return;
    qint64 due = nextHoverDue();
    for (const Timer& t : m_timers)
        due = due < 0 ? t.due : std::min(due, t.due);
    if (due < 0) {
        m_wakeTimer->stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(due - messageClock(), 0, INT_MAX);
    m_wakeTimer->start(static_cast<int>(wait));
}

int MessageQueue::eventLevel() const {
    return m_qtPasses + QThread::currentThread()->loopLevel();
}

void MessageQueue::processQtEvents(bool wait) {
    if (!QCoreApplication::instance())
        return;
    const bool saved = m_inOwnWait;
    const int savedLevel = m_ownWaitLevel;
    m_inOwnWait = true;
    m_ownWaitLevel = QThread::currentThread()->loopLevel();
    ++m_qtPasses;
    if (wait) {
        armWakeTimer();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    --m_qtPasses;
    m_inOwnWait = saved;
    m_ownWaitLevel = savedLevel;
}

UINT_PTR MessageQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !IsWindow(hwnd))
        return 0;
    elapse = std::clamp<UINT>(elapse, kMinimumTimer, 0x7FFFFFFF);
    if (!hwnd) {
        // Thread timers get a fresh id unless an existing one is replaced.
        auto existing = std::find_if(m_timers.begin(), m_timers.end(),
                                     [&](const Timer& t) { return !t.hwnd && t.id == id; });
        if (existing == m_timers.end())
            id = 0x7FFF0000 + m_nextTimerId++;
    }
    const qint64 due = messageClock() + elapse;
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != m_timers.end())
        *it = Timer{hwnd, id, elapse, proc, due};
    else
        m_timers.push_back(Timer{hwnd, id, elapse, proc, due});
    armWakeTimer();
    return hwnd ? (id ? id : 1) : id;
}

bool MessageQueue::killTimer(HWND hwnd, UINT_PTR id) {
    const auto removed = std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    armWakeTimer();
    return removed > 0;
}

void MessageQueue::forgetWindow(HWND hwnd) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::lock_guard lock(m_mutex);
    std::erase_if(m_posted, [&](const Posted& p) { return p.msg.hwnd == hwnd; });
}

bool MessageQueue::keyDownText(const MSG& msg, std::wstring& text) const {
    if (msg.hwnd != m_lastKeyDown.hwnd || msg.message != m_lastKeyDown.message ||
        msg.wParam != m_lastKeyDown.wParam || msg.lParam != m_lastKeyDown.lParam ||
        msg.time != m_lastKeyDown.time)
        return false;
    text = m_lastKeyText;
    return true;
}

HHOOK MessageQueue::setGetMessageHook(HOOKPROC proc) {
    if (!proc)
        return nullptr;
    const HHOOK handle = reinterpret_cast<HHOOK>((std::uintptr_t{0x48} << 48) | m_nextHook++);
    // The newest hook is called first.
    m_hooks.insert(m_hooks.begin(), Hook{handle, proc});
    return handle;
}

bool MessageQueue::unhook(HHOOK hook) {
    return std::erase_if(m_hooks, [&](const Hook& h) { return h.handle == hook; }) > 0;
}

LRESULT MessageQueue::callNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    auto it = std::find_if(m_hooks.begin(), m_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == m_hooks.end() || ++it == m_hooks.end())
        return 0;
    return it->proc(code, wParam, lParam);
}

} // namespace platform
