#include "DesktopX11.h"
#include "GuiTestSupport.h"
#include "IdleSign.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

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

} // namespace

// The answer comes only from a waiting loop with nothing left: a message
// posted before the query is handled first, and the next message taken
// clears the answer.
TEST(IdleSign, AnswersOnceEverythingBeforeTheQueryIsDoneAndClearsAtTheNextMessage) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the sign needs Qt's xcb platform";
    platform::installIdleSign();
    const HWND w = createTopLevel(0, 0, 40, 40);
    pump();
    const auto xw = static_cast<xcb_window_t>(platform::windowWidget(w)->winId());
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
TEST(IdleSign, AnswersALayoutQueryWithTheNumberAndEveryWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the sign needs Qt's xcb platform";
    platform::installIdleSign();
    const HWND w = createTopLevel(0, 0, 40, 40);
    const HWND child = createChild(w, 5, 1, 2, 10, 10);
    SetWindowTextW(child, L"the child");
    pump();
    const auto xw = static_cast<xcb_window_t>(platform::windowWidget(w)->winId());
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
