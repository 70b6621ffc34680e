#pragma once
// The Qt widget that shows one window: it paints the window's backing image
// and hands the Qt events it receives to the input translation, which turns
// them into queued messages. A child window's widget is a child of its
// parent's widget.

#include "WinTypes.h"

#include <QWidget>

namespace platform {

class ClientSurface;

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);

    HWND hwnd() const { return m_hwnd; }
    // Set while the layer itself moves the widget, so that the resulting Qt
    // events are not reported back as moves by the user.
    bool syncing = false;
    // Whether one of this widget's Qt event handlers is running: a window
    // destroyed from inside one (a hit test that destroys it) must keep its
    // widget alive until the handler has returned.
    bool handlingEvent() const { return m_eventDepth > 0; }

    // The native child over the client area that OpenGL draws into: made on
    // the first call, then kept at the client rectangle by placeClientSurface.
    ClientSurface* clientSurface();
    bool hasClientSurface() const { return m_clientSurface != nullptr; }
    void placeClientSurface(const QRect& client);

    // Hidden, a window leaves the desktop also while the window manager has
    // it shaded (see shadedByDesktop).
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Puts the widget back at its window's rectangle, in its normal state,
    // once the Qt event being handled is over.
    void putBackLater();
    // Takes the maximised or minimised state the desktop gave the window.
    void followDesktopState();

    HWND m_hwnd;
    int m_eventDepth = 0;
    ClientSurface* m_clientSurface = nullptr;  // a child: Qt deletes it
};

} // namespace platform
