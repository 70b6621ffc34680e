#include "DesktopX11.h"
#include "GuiTestSupport.h"
#include "IdleSign.h"
#include "InputMethodKeys.h"
#include "MessageQueue.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGui/private/qinputmethod_p.h>
#include <qpa/qplatforminputcontext.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace guitest;

namespace {

// A connection of its own, as a script driving the program has.
class Script {
public:
    Script() : m_connection(xcb_connect(nullptr, nullptr)) {
        m_query = platform::internAtom(m_connection, "_DRAVO_IDLE_QUERY");
        m_answer = platform::internAtom(m_connection, "_DRAVO_IDLE");
        m_layoutQuery = platform::internAtom(m_connection, "_DRAVO_LAYOUT_QUERY");
        m_layout = platform::internAtom(m_connection, "_DRAVO_LAYOUT");
    }
    ~Script() { xcb_disconnect(m_connection); }

    void ask(xcb_window_t window, std::uint32_t number, bool forLayout = false) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, forLayout ? m_layoutQuery : m_query,
                            XCB_ATOM_CARDINAL, 32, 1, &number);
        xcb_flush(m_connection);
    }

    std::string layout(xcb_window_t window) {
        const auto cookie = xcb_get_property(m_connection, 0, window, m_layout, XCB_ATOM_ANY, 0, 1u << 20);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 8)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    std::optional<std::uint32_t> answer(xcb_window_t window) {
        const auto cookie = xcb_get_property(m_connection, 0, window, m_answer, XCB_ATOM_CARDINAL, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_query;
    xcb_atom_t m_answer;
    xcb_atom_t m_layoutQuery;
    xcb_atom_t m_layout;
};

// Waits in GetMessage, as the program's loop does, until done() says that
// the answer has come: a Qt timer looks for it while GetMessage waits (a
// message would clear it) and then posts the message that ends the loop,
// as it does after a generous deadline.
void waitInGetMessage(HWND w, const std::function<bool()>& done) {
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done()) {
            look.stop();
            PostMessageW(w, WM_USER + 2, 0, 0);
        }
    });
    look.start(10);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [w] { PostMessageW(w, WM_USER + 2, 0, 0); });
    deadline.start(60000);
    MSG msg;
    do {
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        DispatchMessageW(&msg);
    } while (msg.message != WM_USER + 2);
}

// The sign answers on the X server: its tests need Qt's xcb platform.
class IdleSign : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the sign needs Qt's xcb platform";
        platform::installIdleSign();
    }
    static xcb_window_t xcbWindow(HWND w) { return static_cast<xcb_window_t>(platform::windowWidget(w)->winId()); }
};

} // namespace

// The answer comes only from a waiting loop with nothing left: a message
// posted before the query is handled first, and the next message taken
// clears the answer.
TEST_F(IdleSign, AnswersOnceEverythingBeforeTheQueryIsDoneAndClearsAtTheNextMessage) {
    const HWND w = createTopLevel(0, 0, 40, 40);
    pump();
    const xcb_window_t xw = xcbWindow(w);
    Script script;
    std::optional<std::uint32_t> whileHandling;
    setHandler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER + 1)
            whileHandling = script.answer(xw);
        return false;
    });
    PostMessageW(w, WM_USER + 1, 0, 0);
    script.ask(xw, 7);
    bool answered = false;
    waitInGetMessage(w, [&] { return answered = script.answer(xw) == 7u; });
    EXPECT_TRUE(answered);
    EXPECT_NE(whileHandling, 7u) << "answered before the message posted ahead of the query was handled";
    // The program has sent the clearing change, but the server may still
    // read this connection's request first.
    EXPECT_TRUE(pumpUntil([&] { return script.answer(xw) == 0u; }))
        << "the message that ended the loop clears the answer";
    DestroyWindow(w);
}

// A layout query is answered with the query's number and then a line for
// each window, its child's too.
TEST_F(IdleSign, AnswersALayoutQueryWithTheNumberAndEveryWindow) {
    const HWND w = createTopLevel(0, 0, 40, 40);
    const HWND child = createChild(w, 5, 1, 2, 10, 10);
    SetWindowTextW(child, L"the child");
    pump();
    const xcb_window_t xw = xcbWindow(w);
    Script script;
    script.ask(xw, 9, true);
    std::string answer;
    waitInGetMessage(w, [&] {
        answer = script.layout(xw);
        return answer.rfind("9\n", 0) == 0;
    });
    EXPECT_EQ(answer.rfind("9\n", 0), 0u) << answer;
    EXPECT_NE(answer.find(" 5 Recorder the child\n"), std::string::npos) << answer;
    DestroyWindow(w);
}

namespace {

// An input context that keeps the key it takes until the test answers for
// it, as Qt's context for ibus keeps a key while the daemon has not
// answered: a D-Bus call watcher, a child of the context, that goes once
// the key has been handed on.
class HoldingContext : public QPlatformInputContext {
public:
    HoldingContext() { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = this; }
    ~HoldingContext() override { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = nullptr; }

    bool isValid() const override { return true; }

    void take() { m_call = new QDBusPendingCallWatcher(QDBusPendingReply<bool>(), this); }
    void answer() { delete m_call.data(); }

private:
    QPointer<QDBusPendingCallWatcher> m_call;
};

// Notes when the program has received a change of the query property of
// one window.
class QueryArrival final : public QAbstractNativeEventFilter {
public:
    explicit QueryArrival(xcb_window_t window)
        : m_window(window), m_query(platform::internAtom(platform::desktopConnection(), "_DRAVO_IDLE_QUERY")) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~QueryArrival() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == m_window && change->atom == m_query)
            arrived = true;
        return false;
    }

    bool arrived = false;

private:
    xcb_window_t m_window;
    xcb_atom_t m_query;
};

// The answer as the program's own connection reads it: after every change
// the program made before.
std::optional<std::uint32_t> ownAnswer(xcb_window_t window) {
    xcb_connection_t* connection = platform::desktopConnection();
    const auto cookie = xcb_get_property(connection, 0, window, platform::internAtom(connection, "_DRAVO_IDLE"),
                                         XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

// A key still with the input method is input the program has not handled:
// the loop that goes to sleep with the query received and a key held gives
// no answer, and the answer comes once the key is back.
TEST_F(IdleSign, GivesNoAnswerWhileAKeyIsWithTheInputMethod) {
    const HWND w = createTopLevel(0, 0, 40, 40);
    pump();
    const xcb_window_t xw = xcbWindow(w);
    HoldingContext context;
    EXPECT_FALSE(platform::keysWithInputMethod());
    context.take();
    pump();
    ASSERT_TRUE(platform::keysWithInputMethod());

    // At the first moment the loop is about to sleep with nothing left but
    // the key held (the sign looks first: it was connected before), the
    // answer is read, and the key comes back.
    QueryArrival query(xw);
    bool sleptWithTheKeyHeld = false;
    std::optional<std::uint32_t> answerWhileHeld;
    const QMetaObject::Connection sleeping = QObject::connect(
        QAbstractEventDispatcher::instance(qGuiApp->thread()), &QAbstractEventDispatcher::aboutToBlock, qGuiApp, [&] {
            if (sleptWithTheKeyHeld || !query.arrived || platform::MessageQueue::instance().hasAnything())
                return;
            sleptWithTheKeyHeld = true;
            answerWhileHeld = ownAnswer(xw);
            context.answer();
        });
    Script script;
    script.ask(xw, 11);
    bool answered = false;
    waitInGetMessage(w, [&] { return answered = sleptWithTheKeyHeld && script.answer(xw) == 11u; });
    QObject::disconnect(sleeping);
    ASSERT_TRUE(sleptWithTheKeyHeld) << "the query did not arrive";
    EXPECT_NE(answerWhileHeld, 11u) << "answered while a key was still with the input method";
    EXPECT_TRUE(answered) << "no answer once the key had come back";
    EXPECT_FALSE(platform::keysWithInputMethod());
    DestroyWindow(w);
}
