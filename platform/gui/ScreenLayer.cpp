/*
 * Keeps one process-wide image of the virtual screen that screen-wide DCs draw on, and shows the
 * pixels they changed in a frameless, always-on-top Qt window. The image is composed from the
 * window manager's window images. screenLayerSurface composes a fresh image only while nothing is
 * drawn on it. screenLayerChanged records each changed rectangle and keeps only those that still
 * differ from a saved windows-only copy. When none remain it drops the overlay; otherwise it masks
 * the overlay to them. Callers draw on the returned image and then report the rectangle they
 * touched.
 */
#include "ScreenLayer.h"

#include "WindowManager.h"

#include "Win32.h"
#include "WindowApi.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {
namespace {

// Shows the layer's image where the mask lets it through; never takes
// input or the activation.
class LayerWidget : public QWidget {
public:
    explicit LayerWidget(const QImage& image)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint |
                               Qt::WindowDoesNotAcceptFocus),
          m_image(image) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_image, event->rect());
    }

private:
    // This is a reference to the layer's image, not a copy, so drawing on the image appears at the
    // next repaint; the layer is never destroyed, so the reference outlives the widget.
    const QImage& m_image;
};

struct Layer {
    QImage image;  // what the screen shows, drawing included
    QImage base;   // the windows alone
    QPoint origin; // of screen point (0, 0) in the images
    bool drawnOn = false;
    std::vector<QRect> changed;  // image rectangles that differ from base
    std::unique_ptr<LayerWidget> widget;
};

// Never destroyed: DCs may outlive everything else.
Layer& layer() {
    static Layer* const instance = new Layer;
    return *instance;
}

QRect virtualScreen() {
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// Draws a window at a screen point, then its visible children over it
// (bottom of the z-order first), clipped to its client area.
void drawWindow(QPainter& painter, const Window& w, QPoint at, const QRegion& clip) {
    if (w.image.isNull())
        return;
    const QRect area(at, w.image.size());
    // Each window is clipped to its own rectangle within what its parent allows, so a child never
    // paints outside its parent's client area.
    painter.setClipRegion(clip & area);
    painter.drawImage(at, w.image);
    const QRect client(at + QPoint(w.clientRect.left, w.clientRect.top), QSize(w.clientWidth(), w.clientHeight()));
    const QRegion inside = clip & client;
    const WindowManager& manager = WindowManager::instance();
    // Reverse iteration paints the last child in the list first, so children earlier in the list
    // end up on top.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        const Window* child = manager.find(*it);
        if (child && (child->style & WS_VISIBLE))
            drawWindow(painter, *child, client.topLeft() + QPoint(child->windowRect.left, child->windowRect.top),
                       inside);
    }
}

void compose(Layer& l) {
    const QRect screen = virtualScreen();
    // The origin is minus the virtual screen's top-left: a virtual screen starting at (-1920, 0)
    // gives origin (1920, 0), so screen point (0, 0) lands at image x 1920.
    l.origin = -screen.topLeft();
    if (l.image.size() != screen.size())
        l.image = QImage(screen.size(), QImage::Format_RGB32);
    // Screen areas that no window covers stay black.
    l.image.fill(0xFF000000u);
    QPainter painter(&l.image);
    // Source mode copies the window pixels as they are, so the image holds exactly the windows'
    // pixels, whatever their alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(l.origin);
    const WindowManager& manager = WindowManager::instance();
    for (auto it = manager.topLevels.rbegin(); it != manager.topLevels.rend(); ++it) {
        const Window* w = manager.find(*it);
        // Top-level windows are also painted in reverse order, and minimised ones are skipped.
        if (w && manager.reallyVisible(*w) && !IsIconic(*it))
            drawWindow(painter, *w, QPoint(w->windowRect.left, w->windowRect.top), QRegion(screen));
    }
    painter.end();
    // base keeps the windows-only pixels that differs() compares against.
    l.base = l.image.copy();
}

bool differs(const Layer& l, const QRect& rect) {
    // QRect's bottom() and right() are inclusive; the loop compares whole 32-bit pixels and stops
    // at the first difference.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* now = reinterpret_cast<const std::uint32_t*>(l.image.constScanLine(y));
        const auto* was = reinterpret_cast<const std::uint32_t*>(l.base.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (now[x] != was[x])
                return true;
    }
    return false;
}

QRegion changedRegion(const Layer& l) {
    QRegion region;
    for (const QRect& rect : l.changed)
        region += rect;
    return region;
}

} // namespace

QImage* screenLayerSurface(QPoint& origin) {
    Layer& l = layer();
    if (!l.drawnOn)
        compose(l);
    origin = l.origin;
    return &l.image;
}

void screenLayerChanged(const QRect& imageRect) {
    Layer& l = layer();
    const QRect rect = imageRect & l.image.rect();
    if (rect.isEmpty())
        return;
    l.changed.push_back(rect);
    // Every stored rectangle is checked again, not just the new one, because later drawing can
    // restore pixels (an XOR outline drawn a second time) and make an older rectangle match base
    // again.
    std::erase_if(l.changed, [&](const QRect& r) { return !differs(l, r); });
    l.drawnOn = !l.changed.empty();
    if (!l.drawnOn) {
        // Everything drawn was taken back: the windows show as they are.
        l.widget.reset();
        // With base dropped and drawnOn false, the next screenLayerSurface call composes again
        // from the current windows.
        l.base = QImage();
        return;
    }
    // Without a QApplication no widget can be made, but the rectangles are still tracked, so
    // screenLayerShown still answers.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!l.widget) {
        l.widget = std::make_unique<LayerWidget>(l.image);
        // The widget spans the whole virtual screen, placed at its top-left in screen coordinates;
        // the mask limits what actually shows.
        l.widget->setGeometry(QRect(-l.origin, l.image.size()));
    }
    l.widget->setMask(changedRegion(l));
    l.widget->show();
    l.widget->raise();
    l.widget->update(rect);
}

QRegion screenLayerShown() {
    const Layer& l = layer();
    // Translating by -origin turns image coordinates back into screen coordinates.
    return l.drawnOn ? changedRegion(l).translated(-l.origin) : QRegion();
}

} // namespace platform
