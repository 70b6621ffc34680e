#include "DesktopX11.h"
#include "ScreenLayout.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

xcb_connection_t* desktopConnection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists) {
    const auto cookie =
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

namespace {

// The window that an X11 window manager following the desktop conventions
// names in the root window's _NET_SUPPORTING_WM_CHECK; none where no such
// manager runs.
xcb_window_t windowManagerCheck(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK", true);
    if (!screen || check == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The name the window manager gives itself (_NET_WM_NAME of its check
// window).
std::string windowManagerName(xcb_connection_t* connection) {
    const xcb_window_t check = windowManagerCheck(connection);
    if (check == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t name = internAtom(connection, "_NET_WM_NAME", true);
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING", true);
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, check, name, utf8, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

// Other platforms (the offscreen one of the tests) have no window manager.
bool desktopManagesWindows() {
    xcb_connection_t* connection = desktopConnection();
    return connection && windowManagerCheck(connection) != XCB_WINDOW_NONE;
}

// The Motif hints Qt writes leave minimise out for a window without a
// minimise button, but openbox does not take them for that: it offers
// minimise on every dialog and utility window, and minimising a window that
// belongs to another minimises the owner and all its windows, leaving
// nothing on a desktop without a panel to bring the program back. It offers
// none for a toolbar's window, which it keeps above its owner as it does a
// dialog, but does not give the keyboard to of its own accord when it is
// mapped (syncWidget asks for it). Qt's own types stay behind the
// toolbar's.
void offerNoMinimize(xcb_window_t window) {
    xcb_connection_t* connection = desktopConnection();
    if (!connection || window == XCB_WINDOW_NONE)
        return;
    // Window managers that keep to the Motif hints need nothing more, and
    // they may treat a toolbar's window otherwise than a dialog (a modal
    // dialog attached to its owner, the keyboard on mapping).
    if (windowManagerName(connection) != "Openbox")
        return;
    const xcb_atom_t typeAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &std::free);
    std::vector<xcb_atom_t> types{toolbar};
    if (reply && reply->format == 32) {
        const auto* given = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        if (count > 0 && given[0] == toolbar)
            return;
        for (int i = 0; i < count; ++i)
            if (given[i] != toolbar)
                types.push_back(given[i]);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, typeAtom, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(types.size()), types.data());
    xcb_flush(connection);
}

void giveDesktopKeyboardTo(QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized())
        return;
    xcb_connection_t* connection = desktopConnection();
    if (!connection) {
        window->activateWindow();
        return;
    }
    // The current time: the program's last input may be older than the
    // manager's last change of the keyboard, which would make the server
    // ignore the request.
    const xcb_void_cookie_t request = xcb_set_input_focus(
        connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    noteDesktopFocusSet(request.sequence);
    xcb_flush(connection);
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

bool mappedOnServer(xcb_connection_t* connection, xcb_window_t window) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

namespace {

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// Unmaps a window and tells the window manager, as a client withdraws a
// window whatever its state (a synthetic UnmapNotify on the root).
void withdraw(xcb_connection_t* connection, xcb_window_t window) {
    xcb_unmap_window(connection, window);
    xcb_unmap_notify_event_t event{};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = rootOf(connection);
    event.window = window;
    sendToWindowManager(connection, event);
    xcb_flush(connection);
}

class HiddenWindowsOffDesktop : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
            return false;
        const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
        if (map->event != map->window || map->override_redirect)
            return false;
        // Qt goes on to take the window for mapped; the unmap that follows
        // tells it otherwise, before the program can show the window again.
        const QWidget* widget = QWidget::find(static_cast<WId>(map->window));
        if (widget && widget->isWindow() && !widget->isVisible())
            if (xcb_connection_t* connection = desktopConnection())
                withdraw(connection, map->window);
        return false;
    }
};

} // namespace

bool shadedByDesktop(QWidget* window) {
    xcb_connection_t* connection = desktopConnection();
    if (!connection || !window || !window->isWindow() || !window->isVisible() ||
        !window->testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (mappedOnServer(connection, id))
        return false;
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE", true);
    const xcb_atom_t shaded = internAtom(connection, "_NET_WM_STATE_SHADED", true);
    if (state == XCB_ATOM_NONE || shaded == XCB_ATOM_NONE)
        return false;
    const PropertyReply reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 32), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(states, states + count, shaded) != states + count;
}

void askDesktopToUnshade(QWidget* window) {
    xcb_connection_t* connection = desktopConnection();
    if (!connection || !window || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->internalWinId());
    event.type = internAtom(connection, "_NET_WM_STATE");
    event.data.data32[0] = 0;  // remove
    event.data.data32[1] = internAtom(connection, "_NET_WM_STATE_SHADED");
    event.data.data32[3] = 1;  // asked by an application
    sendToWindowManager(connection, event);
    xcb_flush(connection);
}

void keepHiddenWindowsOffDesktop() {
    static QPointer<QGuiApplication> watched;
    if (!qGuiApp || watched == qGuiApp || !desktopConnection())
        return;
    watched = qGuiApp;
    // Lives as long as the program.
    static HiddenWindowsOffDesktop* filter = nullptr;
    if (!filter)
        filter = new HiddenWindowsOffDesktop;
    qGuiApp->installNativeEventFilter(filter);
}

} // namespace platform
