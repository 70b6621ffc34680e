#include "ClientSurface.h"

#include "DesktopX11.h"
#include "PaintApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QPainter>
#include <QPaintEvent>
#include <QWindow>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Qt gives every native window what the desktop reads off an application's
// window: a name (the program's, for want of a title), class, machine,
// process and protocols. On this child they made the view's surface
// pass for a window of its own, named after the program and as large as the
// view, to every tool that lists the program's windows. A child window
// carries none of them.
void dropApplicationWindowProperties(WId id) {
    xcb_connection_t* connection = desktopConnection();
    if (!connection || !id)
        return;
    for (const char* name : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME", "WM_CLASS",
                             "WM_CLIENT_MACHINE", "WM_CLIENT_LEADER", "_NET_WM_PID", "WM_PROTOCOLS", "WM_HINTS"})
        if (const xcb_atom_t atom = internAtom(connection, name, true); atom != XCB_ATOM_NONE)
            xcb_delete_property(connection, static_cast<xcb_window_t>(id), atom);
    xcb_flush(connection);
}

} // namespace

ClientSurface::ClientSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    winId();
    if (QWindow* window = windowHandle()) {
        // The server hands pointer input to the window's own widget below.
        window->setFlag(Qt::WindowTransparentForInput);
        window->installEventFilter(this);
    }
}

void ClientSurface::keepFrame(const std::uint32_t* pixels, int width, int height) {
    if (m_frame.width() != width || m_frame.height() != height)
        m_frame = QImage(width, height, QImage::Format_RGB32);
    if (m_frame.isNull())
        return;
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* source = pixels + std::size_t(height - 1 - row) * std::size_t(width);
        std::memcpy(m_frame.scanLine(row), source, std::size_t(width) * 4);
    }
}

bool ClientSurface::event(QEvent* event) {
    // Sent whenever Qt makes the native window, the first one included.
    if (event->type() == QEvent::WinIdChange)
        dropApplicationWindowProperties(internalWinId());
    return QWidget::event(event);
}

// An expose finds Qt's copy of this widget's pixels older than the frames
// swapped since: it is painted anew from the kept frame before Qt shows it.
bool ClientSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle())
        update();
    return QWidget::eventFilter(watched, event);
}

void ClientSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!m_frame.isNull())
        painter.drawImage(event->rect().topLeft(), m_frame, event->rect());
}

QWidget* clientSurface(HWND hwnd) {
    Window* w = findWindow(hwnd);
    return w && w->widget ? w->widget->clientSurface() : nullptr;
}

BOOL keepSurfaceFrame(HWND hwnd, const std::uint32_t* pixels, int width, int height) {
    Window* w = findWindow(hwnd);
    if (!w || !w->widget || !w->widget->hasClientSurface() || !pixels || width <= 0 || height <= 0)
        return FALSE;
    w->widget->clientSurface()->keepFrame(pixels, width, height);
    return TRUE;
}

} // namespace platform
