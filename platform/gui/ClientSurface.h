#pragma once
// The native child widget over a window's client area that an OpenGL window
// surface draws into. It takes no input (the window's widget gets it, as
// everywhere else) and keeps a copy of the last frame swapped onto it: when
// the window system exposes part of it (a menu, tooltip or dialog closed
// over it, on a server that keeps no copy of hidden pixels), it shows that
// frame again without asking the program to render anew. Before the first
// frame it shows black, never pixels nobody drew. To the desktop it is a
// plain child window: it carries no name, class or process of its own.

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace platform {

class ClientSurface : public QWidget {
public:
    explicit ClientSurface(QWidget* parent);

    // Rows bottom-up as OpenGL reads them, pixels 0xAARRGGBB (alpha ignored).
    void keepFrame(const std::uint32_t* pixels, int width, int height);
    const QImage& frame() const { return m_frame; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

} // namespace platform
