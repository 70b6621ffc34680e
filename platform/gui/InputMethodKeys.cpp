#include "InputMethodKeys.h"

#include "DesktopX11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QtGui/private/qinputmethod_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface.h>

#include <set>
#include <vector>

namespace platform {
namespace {

// The context Qt's input method talks to (a test may put its own in its
// place).
QPlatformInputContext* inputContext() {
    QInputMethod* method = QGuiApplication::inputMethod();
    return method ? QInputMethodPrivate::get(method)->platformInputContext() : nullptr;
}

// The input context's calls to the daemon still waiting for their answer.
// Qt's context for ibus makes a D-Bus call watcher for each key it hands
// over, as a child of itself, and hands the key on (or drops it) in its
// slot on the watcher's "finished"; a slot connected after it runs after
// it. A child of the context counts from its birth, since it is still
// being made when its parent hears of it: what it is shows once it is
// whole, and a child that is no call watcher stops counting then.
class PendingKeys final : public QObject {
public:
    void follow(QPlatformInputContext* context) {
        if (context == m_context)
            return;
        if (m_context)
            m_context->removeEventFilter(this);
        m_context = context;
        m_pending.clear();
        if (context)
            context->installEventFilter(this);
    }

    bool any() const { return !m_pending.empty(); }

    // Waits for the answers to all calls in flight, then delivers Qt's
    // queued calls in the order they came: the keys handed on and the text
    // committed (the daemon sends the text before its answer to the key).
    void finish() {
        std::vector<QPointer<QDBusPendingCallWatcher>> calls;
        for (QObject* child : m_pending)
            if (auto* call = qobject_cast<QDBusPendingCallWatcher*>(child))
                calls.emplace_back(call);
        if (calls.empty())
            return;
        // The context hands a key on from its call's report straight to the
        // window, while a key it handed on at once waits in Qt's queue of
        // window-system events until the desktop's events read with it have
        // all been seen. Such a key came before every call still in flight
        // (each key that comes while calls are in flight has them finished
        // first), so it goes first: on a busy machine a key whose answer was
        // there at once would otherwise come after the keys typed next.
        QWindowSystemInterface::flushWindowSystemEvents();
        // The call's own wait, not the watcher's: that would also deliver
        // the watcher's report at once, ahead of what came before it.
        for (const auto& call : calls)
            if (call)
                static_cast<QDBusPendingCall&>(*call).waitForFinished();
        // A call answered before its watcher was made reports through two
        // queued calls, and a pass delivers only what was queued before it.
        for (int pass = 0; pass < 4 && waiting(calls); ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

private:
    bool waiting(const std::vector<QPointer<QDBusPendingCallWatcher>>& calls) const {
        for (const auto& call : calls)
            if (call && m_pending.count(call.data()))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_context || event->type() != QEvent::ChildAdded)
            return false;
        QObject* child = static_cast<QChildEvent*>(event)->child();
        m_pending.insert(child);
        connect(child, &QObject::destroyed, this, [this, child] { m_pending.erase(child); });
        QMetaObject::invokeMethod(
            this, [this, child, alive = QPointer<QObject>(child)] { adopt(child, alive); }, Qt::QueuedConnection);
        return false;
    }

private:
    void adopt(QObject* child, const QPointer<QObject>& alive) {
        if (!alive)
            return;
        auto* call = qobject_cast<QDBusPendingCallWatcher*>(child);
        if (!call) {
            m_pending.erase(child);
            return;
        }
        // Queued after the context's own connection, made as the call
        // began: the key has been handed on when this runs.
        connect(call, &QDBusPendingCallWatcher::finished, this, [this, child] { m_pending.erase(child); });
    }

    QPointer<QPlatformInputContext> m_context;
    std::set<QObject*> m_pending;
};

PendingKeys& pendingKeys() {
    // Lives as long as the program, as Qt's input context does.
    static auto* keys = new PendingKeys;
    return *keys;
}

class KeyWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
            keyFromDesktop();
        return false;
    }
};

} // namespace

void installInputMethodKeyOrder() {
    static KeyWatch* watch = nullptr;
    if (watch || !qGuiApp || !desktopConnection())
        return;
    // Lives as long as the program.
    watch = new KeyWatch;
    qGuiApp->installNativeEventFilter(watch);
}

void keyFromDesktop() {
    QPlatformInputContext* context = inputContext();
    PendingKeys& pending = pendingKeys();
    pending.follow(context);
    // Whether the context takes this key or not, it may hand it on at
    // once: a key it does not take (what has the keyboard takes no
    // input-method text), and a key it takes whose answer has come by the
    // time it looks (on a busy machine the daemon can answer before the
    // context gets to look). Only a key handed on later, through its call
    // watcher, keeps its place behind the others; so the keys still with
    // the input method are handed on before the context sees this one.
    if (!context || !pending.any())
        return;
    pending.finish();
}

bool keysWithInputMethod() {
    PendingKeys& pending = pendingKeys();
    pending.follow(inputContext());
    return pending.any();
}

} // namespace platform
