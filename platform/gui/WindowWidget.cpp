#include "WindowWidget.h"

#include "ClientSurface.h"
#include "DesktopX11.h"

#include "Win32.h"
#include "InputApi.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace platform {
namespace {

MouseButton buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    case Qt::BackButton:
        return MouseButton::X1;
    case Qt::ForwardButton:
        return MouseButton::X2;
    default:
        return MouseButton::None;
    }
}

// Each pointer event tells where the desktop has the window: the pointer
// on the screen less the pointer in the window. Qt's own idea of the place,
// which moves reach the window through, can be wrong: a window shown while
// the window manager is busy may be reported at (0, 0), where the manager's
// new frame stood for a moment, and never moved back. Left so, every point
// of the window would be taken for one elsewhere (a press on a floating
// bar's caption for one near the screen's corner). Outside a drag, which
// may move the window itself, a press puts its top-level window where the
// desktop shows it before the press becomes input. Only a press: a move
// the program has just asked for reaches the screen through the window
// manager a moment later, and the pointer's moves in that moment would put
// the window back where it was.
void followDesktopPlace(const Window& w, const QMouseEvent& event) {
    if (WindowManager::instance().capture)
        return;
    const QPoint shown = event.globalPosition().toPoint() - event.position().toPoint();
    const POINT origin = WindowManager::instance().windowOrigin(w);
    const int dx = shown.x() - origin.x;
    const int dy = shown.y() - origin.y;
    if (dx == 0 && dy == 0)
        return;
    const HWND top = GetAncestor(w.handle, GA_ROOT);
    RECT rect;
    if (!top || !GetWindowRect(top, &rect))
        return;
    SetWindowPos(top, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void syncModifiers(Qt::KeyboardModifiers m) {
    platform::syncModifiers(m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
}

// The modifiers held with an input event. An event carries them as they
// were before it: a key's press does not have the key among them yet (the
// key itself then goes down), its release still does.
void syncModifiersFrom(const QInputEvent* event) {
    syncModifiers(event->QInputEvent::modifiers());
}

// Whenever a window of the program gets the keyboard, the modifier keys are
// taken from the desktop: what was pressed or released while another
// window had the keyboard (Alt released inside the window manager's Alt+Tab
// or its window menu) never reached the program.
void followDesktopKeyboard() {
    static QPointer<QGuiApplication> watched;
    if (!qGuiApp || watched == qGuiApp)
        return;
    watched = qGuiApp;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* window) {
        // Only an X server is asked: elsewhere (the tests' offscreen
        // platform) Qt answers with the modifiers of the last input it
        // had, which is no news.
        if (!window || !desktopConnection())
            return;
        const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        takeModifiersFromDesktop(m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
    });
}

// Qt drops the desktop's close of a window that a modal Qt dialog blocks
// (print set-up, a colour dialog). Such a window closes as any other that
// a modal loop keeps waiting (DefWindowProc's SC_CLOSE), so the request is
// taken from the window system before Qt drops it.
class BlockedWindowClose : public QAbstractNativeEventFilter {
public:
    explicit BlockedWindowClose(xcb_connection_t* connection)
        : m_protocols(internAtom(connection, "WM_PROTOCOLS")),
          m_deleteWindow(internAtom(connection, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
            return false;
        auto* widget = dynamic_cast<WindowWidget*>(QWidget::find(static_cast<WId>(request->window)));
        if (widget && widget->windowHandle() &&
            QGuiApplicationPrivate::instance()->isWindowBlocked(widget->windowHandle()))
            PostMessageW(widget->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return false;
    }

private:
    xcb_atom_t m_protocols;
    xcb_atom_t m_deleteWindow;
};

void takeBlockedWindowsClose() {
    static QPointer<QGuiApplication> watched;
    xcb_connection_t* connection = desktopConnection();
    if (!qGuiApp || watched == qGuiApp || !connection)
        return;
    watched = qGuiApp;
    // Lives as long as the program.
    static BlockedWindowClose* filter = nullptr;
    if (!filter)
        filter = new BlockedWindowClose(connection);
    qGuiApp->installNativeEventFilter(filter);
}

} // namespace

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_hwnd(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // Focus belongs to the window model (SetFocus); Qt only routes keys.
    setFocusPolicy(Qt::NoFocus);
    // Text that an input method commits comes as characters, in order with
    // the keys (inputMethodEvent); where no input method composes, the layer
    // composes dead keys and compose sequences itself (composedText).
    setAttribute(Qt::WA_InputMethodEnabled, true);
    followDesktopKeyboard();
    takeBlockedWindowsClose();
    keepHiddenWindowsOffDesktop();
    watchDesktopFocus();
}

void WindowWidget::setVisible(bool visible) {
    const bool shaded = !visible && shadedByDesktop(this);
    QWidget::setVisible(visible);
    if (shaded)
        askDesktopToUnshade(this);
}

bool WindowWidget::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);  // deletes this widget
    // Keys come to the window as messages before any Qt shortcut, the menu
    // bar's mnemonics included: the program's accelerators go first, and
    // what they leave opens the menu through WM_SYSCHAR.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Qt sends the show event just before it maps the window: the window
    // manager reads the type when the window is mapped, and whatever type
    // Qt wrote before (when it made the window, or at a change of flags)
    // has the toolbar's put in front again.
    if (event->type() == QEvent::Show && isWindow())
        if (const Window* w = findWindow(m_hwnd);
            w && !(w->style & WS_MINIMIZEBOX) && !(windowFlags() & Qt::X11BypassWindowManagerHint))
            offerNoMinimize(static_cast<xcb_window_t>(internalWinId()));
    ++m_eventDepth;
    const bool result = QWidget::event(event);
    --m_eventDepth;
    return result;
}

ClientSurface* WindowWidget::clientSurface() {
    if (!m_clientSurface) {
        m_clientSurface = new ClientSurface(this);
        if (Window* w = findWindow(m_hwnd))
            placeClientSurface(QRect(w->clientRect.left, w->clientRect.top, w->clientWidth(), w->clientHeight()));
        m_clientSurface->show();
    }
    return m_clientSurface;
}

void WindowWidget::placeClientSurface(const QRect& client) {
    if (m_clientSurface && m_clientSurface->geometry() != client)
        m_clientSurface->setGeometry(client);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w || w->image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), w->image, event->rect());
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    followDesktopPlace(*w, *event);
    if ((w = findWindow(m_hwnd)) == nullptr)
        return;
    syncModifiersFrom(event);
    const QPoint p = event->position().toPoint();
    mouseInput(widgetToScreen(*w, p.x(), p.y()), MouseAction::Press, buttonOf(event->button()),
               event->timestamp());
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The layer decides about double clicks itself (class style CS_DBLCLKS).
    mousePressEvent(event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    syncModifiersFrom(event);
    const QPoint p = event->position().toPoint();
    mouseInput(widgetToScreen(*w, p.x(), p.y()), MouseAction::Release, buttonOf(event->button()),
               event->timestamp());
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    syncModifiersFrom(event);
    const QPoint p = event->position().toPoint();
    mouseInput(widgetToScreen(*w, p.x(), p.y()), MouseAction::Move, MouseButton::None);
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    syncModifiersFrom(event);
    const QPoint p = event->position().toPoint();
    const POINT screen = widgetToScreen(*w, p.x(), p.y());
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0)
        wheelInput(screen, delta.y(), false);
    if (delta.x() != 0)
        wheelInput(screen, delta.x(), true);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    syncModifiersFrom(event);
    keyInput(virtualKeyOf(*event), true, event->isAutoRepeat(),
             composedText(event->nativeVirtualKey(), event->text().toStdWString()));
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return;
    keyInput(virtualKeyOf(*event), false, false);
    // What is held once the key is up: Qt's key event takes a released
    // modifier out of its modifiers.
    syncModifiers(event->modifiers());
}

// What an input method commits comes as WM_CHAR, through the queue that the
// keys wait in (inputMethodInput). The text being composed (the pre-edit) is
// not shown.
void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    inputMethodInput(*event);
    event->accept();
}

void WindowWidget::leaveEvent(QEvent*) {
    // Qt reports leaving into a child widget too; only leaving the
    // top-level widget means that the cursor left the window tree.
    if (isWindow() && !rect().contains(mapFromGlobal(QCursor::pos())))
        mouseLeftWindows();
}

void WindowWidget::moveEvent(QMoveEvent*) {
    Window* w = findWindow(m_hwnd);
    if (syncing || !w || !isWindow())
        return;
    const QRect g = geometry();
    if (g.x() != w->windowRect.left || g.y() != w->windowRect.top)
        SetWindowPos(m_hwnd, nullptr, g.x(), g.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    // The menu bar and the client surface follow the window's client
    // rectangle, which syncWidget applies once the window has the new size.
    Window* w = findWindow(m_hwnd);
    if (syncing || !w || !isWindow())
        return;
    const QRect g = geometry();
    if (g.width() == w->windowWidth() && g.height() == w->windowHeight())
        return;
    // The desktop sized a window that it may not size: a late report of a
    // size the program has since changed (a floating bar's frame shown and
    // sized at once), or a window manager that does not keep to the size
    // hints. The window keeps its size, and the widget goes back to it once
    // Qt has finished with this event.
    if (!sizableByDesktop(*w)) {
        putBackLater();
        return;
    }
    SetWindowPos(m_hwnd, nullptr, 0, 0, g.width(), g.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowWidget::putBackLater() {
    const HWND hwnd = m_hwnd;
    QMetaObject::invokeMethod(
        this,
        [this, hwnd] {
            // A window the program minimised itself (ShowWindow) stays so.
            Qt::WindowStates notOwn = Qt::WindowMaximized | Qt::WindowFullScreen;
            if (!IsIconic(hwnd))
                notOwn |= Qt::WindowMinimized;
            if (windowState() & notOwn) {
                syncing = true;
                setWindowState(windowState() & ~notOwn);
                syncing = false;
            }
            restoreWidgetGeometry(hwnd);
        },
        Qt::QueuedConnection);
}

namespace {

// The desktop gave the keyboard to a window that a modal dialog disables (a
// click on it): the keys go back to the dialog, as they never leave it
// where the desktop knows disabled windows.
void giveKeysBackToActiveWindow() {
    const HWND active = GetActiveWindow();
    if (Window* a = findWindow(active); a && a->widget && a->widget->isVisible() && IsWindowEnabled(active))
        askDesktopForWindow(active);
    else if (QWidget* modal = QApplication::activeModalWidget())
        modal->activateWindow();
}

} // namespace

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!isWindow())
        return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !IsWindowEnabled(m_hwnd))
        QMetaObject::invokeMethod(this, [] { giveKeysBackToActiveWindow(); }, Qt::QueuedConnection);
    else if (event->type() == QEvent::ActivationChange && isActiveWindow())
        desktopActivated(m_hwnd);
    else if (event->type() == QEvent::WindowStateChange && !syncing)
        followDesktopState();
}

// The desktop maximises, minimises and restores a window too (from its
// title bar or its window menu): the window's state follows what the user
// sees, so that IsZoomed and the saved placement tell the truth. A window
// that offers no maximise and is maximised or made full-screen all the same
// goes back to its own rectangle; one that offers no minimise and is
// minimised all the same (by a window manager that does not keep to what
// the window offers) shows again, since nothing on a desktop without a
// panel would bring it back. It stays minimised with its owner.
void WindowWidget::followDesktopState() {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    const Qt::WindowStates states = windowState();
    if (!sizableByDesktop(*w) && !(w->style & WS_MAXIMIZE) &&
        (states & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        putBackLater();
        return;
    }
    if (!(w->style & (WS_MINIMIZEBOX | WS_MINIMIZE)) && (states & Qt::WindowMinimized) && !IsIconic(w->parent)) {
        putBackLater();
        return;
    }
    DWORD style = w->style & ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
    if (states & Qt::WindowMinimized)
        style |= WS_MINIMIZE;
    else if (states & Qt::WindowMaximized)
        style |= WS_MAXIMIZE;
    if (style == w->style)
        return;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        const QRect normal = normalGeometry();
        w->normalRect = normal.isValid() ? RECT{normal.left(), normal.top(), normal.left() + normal.width(),
                                                normal.top() + normal.height()}
                                         : w->windowRect;
    }
    w->style = style;
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window decides: WM_CLOSE's default destroys it.
    event->ignore();
    PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

std::vector<std::wstring> localFiles(const QMimeData* data) {
    std::vector<std::wstring> files;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdWString());
    return files;
}

} // namespace

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void WindowWidget::dropEvent(QDropEvent* event) {
    Window* w = findWindow(m_hwnd);
    if (!w)
        return;
    const QPoint p = event->position().toPoint();
    if (dropFiles(widgetToScreen(*w, p.x(), p.y()), localFiles(event->mimeData())))
        event->acceptProposedAction();
}

bool WindowWidget::focusNextPrevChild(bool) {
    // Tab reaches the window as a key; dialogs move the focus themselves.
    return false;
}

} // namespace platform
