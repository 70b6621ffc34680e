#include "ActivationOrder.h"
#include "DesktopX11.h"
#include "ScreenLayout.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// What the program knows of the X server's order: the places of its
// activation requests and of the server's focus reports, the time of the
// user's last input, and a request that waits for its window to be mapped.
struct DesktopFocus {
    ActivationOrder order;
    xcb_timestamp_t lastInput = XCB_CURRENT_TIME;
    xcb_window_t waitsForMap = XCB_WINDOW_NONE;
    std::uint8_t inputOpcode = 0;  // XInput's events, which carry Qt's mouse
    xcb_atom_t protocols = XCB_ATOM_NONE;
};

DesktopFocus& focus() {
    static DesktopFocus state;
    return state;
}

// The top-level window of the program that an X window belongs to: focus
// events may name a native child window (the view's surface).
xcb_window_t topLevelOf(xcb_window_t window) {
    if (QWidget* widget = QWidget::find(static_cast<WId>(window)))
        return static_cast<xcb_window_t>(widget->window()->winId());
    return window;
}

void noteInputTime(xcb_timestamp_t time) {
    if (time != XCB_CURRENT_TIME)
        focus().lastInput = time;
}

void sendActivation(xcb_connection_t* connection, xcb_window_t window);

// Sees the server's events before Qt handles them: the focus given to a
// window (with the event's place in the server's order), the times of the
// user's input, and the windows mapped and destroyed.
class FocusWatcher final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        DesktopFocus& f = focus();
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            // As Qt, nothing of the focus the pointer merely passes on.
            const auto* in = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (in->detail != XCB_NOTIFY_DETAIL_POINTER && in->detail != XCB_NOTIFY_DETAIL_POINTER_ROOT &&
                in->detail != XCB_NOTIFY_DETAIL_NONE)
                f.order.reported(topLevelOf(in->event), event->full_sequence);
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            noteInputTime(reinterpret_cast<const xcb_key_press_event_t*>(event)->time);
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            noteInputTime(reinterpret_cast<const xcb_button_press_event_t*>(event)->time);
            break;
        case XCB_GE_GENERIC: {
            // XInput 2's key and button events (2 to 5) carry their time
            // after the event type and the device.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(event);
            std::uint16_t kind = 0;
            std::memcpy(&kind, bytes + 8, sizeof kind);
            if (f.inputOpcode && bytes[1] == f.inputOpcode && kind >= 2 && kind <= 5) {
                std::uint32_t time = 0;
                std::memcpy(&time, bytes + 12, sizeof time);
                noteInputTime(time);
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            // The window manager's WM_TAKE_FOCUS and WM_DELETE_WINDOW carry
            // the time of the user's action on the window's frame.
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->format == 32 && f.protocols != XCB_ATOM_NONE && client->type == f.protocols)
                noteInputTime(client->data.data32[1]);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->window == f.waitsForMap) {
                f.waitsForMap = XCB_WINDOW_NONE;
                if (xcb_connection_t* connection = desktopConnection())
                    sendActivation(connection, map->window);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            f.order.forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }
};

// Starts watching the server's events, once.
xcb_connection_t* watchedConnection() {
    xcb_connection_t* connection = desktopConnection();
    if (!connection)
        return nullptr;
    static FocusWatcher* watcher = nullptr;
    if (!watcher) {
        DesktopFocus& f = focus();
        f.protocols = internAtom(connection, "WM_PROTOCOLS");
        const char name[] = "XInputExtension";
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
            xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr),
            &std::free);
        if (extension && extension->present)
            f.inputOpcode = extension->major_opcode;
        watcher = new FocusWatcher;
        QCoreApplication::instance()->installNativeEventFilter(watcher);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            delete watcher;
            watcher = nullptr;
        });
    }
    return connection;
}

// Sends the request for a mapped window and notes its place. With a window
// manager the request goes to it (_NET_ACTIVE_WINDOW, as Qt's own
// activation does), with the time of the user's last input, so that it
// cannot outrank a choice the user made on the desktop after that input;
// without one the program sets the input focus itself (nobody else moves
// it then).
void sendActivation(xcb_connection_t* connection, xcb_window_t window) {
    DesktopFocus& f = focus();
    xcb_void_cookie_t cookie;
    if (desktopManagesWindows()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;  // from an application
        event.data.data32[1] = f.lastInput;
        const QWindow* active = QGuiApplication::focusWindow();
        event.data.data32[2] =
            active ? topLevelOf(static_cast<xcb_window_t>(active->winId())) : xcb_window_t{XCB_WINDOW_NONE};
        cookie = sendToWindowManager(connection, event);
    } else {
        cookie = xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    f.order.asked(cookie.sequence);
    xcb_flush(connection);
}

} // namespace

void watchDesktopFocus() {
    watchedConnection();
}

bool askDesktopToActivate(QWidget* window) {
    xcb_connection_t* connection = watchedConnection();
    if (!connection || !window)
        return false;
    DesktopFocus& f = focus();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window manager takes no request for a window it does not manage
    // yet: one not mapped gets it once it is. Until then the request is
    // placed here, newer than what the desktop reported so far.
    if (!mappedOnServer(connection, id)) {
        f.waitsForMap = id;
        f.order.asked(xcb_no_operation(connection).sequence);
        xcb_flush(connection);
        return true;
    }
    f.waitsForMap = XCB_WINDOW_NONE;
    sendActivation(connection, id);
    return true;
}

bool desktopAnswerAwaited() {
    return desktopConnection() && focus().order.waiting();
}

void noteProgramsChoice() {
    if (xcb_connection_t* connection = watchedConnection()) {
        focus().order.asked(xcb_no_operation(connection).sequence);
        xcb_flush(connection);
    }
}

void noteDesktopFocusSet(unsigned int request) {
    if (watchedConnection())
        focus().order.asked(request);
}

bool desktopActivationIsNewest(QWidget* window) {
    if (!window || !desktopConnection())
        return true;
    watchedConnection();
    return focus().order.follows(static_cast<xcb_window_t>(window->winId()));
}

} // namespace platform
