/*
 * Carries out GDI-style drawing for a DeviceContext in a QImage. Each operation first gets the
 * target image and its origin from surface(), then the allowed pixels from clipInImage(), and maps
 * logical points to device pixels with toDevice(). Thin lines, fills and blits write pixels one by
 * one and combine them with the target through the raster-op helpers. Wide pens, shapes and text
 * are drawn with QPainter into a coverage mask, which fillMask() then turns into pixels. Every
 * writer ends with surfaceChanged(), so a window DC passes on the rectangle it touched.
 */
#include "DeviceContext.h"

#include "FontFace.h"
#include "GdiObject.h"
#include "Win32.h"
#include "RasterOps.h"
#include "ScreenLayer.h"
#include "WindowInternals.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

// One table for the whole program, created on first use; every HDC given out is looked up in it.
HandleTable<DeviceContext>& deviceContexts() {
    static HandleTable<DeviceContext> table(0x44);
    return table;
}

// A null handle gives null without searching the table.
DeviceContext* findDc(HDC hdc) {
    return hdc ? deviceContexts().find(hdc) : nullptr;
}

namespace {

// No bounds check: callers test clipInImage() first, which never reaches past image.rect(). The
// image must hold 32-bit pixels.
std::uint32_t& pixelAt(QImage& image, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x];
}

// Keeps only the colour bits and forces full alpha, so raster-op results never leave a transparent
// pixel. For example, ~0xFF112233 is 0x00EEDDCC and is stored as 0xFFEEDDCC.
void store(std::uint32_t& target, std::uint32_t value) {
    target = 0xFF000000u | (value & 0xFFFFFFu);
}


// On/off run lengths of the dashed cosmetic pens.
const std::vector<int>& dashPattern(UINT style) {
    // Run lengths alternate, starting with an "on" run. The empty vector stands for solid and for
    // any style not listed, and plotLine() then draws every pixel. For example, PS_DASH draws 18
    // pixels and skips 6.
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return solid;
    }
}

} // namespace

// The tile repeats from device (0,0), because callers pass surface-relative coordinates. The
// double modulo keeps negative coordinates inside the tile: x = -1 with w = 8 gives ((-1 % 8) + 8)
// % 8 = 7. A tile pixel with zero alpha returns false, and callers then leave the target pixel as
// it is.
bool BrushFill::at(int x, int y, std::uint32_t& pixel) const {
    if (tile.isNull()) {
        pixel = solid;
        return true;
    }
    const int w = tile.width();
    const int h = tile.height();
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(
        tile.constScanLine(((y % h) + h) % h))[((x % w) + w) % w];
    if (!(p >> 24))
        return false;
    pixel = p & 0xFFFFFF;
    return true;
}

// origin is where device (0,0) falls in the returned image. It is (0,0) for printers, memory
// bitmaps and whole-window DCs, the client rectangle's top-left for client DCs, and the layer's
// origin plus screenOffset for screen layers. Null means there is nothing to draw on, and every
// drawing method then returns early.
QImage* DeviceContext::surface(QPoint& origin) const {
    origin = QPoint(0, 0);
    if (kind == Kind::Printer)
        return printer ? printerPageImage(*printer) : nullptr;
    if (kind == Kind::Memory) {
        GdiObject* bitmap = findGdiObject(state.bitmap);
        return bitmap && !bitmap->image.isNull() ? &bitmap->image : nullptr;
    }
    if (screenLayer) {
        QImage* image = screenLayerSurface(origin);
        origin += QPoint(screenOffset.x, screenOffset.y);
        return image;
    }
    Window* w = findWindow(window);
    if (!w || w->image.isNull())
        return nullptr;
    if (!wholeWindow)
        origin = QPoint(w->clientRect.left, w->clientRect.top);
    return &w->image;
}

// Only window DCs pass changes on. Printer and memory surfaces report nothing, and an empty
// rectangle is ignored.
void DeviceContext::surfaceChanged(const QRect& imageRect) const {
    if (kind != Kind::Window || imageRect.isEmpty())
        return;
    if (screenLayer) {
        screenLayerChanged(imageRect);
        return;
    }
    if (Window* w = findWindow(window))
        showImageRect(*w, imageRect);
}

// The result is in image coordinates. surfaceClip and the selected clip are kept relative to the
// device origin, so both are shifted by origin before intersecting.
QRegion DeviceContext::clipInImage(const QImage& image, const QPoint& origin) const {
    QRegion clip(image.rect());
    if (kind == Kind::Window && !wholeWindow && !screenLayer) {
        if (Window* w = findWindow(window))
            clip &= QRegion(origin.x(), origin.y(), w->clientWidth(), w->clientHeight());
    }
    if (hasSurfaceClip)
        clip &= surfaceClip.translated(origin);
    if (state.hasClip)
        clip &= state.clip.translated(origin);
    return clip;
}

namespace {

// Multiplies in double and rounds to the nearest integer. For example, 5 * 1 / 2 = 2.5 becomes 3.
// Equal extents skip the arithmetic, so the default mapping stays exact.
LONG scaled(LONG value, LONG numerator, LONG denominator) {
    if (numerator == denominator)
        return value;
    return static_cast<LONG>(std::llround(static_cast<double>(value) * numerator / denominator));
}

} // namespace

// When the extents match, toDevice() only shifts by the two origins.
bool DeviceContext::unscaled() const {
    return state.windowExt.cx == state.viewportExt.cx && state.windowExt.cy == state.viewportExt.cy;
}

// A negative extent flips an axis, but a length stays positive. For example, logical 4 with
// viewport cy -100 and window cy 50 gives -8, returned as 8.
int DeviceContext::toDeviceLength(int logical, bool vertical) const {
    return std::abs(vertical ? scaled(logical, state.viewportExt.cy, state.windowExt.cy)
                             : scaled(logical, state.viewportExt.cx, state.windowExt.cx));
}

// Subtracts the window origin, scales by viewport extent over window extent, then adds the
// viewport origin. For example, window origin x 10, extents 100 to 200 and viewport origin x 5 map
// x = 20 to 10 * 2 + 5 = 25.
POINT DeviceContext::toDevice(POINT logical) const {
    return POINT{scaled(logical.x - state.windowOrg.x, state.viewportExt.cx, state.windowExt.cx) + state.viewportOrg.x,
                 scaled(logical.y - state.windowOrg.y, state.viewportExt.cy, state.windowExt.cy) + state.viewportOrg.y};
}

// The inverse of toDevice(). Each direction rounds, so a round trip through both can be off by one
// unit.
POINT DeviceContext::toLogical(POINT device) const {
    return POINT{scaled(device.x - state.viewportOrg.x, state.windowExt.cx, state.viewportExt.cx) + state.windowOrg.x,
                 scaled(device.y - state.viewportOrg.y, state.windowExt.cy, state.viewportExt.cy) + state.windowOrg.y};
}

// False for no pen or a PS_NULL pen. A pen marked dcColor takes the DC's own pen colour instead of
// its stored colour.
bool DeviceContext::penVisible(int& width, UINT& style, std::uint32_t& pixel) const {
    const GdiObject* pen = findGdiObject(state.pen);
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL)
        return false;
    width = pen->width;
    style = pen->style;
    pixel = colorToPixel(pen->dcColor ? state.dcPenColor : pen->color);
    return true;
}

bool DeviceContext::brushVisible(std::uint32_t& pixel) const {
    // Same rule as penVisible(): a null brush or BS_NULL draws nothing, and dcColor brushes use
    // the DC's brush colour.
    const GdiObject* brush = findGdiObject(state.brush);
    if (!brush || brush->style == BS_NULL)
        return false;
    pixel = colorToPixel(brush->dcColor ? state.dcBrushColor : brush->color);
    return true;
}

// Uses the brush currently selected into the DC.
bool DeviceContext::brushFill(BrushFill& fill) const {
    const GdiObject* brush = findGdiObject(state.brush);
    return brush && brushFill(*brush, fill);
}

// The solid colour is always set. Hatched brushes and brushes with a pattern also get a tile,
// while a pattern brush with an empty image fills solid in its brush colour. Text and background
// colours are taken when this is called, so a later colour change does not affect a fill already
// built.
bool DeviceContext::brushFill(const GdiObject& brush, BrushFill& fill) const {
    if (brush.kind != GdiObject::Kind::Brush || brush.style == BS_NULL)
        return false;
    fill = BrushFill::of(colorToPixel(brush.dcColor ? state.dcBrushColor : brush.color));
    const std::uint32_t text = 0xFF000000u | colorToPixel(state.textColor);
    const std::uint32_t background = 0xFF000000u | colorToPixel(state.bkColor);
    if (brush.style == BS_HATCHED) {
        // The hatch lines in the brush colour; the gaps in the background
        // colour, or untouched in TRANSPARENT mode.
        fill.tile = QImage(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // In the 8x8 cell, the horizontal line is row 7 and the vertical line column 7.
                // The forward diagonal is x == y and the backward one x + y == 7.
                const bool horizontal = y == 7;
                const bool vertical = x == 7;
                const bool forward = x == y;
                const bool backward = x + y == 7;
                bool on = false;
                switch (brush.hatch) {
                case HS_HORIZONTAL: on = horizontal; break;
                case HS_VERTICAL: on = vertical; break;
                case HS_FDIAGONAL: on = forward; break;
                case HS_BDIAGONAL: on = backward; break;
                case HS_CROSS: on = horizontal || vertical; break;
                case HS_DIAGCROSS: on = forward || backward; break;
                default: break;
                }
                fill.tile.setPixel(x, y, on ? 0xFF000000u | fill.solid : state.bkMode == OPAQUE ? background : 0u);
            }
    } else if (brush.style == BS_PATTERN && !brush.pattern.isNull()) {
        // Converted so that at() can read 32-bit rows.
        fill.tile = brush.pattern.convertToFormat(QImage::Format_ARGB32);
        if (brush.patternMonochrome) {
            // A monochrome pattern: set bits take the background colour,
            // clear bits the text colour.
            for (int y = 0; y < fill.tile.height(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(fill.tile.scanLine(y));
                for (int x = 0; x < fill.tile.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFF) ? background : text;
            }
        } else {
            // A colour pattern is made fully opaque, so at() never skips any of its pixels.
            for (int y = 0; y < fill.tile.height(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(fill.tile.scanLine(y));
                for (int x = 0; x < fill.tile.width(); ++x)
                    row[x] |= 0xFF000000u;
            }
        }
    }
    return true;
}

// Bresenham's algorithm on image coordinates. The error term moves x while 2*error > -dy and y
// while 2*error < dx, and both on a diagonal step. For example, (0,0) to (3,1) draws (0,0), (1,0)
// and (2,1). The dash counters start again with each call.
void DeviceContext::plotLine(POINT from, POINT to, std::uint32_t pixel, UINT style) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return;
    const QRegion clip = clipInImage(*image, origin);
    const std::vector<int>& pattern = dashPattern(style);
    const bool opaqueGaps = state.bkMode == OPAQUE;
    const std::uint32_t gapPixel = colorToPixel(state.bkColor);
    int x = from.x + origin.x();
    int y = from.y + origin.y();
    const int x1 = to.x + origin.x();
    const int y1 = to.y + origin.y();
    const int dx = std::abs(x1 - x);
    const int dy = std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    int error = dx - dy;
    std::size_t run = 0;
    int inRun = 0;
    QRect touched;
    // The end point is not drawn: a polyline then covers each joint once.
    while (x != x1 || y != y1) {
        bool on = true;
        if (!pattern.empty()) {
            // "on" is decided before counting. With the dot pattern {3,3}, pixels 0 to 2 are drawn
            // and pixels 3 to 5 are gaps.
            on = run % 2 == 0;
            if (++inRun >= pattern[run]) {
                inRun = 0;
                run = (run + 1) % pattern.size();
            }
        }
        // Gap pixels are written only in OPAQUE mode, in the background colour, and they go
        // through the same ROP2 as the line.
        if ((on || opaqueGaps) && clip.contains(QPoint(x, y))) {
            std::uint32_t& p = pixelAt(*image, x, y);
            store(p, applyRop2(state.rop2, on ? pixel : gapPixel, p));
            touched |= QRect(x, y, 1, 1);
        }
        const int e2 = 2 * error;
        if (e2 > -dy) {
            error -= dy;
            x += sx;
        }
        if (e2 < dx) {
            error += dx;
            y += sy;
        }
    }
    surfaceChanged(touched);
}

// A mask pixel with nonzero alpha selects a target pixel. The mask's (0,0) sits at maskOrigin in
// device coordinates. The fill is sampled at device coordinates, so pattern tiles line up across
// separate calls. The whole clipped box is reported as changed, even where the mask was empty.
void DeviceContext::fillMask(const QImage& mask, const QPoint& maskOrigin, const BrushFill& fill,
                             bool useRop2) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return;
    const QRegion clip = clipInImage(*image, origin) &
                         QRegion(QRect(maskOrigin + origin, mask.size()));
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* m = reinterpret_cast<const std::uint32_t*>(
                mask.constScanLine(y - origin.y() - maskOrigin.y()));
            for (int x = r.left(); x <= r.right(); ++x) {
                std::uint32_t pixel;
                if (!(m[x - origin.x() - maskOrigin.x()] >> 24) || !fill.at(x - origin.x(), y - origin.y(), pixel))
                    continue;
                std::uint32_t& p = pixelAt(*image, x, y);
                store(p, useRop2 ? applyRop2(state.rop2, pixel, p) : pixel);
            }
        }
    }
    surfaceChanged(clip.boundingRect());
}

void DeviceContext::lineTo(POINT to) {
    // The current position moves even when the pen is invisible, so the next lineTo() starts from
    // `to`.
    const POINT from = toDevice(state.position);
    const POINT end = toDevice(to);
    state.position = to;
    int width = 0;
    UINT style;
    std::uint32_t pixel;
    if (!penVisible(width, style, pixel))
        return;
    // Only pens of width 0 or 1 use the dash styles. Wider pens draw solid, whatever their style.
    if (width <= 1) {
        plotLine(from, end, pixel, style);
        return;
    }
    // Wide pens are geometric: round ends, end point included.
    const int pad = width;
    const QRect bounds = QRect(QPoint(std::min(from.x, end.x), std::min(from.y, end.y)),
                               QPoint(std::max(from.x, end.x), std::max(from.y, end.y)))
                             .adjusted(-pad, -pad, pad, pad);
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The half-pixel shift places device pixel centres on the QPainter grid, so the stroke
        // covers the pixels GDI would.
        painter.translate(-bounds.topLeft() + QPointF(0.5, 0.5));
        painter.drawLine(QPointF(from.x, from.y), QPointF(end.x, end.y));
    }
    fillMask(mask, bounds.topLeft(), BrushFill::of(pixel), true);
}

void DeviceContext::rectangle(RECT r) {
    // Corners are sorted after mapping, because a negative extent can swap them.
    POINT a = toDevice(POINT{r.left, r.top});
    POINT b = toDevice(POINT{r.right, r.bottom});
    if (a.x > b.x)
        std::swap(a.x, b.x);
    if (a.y > b.y)
        std::swap(a.y, b.y);
    int width = 0;
    UINT style;
    std::uint32_t penPixel;
    const bool pen = penVisible(width, style, penPixel);
    BrushFill brush;
    if (brushFill(brush)) {
        // A rectangle without an outline is one pixel smaller, as in GDI.
        const RECT inner = pen ? RECT{a.x + 1, a.y + 1, b.x - 1, b.y - 1}
                               : RECT{a.x, a.y, b.x - 1, b.y - 1};
        if (inner.right > inner.left && inner.bottom > inner.top) {
            QImage mask(inner.right - inner.left, inner.bottom - inner.top,
                        QImage::Format_ARGB32_Premultiplied);
            mask.fill(0xFF000000);
            fillMask(mask, QPoint(inner.left, inner.top), brush, true);
        }
    }
    if (!pen || b.x - a.x < 1 || b.y - a.y < 1)
        return;
    // Each edge stops before the next corner, because plotLine() skips its end point. That way
    // each corner pixel is combined once.
    if (width <= 1) {
        const POINT tl{a.x, a.y};
        const POINT tr{b.x - 1, a.y};
        const POINT br{b.x - 1, b.y - 1};
        const POINT bl{a.x, b.y - 1};
        if (tl.x == tr.x || tl.y == bl.y) {
            // A one-pixel-wide or -high rectangle is a single line.
            plotLine(tl, POINT{br.x + (tl.x == tr.x ? 0 : 1), br.y + (tl.x == tr.x ? 1 : 0)},
                     penPixel, style);
            return;
        }
        plotLine(tl, tr, penPixel, style);
        plotLine(tr, br, penPixel, style);
        plotLine(br, bl, penPixel, style);
        plotLine(bl, tl, penPixel, style);
        return;
    }
    // With PS_INSIDEFRAME, the stroke is inset by half its width so that it stays inside the
    // rectangle. Other styles centre the stroke on the edge. The mask reaches `width` beyond each
    // side.
    const int inset = (style & PS_STYLE_MASK) == PS_INSIDEFRAME ? width / 2 : 0;
    const QRect bounds = QRect(a.x - width, a.y - width, b.x - a.x + 2 * width, b.y - a.y + 2 * width);
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.translate(-bounds.topLeft() + QPointF(0.5, 0.5));
        painter.drawRect(QRectF(a.x + inset, a.y + inset, b.x - 1 - a.x - 2 * inset,
                                b.y - 1 - a.y - 2 * inset));
    }
    fillMask(mask, bounds.topLeft(), BrushFill::of(penPixel), true);
}

void DeviceContext::shape(Shape kind, const std::vector<POINT>& points, SIZE corner) {
    // Arcs, chords and pies need four points: the box corners, then the start and end radial
    // points. Ellipses and rounded rectangles need two, and shapes with fewer draw nothing.
    if (points.empty())
        return;
    std::vector<QPointF> device;
    for (const POINT& p : points) {
        const POINT d = toDevice(p);
        device.emplace_back(d.x, d.y);
    }
    QPainterPath path;
    if (kind == Shape::Polygon) {
        path.addPolygon(QPolygonF(QList<QPointF>(device.begin(), device.end())));
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
    } else if (kind == Shape::Arc || kind == Shape::Chord || kind == Shape::Pie) {
        if (device.size() < 4)
            return;
        const QRectF box = QRectF(device[0], device[1]).normalized().adjusted(0, 0, -1, -1);
        const QPointF centre = box.center();
        // Angles counter-clockwise on the screen, from the radial points.
        auto angleOf = [&](QPointF p) {
            // The y difference is negated because image y grows downward.
            return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
        };
        const double start = angleOf(device[2]);
        // The sweep is made positive, counter-clockwise. For example, start 90 and end 0 give -90,
        // which becomes 270. Equal radial points give a full 360.
        double sweep = angleOf(device[3]) - start;
        while (sweep <= 0)
            sweep += 360.0;
        if (kind == Shape::Pie) {
            path.moveTo(centre);
            path.arcTo(box, start, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, start);
            path.arcTo(box, start, sweep);
            if (kind == Shape::Chord)
                path.closeSubpath();
        }
    } else {
        if (device.size() < 2)
            return;
        // The bounding box excludes its right and bottom edges.
        const QRectF box = QRectF(device[0], device[1]).normalized().adjusted(0, 0, -1, -1);
        if (kind == Shape::Ellipse)
            path.addEllipse(box);
        else
            path.addRoundedRect(box, corner.cx / 2.0, corner.cy / 2.0);
    }
    int width = 0;
    UINT style;
    std::uint32_t penPixel;
    const bool pen = penVisible(width, style, penPixel);
    BrushFill brushPaint;
    // An arc is never filled, even with a brush selected.
    const bool brush = kind != Shape::Arc && brushFill(brushPaint);
    const int pad = std::max(width, 1) + 1;
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-pad, -pad, pad, pad);
    if (bounds.isEmpty())
        return;
    // One mask, two colours: black is inside, white is the outline, so
    // that no pixel is combined twice.
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.translate(-bounds.topLeft() + QPointF(0.5, 0.5));
        if (brush)
            painter.fillPath(path, Qt::black);
        if (pen)
            painter.strokePath(path, QPen(Qt::white, std::max(width, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // The mask is split by colour. Stroke pixels are white, so their low byte is nonzero, and fill
    // pixels are black. The stroke is painted after the fill, so where the two overlap the pixel
    // counts as outline. Any nonzero alpha counts as covered, so antialiased edge pixels are drawn
    // at full strength.
    QImage inside = mask;
    QImage outline = mask;
    for (int y = 0; y < mask.height(); ++y) {
        auto* in = reinterpret_cast<std::uint32_t*>(inside.scanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(outline.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const bool covered = (in[x] >> 24) != 0;
            const bool isOutline = covered && (in[x] & 0xFF) != 0;
            in[x] = covered && !isOutline ? 0xFF000000 : 0;
            out[x] = isOutline ? 0xFF000000 : 0;
        }
    }
    // The two masks never overlap, so the fill and then the outline each combine a pixel once.
    if (brush)
        fillMask(inside, bounds.topLeft(), brushPaint, true);
    if (pen)
        fillMask(outline, bounds.topLeft(), BrushFill::of(penPixel), true);
}

// d is taken in device coordinates, without toDevice(). Inverting is its own undo (~~p keeps the
// same colour bits), so drawing the same rectangle twice restores the pixels.
void DeviceContext::focusRect(RECT d) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image || d.right - d.left < 1 || d.bottom - d.top < 1)
        return;
    const QRegion clip = clipInImage(*image, origin);
    QRect touched;
    auto invert = [&](int x, int y) {
        // Every other pixel, by the pixel's parity, so that adjoining
        // edges keep one pattern.
        if ((x + y) % 2 != 0)
            return;
        const QPoint at(x + origin.x(), y + origin.y());
        if (!clip.contains(at))
            return;
        std::uint32_t& p = pixelAt(*image, at.x(), at.y());
        store(p, ~p);
        touched |= QRect(at, QSize(1, 1));
    };
    // The top and bottom rows span the full width, and the side columns skip those rows. A
    // rectangle one pixel high or wide is not inverted twice.
    for (int x = d.left; x < d.right; ++x) {
        invert(x, d.top);
        if (d.bottom - 1 != d.top)
            invert(x, d.bottom - 1);
    }
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        invert(d.left, y);
        if (d.right - 1 != d.left)
            invert(d.right - 1, y);
    }
    surfaceChanged(touched);
}

void DeviceContext::patBlt(RECT d, std::uint32_t pattern, DWORD rop3) {
    patBlt(d, BrushFill::of(pattern), rop3);
}

// Corners are sorted first. right and bottom are exclusive, as in RECT.
void DeviceContext::patBlt(RECT d, const BrushFill& pattern, DWORD rop3) {
    if (d.left > d.right)
        std::swap(d.left, d.right);
    if (d.top > d.bottom)
        std::swap(d.top, d.bottom);
    fillRegion(QRegion(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top)), pattern, rop3);
}

// deviceRegion is in device coordinates. On a monochrome memory bitmap, pattern pixels and ROP
// results are reduced with toMonochrome().
void DeviceContext::fillRegion(const QRegion& deviceRegion, const BrushFill& pattern, DWORD rop3) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return;
    const QRegion clip = clipInImage(*image, origin) & deviceRegion.translated(origin);
    GdiObject* bitmap = kind == Kind::Memory ? findGdiObject(state.bitmap) : nullptr;
    const bool mono = bitmap && bitmap->monochrome;
    const bool copy = rop3 == PATCOPY;  // the common fill, without the table
    if (copy && pattern.tile.isNull()) {
        // A solid colour copied: whole rows at once (backgrounds and bars).
        std::uint32_t p = mono ? toMonochrome(pattern.solid) : pattern.solid;
        store(p, p);
        for (const QRect& r : clip)
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(&pixelAt(*image, r.left(), y), r.width(), p);
        surfaceChanged(clip.boundingRect());
        return;
    }
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::uint32_t* row = &pixelAt(*image, 0, y);
            for (int x = r.left(); x <= r.right(); ++x) {
                std::uint32_t p;
                // Transparent tile pixels, such as hatch gaps in TRANSPARENT mode, leave the
                // target as it is.
                if (!pattern.at(x - origin.x(), y - origin.y(), p))
                    continue;
                if (mono)
                    p = toMonochrome(p);
                if (copy) {
                    store(row[x], p);
                    continue;
                }
                // There is no source in a pattern fill, so 0 is passed in its place.
                const std::uint32_t value = applyRop3(rop3, p, 0, row[x]);
                store(row[x], mono ? toMonochrome(value) : value);
            }
        }
    }
    surfaceChanged(clip.boundingRect());
}

// False when there is no surface or the point lies outside the clip. No monochrome reduction is
// done here.
bool DeviceContext::setPixel(POINT logical, COLORREF color) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return false;
    const POINT d = toDevice(logical);
    const QPoint at(d.x + origin.x(), d.y + origin.y());
    if (!clipInImage(*image, origin).contains(at))
        return false;
    store(pixelAt(*image, at.x(), at.y()), colorToPixel(color));
    surfaceChanged(QRect(at, QSize(1, 1)));
    return true;
}

// CLR_INVALID under the same conditions under which setPixel() fails. Only the colour bits are
// returned.
COLORREF DeviceContext::getPixel(POINT logical) const {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return CLR_INVALID;
    const POINT d = toDevice(logical);
    const QPoint at(d.x + origin.x(), d.y + origin.y());
    if (!clipInImage(*image, origin).contains(at))
        return CLR_INVALID;
    return pixelToColor(pixelAt(*image, at.x(), at.y()) & 0xFFFFFF);
}

bool DeviceContext::bitBlt(int x, int y, int cx, int cy, const DeviceContext* source, int sx,
                           int sy, DWORD rop) {
    // A negative width moves the corner to the left edge and the source moves with it. For
    // example, x = 10 and cx = -4 become x = 6 and cx = 4, and sx shifts the same way. Only the
    // corners are mapped with toDevice(); cx and cy are used as device sizes.
    if (cx < 0) {
        x += cx;
        sx += cx;
        cx = -cx;
    }
    if (cy < 0) {
        y += cy;
        sy += cy;
        cy = -cy;
    }
    const POINT d = toDevice(POINT{x, y});
    // A ROP without a source becomes a pattern fill, with the selected brush if the ROP uses one
    // and solid 0 otherwise.
    if (!rop3UsesSource(rop)) {
        QPoint origin;
        if (!surface(origin))
            return false;
        BrushFill pattern = BrushFill::of(0);
        if (rop3UsesPattern(rop))
            brushFill(pattern);
        patBlt(RECT{d.x, d.y, d.x + cx, d.y + cy}, pattern, rop);
        return true;
    }
    if (!source)
        return false;
    const POINT s = source->toDevice(POINT{sx, sy});
    bool sourceMono = false;
    // Copied first, so that a blit within one surface reads the old pixels.
    const QImage copy = source->grab(QRect(s.x, s.y, cx, cy), sourceMono);
    if (copy.isNull())
        return false;
    return blitImage(d, copy, sourceMono, source->state.bkColor, rop);
}

// A negative size gives a 0x0 image instead of failing. Pixels outside the surface keep alpha 0,
// and blitImage() skips them. monochrome tells the caller whether the source is a monochrome
// memory bitmap.
QImage DeviceContext::grab(const QRect& deviceRect, bool& monochrome) const {
    QPoint origin;
    QImage* image = surface(origin);
    monochrome = false;
    if (!image)
        return QImage();
    const GdiObject* bitmap = kind == Kind::Memory ? findGdiObject(state.bitmap) : nullptr;
    monochrome = bitmap && bitmap->monochrome;
    // Pixels outside the surface stay transparent: nothing is drawn for them.
    QImage out(deviceRect.size().expandedTo(QSize(0, 0)), QImage::Format_ARGB32);
    if (out.isNull())
        return QImage(0, 0, QImage::Format_ARGB32);
    out.fill(0u);
    const QRect inImage = deviceRect.translated(origin) & image->rect();
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
        std::memcpy(out.scanLine(y - origin.y() - deviceRect.top()) + (inImage.left() - origin.x() - deviceRect.left()) * 4,
                    image->constScanLine(y) + inImage.left() * 4, std::size_t(inImage.width()) * 4);
    return out;
}

bool DeviceContext::blitImage(POINT d, const QImage& source, bool sourceMono, COLORREF sourceBkColor,
                              DWORD rop) {
    QPoint origin;
    QImage* image = surface(origin);
    if (!image)
        return false;
    BrushFill pattern = BrushFill::of(0);
    if (rop3UsesPattern(rop))
        brushFill(pattern);
    const GdiObject* targetBitmap = kind == Kind::Memory ? findGdiObject(state.bitmap) : nullptr;
    const bool targetMono = targetBitmap && targetBitmap->monochrome;
    const std::uint32_t sourceBk = colorToPixel(sourceBkColor);
    const QRect target(d.x + origin.x(), d.y + origin.y(), source.width(), source.height());
    const QRegion clip = clipInImage(*image, origin) & QRegion(target);
    for (const QRect& r : clip) {
        for (int py = r.top(); py <= r.bottom(); ++py) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(py - target.top()));
            std::uint32_t* targetRow = &pixelAt(*image, 0, py);
            for (int px = r.left(); px <= r.right(); ++px) {
                std::uint32_t src = row[px - target.left()];
                if (!(src >> 24))
                    continue;
                src &= 0xFFFFFF;
                // A monochrome source turns nonzero (white) bits into the target's background
                // colour and zero bits into its text colour. A colour source going to a monochrome
                // target becomes white where it equals the source DC's background colour, and
                // black elsewhere.
                if (sourceMono && !targetMono)
                    src = colorToPixel(src ? state.bkColor : state.textColor);
                else if (targetMono && !sourceMono)
                    src = src == sourceBk ? 0xFFFFFF : 0;
                std::uint32_t& p = targetRow[px];
                std::uint32_t pat = 0;
                // Where the brush tile is transparent, the target pixel stands in for the pattern.
                if (rop != SRCCOPY && !pattern.at(px - origin.x(), py - origin.y(), pat))
                    pat = p & 0xFFFFFF;
                // SRCCOPY skips the ROP table.
                const std::uint32_t value = rop == SRCCOPY ? src : applyRop3(rop, pat, src, p);
                store(p, targetMono ? toMonochrome(value) : value);
            }
        }
    }
    surfaceChanged(clip.boundingRect());
    return true;
}

const FontFace* DeviceContext::fontFace() const {
    // Null when no font is selected or the selected object is not a font.
    GdiObject* font = findGdiObject(state.font);
    return font && font->kind == GdiObject::Kind::Font ? platform::fontFace(*font) : nullptr;
}

// Returns the total advance, or -1 without a font. The total is still returned when nothing can be
// drawn (no surface, or count <= 0). dx, when given, replaces the font's advances. The reference
// point is used as a device position, without toDevice().
int DeviceContext::textRun(POINT reference, const wchar_t* text, int count, const int* dx, UINT align) {
    const FontFace* face = fontFace();
    if (!face)
        return -1;
    std::vector<int> advances(static_cast<std::size_t>(std::max(count, 0)));
    int total = 0;
    for (int i = 0; i < count; ++i) {
        advances[std::size_t(i)] = dx ? dx[i] : face->advance(text[i]);
        total += advances[std::size_t(i)];
    }
    QPoint origin;
    QImage* image = surface(origin);
    if (!image || count <= 0)
        return total;
    // Along the baseline (u) and down across it (v), turned by the escapement.
    const double angle = face->escapement() * M_PI / 180.0;
    const QPointF u(std::cos(angle), -std::sin(angle));
    const QPointF v(std::sin(angle), std::cos(angle));
    double along = 0;
    // TA_CENTER's bits include TA_RIGHT's, so centring is tested first against the full mask.
    // Halving uses integer division: a total of 25 gives -12.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -total / 2;
    else if (align & TA_RIGHT)
        along = -total;
    // By default the reference is the top of the cell, so the baseline lies one ascent below it.
    double across = face->ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        across = 0;
    else if (align & TA_BOTTOM)
        across = -face->descent();
    const QPointF start = QPointF(reference.x, reference.y) + QPointF(origin) + u * along + v * across;
    // The cell spans from the ascent above the baseline to the descent below it, along the whole
    // run. In OPAQUE mode it is filled with the background colour.
    const QPolygonF cell({start - v * face->ascent(), start - v * face->ascent() + u * total,
                          start + v * face->descent() + u * total, start + v * face->descent()});
    const QRegion clip = clipInImage(*image, origin);
    const GdiObject* bitmap = kind == Kind::Memory ? findGdiObject(state.bitmap) : nullptr;
    const bool mono = bitmap && bitmap->monochrome;
    {
        QPainter painter(image);
        painter.setClipRegion(clip);
        if (state.bkMode == OPAQUE) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(0xFF000000u | colorToPixel(state.bkColor)));
            painter.drawPolygon(cell);
        }
        painter.setPen(QColor::fromRgb(0xFF000000u | colorToPixel(state.textColor)));
        // Antialiasing is turned off for monochrome bitmaps, so glyph pixels stay pure colours.
        // Text is painted directly and does not go through the ROP2.
        painter.setRenderHint(QPainter::TextAntialiasing, !mono);
        double x = 0;
        for (int i = 0; i < count; ++i) {
            painter.save();
            painter.translate(start + u * x);
            // Negated because QPainter rotates clockwise, while the escapement turns
            // counter-clockwise on the screen.
            painter.rotate(-face->escapement());
            face->drawGlyph(painter, text[i], !mono);
            painter.restore();
            x += advances[std::size_t(i)];
        }
    }
    // Italic glyphs and antialiasing reach a little beyond the cell.
    const int margin = face->height() / 2 + 2;
    surfaceChanged(cell.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin) &
                   clip.boundingRect());
    return total;
}

void DeviceContext::retainState(const DcState& s) {
    // Adds a selection for each of the five handles in the state. releaseState() must be called
    // with the same state, so the counts stay balanced.
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        addSelection(h);
}

void DeviceContext::releaseState(const DcState& s) {
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        releaseSelection(h);
}

} // namespace platform
