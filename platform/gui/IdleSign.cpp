/*
 * Answers the idle and layout queries through a native filter on Qt's XCB events and a slot on the
 * dispatcher's aboutToBlock signal. The filter only records a query's window and number from a
 * property change. idle() writes the answers once the loop is about to sleep, the message queue is
 * empty and no key waits with the input method. work(), reached through noteQueueWork each time
 * the queue takes a message, resets an answered idle property to 0. The single IdleSign lives in
 * g_sign for the whole run.
 */
#include "IdleSign.h"

#include "DesktopX11.h"
#include "InputMethodKeys.h"
#include "LayoutReport.h"
#include "MessageQueue.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

class IdleSign final : public QAbstractNativeEventFilter {
public:
    explicit IdleSign(xcb_connection_t* connection)
        : m_connection(connection), m_query(internAtom(connection, "_DRAVO_IDLE_QUERY")),
          m_answer(internAtom(connection, "_DRAVO_IDLE")),
          m_layoutQuery(internAtom(connection, "_DRAVO_LAYOUT_QUERY")),
          m_layout(internAtom(connection, "_DRAVO_LAYOUT")), m_utf8(internAtom(connection, "UTF8_STRING")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Masking 0x7F clears the bit X sets on events sent with SendEvent, so those property
        // changes count too.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        // Deleting a property is no query; only a new value is.
        if (change->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        // A second query before the idle moment replaces the first one's window and number, so
        // only the latest is answered.
        if (change->atom == m_query) {
            if (const auto number = readNumber(change->window, m_query)) {
                m_window = change->window;
                m_number = *number;
                m_pending = true;
            }
        } else if (change->atom == m_layoutQuery) {
            if (const auto number = readNumber(change->window, m_layoutQuery)) {
                m_layoutWindow = change->window;
                m_layoutNumber = *number;
                m_layoutPending = true;
            }
        }
        // Every event is passed on, so Qt still handles these property changes itself.
        return false;
    }

    // Qt's loop is about to sleep: nothing is posted, painted or due, and
    // no key is still with the input method (it comes back later).
    void idle() {
        // Pending queries wait while work remains. aboutToBlock comes again before the next sleep,
        // so they are tried again then.
        if ((!m_pending && !m_layoutPending) || MessageQueue::instance().hasAnything() || keysWithInputMethod())
            return;
        if (m_layoutPending) {
            m_layoutPending = false;
            // For number 7 the text is "7", a newline, then the layout description.
            const std::string text = std::to_string(m_layoutNumber) + "\n" + describeWindowLayout();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_layoutWindow, m_layout, m_utf8, 8,
                                static_cast<std::uint32_t>(text.size()), text.data());
            // The loop is about to block, so the request is flushed now rather than left in XCB's
            // output buffer while the program sleeps.
            xcb_flush(m_connection);
        }
        if (m_pending) {
            m_pending = false;
            // Marks that _DRAVO_IDLE holds a number, so that work() clears it when the next
            // message is taken.
            m_answered = true;
            answer(m_number);
        }
    }

    void work() {
        // With no answer out, taking a message costs no X request.
        if (!m_answered)
            return;
        m_answered = false;
        // Clears the window of the latest idle query, since answer writes to m_window.
        answer(0);
    }

private:
    std::optional<std::uint32_t> readNumber(xcb_window_t window, xcb_atom_t property) {
        // Asks for one 32-bit CARDINAL item from offset 0. The reply comes from malloc, so it is
        // released with free.
        const auto cookie = xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        // A missing property, one of another format, or one with no value gives no number, and the
        // change is ignored.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    void answer(std::uint32_t value) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_answer, XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_query;
    xcb_atom_t m_answer;
    xcb_atom_t m_layoutQuery;
    xcb_atom_t m_layout;
    xcb_atom_t m_utf8;
    xcb_window_t m_window = 0;
    std::uint32_t m_number = 0;
    bool m_pending = false;   // a query waits for the next idle moment
    bool m_answered = false;  // _DRAVO_IDLE holds a number
    xcb_window_t m_layoutWindow = 0;
    std::uint32_t m_layoutNumber = 0;
    bool m_layoutPending = false;  // a layout query waits for the next idle moment
};

IdleSign* g_sign = nullptr;

} // namespace

void installIdleSign() {
    // A second call does nothing, as does a call with no QGuiApplication or, below, with no X
    // connection or no event dispatcher.
    if (g_sign || !qGuiApp)
        return;
    xcb_connection_t* connection = desktopConnection();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qGuiApp->thread());
    if (!connection || !dispatcher)
        return;
    // Lives as long as the program.
    g_sign = new IdleSign(connection);
    qGuiApp->installNativeEventFilter(g_sign);
    // qGuiApp is the context object, so the slot runs on the GUI thread and stops with the
    // application.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qGuiApp, [] { g_sign->idle(); });
}

void noteQueueWork() {
    if (g_sign)
        g_sign->work();
}

} // namespace platform
