/*
 * Region handles are GDI objects holding a QRegion. The create functions insert new objects, the
 * edit functions change a region in place, and the drawing functions map a region from logical to
 * device coordinates and hand it to the DC's fillRegion. Clipping reads and writes the DC state's
 * clip and hasClip flag. GDI rectangles, whose right and bottom edges are outside them, go through
 * boxOf.
 */
#include "RegionApi.h"

#include "DeviceContext.h"
#include "GdiObject.h"
#include "RasterOps.h"
#include "Win32.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <vector>

using platform::DeviceContext;
using platform::GdiObject;
using platform::findDc;
using platform::findGdiObject;

namespace {

// Null for an unknown handle or a GDI object of another kind, so every function here fails on
// those.
GdiObject* regionObject(HRGN handle) {
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(handle));
    return object && object->kind == GdiObject::Kind::Region ? object : nullptr;
}

HRGN insertRegion(const QRegion& region) {
    auto object = std::make_unique<GdiObject>();
    object->kind = GdiObject::Kind::Region;
    object->region = region;
    return reinterpret_cast<HRGN>(platform::insertGdiObject(std::move(object)));
}

int kindOf(const QRegion& r) {
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect boxOf(int left, int top, int right, int bottom) {
    // Swapped corners are put in order and the right and bottom edges made exclusive: (10, 20, 0,
    // 5) gives the pixels from (0, 5) to (9, 19), 10 by 15.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

// False for an unknown mode, which callers report as ERROR.
bool combine(QRegion& out, const QRegion& a, const QRegion& b, int mode) {
    switch (mode) {
    case RGN_AND: out = a & b; return true;
    case RGN_OR: out = a | b; return true;
    case RGN_XOR: out = a ^ b; return true;
    case RGN_DIFF: out = a - b; return true;
    case RGN_COPY: out = a; return true;
    default: return false;
    }
}

// A region of logical coordinates in the DC's device coordinates.
QRegion toDevice(const DeviceContext& dc, const QRegion& logical) {
    const POINT origin = dc.toDevice(POINT{0, 0});
    // Without scaling the mapping is a pure shift; otherwise each rectangle's corners are mapped,
    // the bottom-right one as an exclusive edge, and the results joined.
    if (dc.unscaled())
        return logical.translated(origin.x, origin.y);
    QRegion out;
    for (const QRect& r : logical) {
        const POINT a = dc.toDevice(POINT{r.left(), r.top()});
        const POINT b = dc.toDevice(POINT{r.right() + 1, r.bottom() + 1});
        out |= boxOf(a.x, a.y, b.x, b.y);
    }
    return out;
}

QRegion drawableArea(const DeviceContext& dc) {
    QPoint origin;
    const QImage* image = dc.surface(origin);
    // The surface image's rectangle in device coordinates; empty when the DC has no surface.
    return image ? QRegion(image->rect()).translated(-origin) : QRegion();
}

} // namespace

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return insertRegion(QRegion(boxOf(left, top, right, bottom), QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Fewer than two points or an unknown fill mode give no region.
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return insertRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    QPainterPath path;
    // Width and height are the corner ellipse's diameters, so they are halved into radii: 20 by 10
    // rounds corners with radii 10 and 5.
    path.addRoundedRect(QRectF(boxOf(left, top, right, bottom)).adjusted(0, 0, 1, 1), width / 2.0, height / 2.0);
    return insertRegion(QRegion(path.toFillPolygon().toPolygon()));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    GdiObject* object = regionObject(region);
    if (!object)
        return FALSE;
    object->region = QRegion(boxOf(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    GdiObject* out = regionObject(destination);
    GdiObject* a = regionObject(source1);
    // With RGN_COPY the second handle is never looked up, so it may be null.
    GdiObject* b = mode == RGN_COPY ? a : regionObject(source2);
    QRegion result;
    if (!out || !a || !b || !combine(result, a->region, b->region, mode))
        return ERROR;
    out->region = result;
    return kindOf(result);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    GdiObject* ra = regionObject(a);
    GdiObject* rb = regionObject(b);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    GdiObject* object = regionObject(region);
    return object && object->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    GdiObject* object = regionObject(region);
    return object && rect && object->region.intersects(boxOf(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    GdiObject* object = regionObject(region);
    if (!object || !box)
        return ERROR;
    const QRect r = object->region.boundingRect();
    *box = object->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return kindOf(object->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    GdiObject* object = regionObject(region);
    if (!object)
        return ERROR;
    object->region.translate(dx, dy);
    return kindOf(object->region);
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = regionObject(region);
    platform::BrushFill fill;
    if (!dc || !object || !platform::brushArgument(*dc, brush, fill))
        return FALSE;
    dc->fillRegion(toDevice(*dc, object->region), fill, PATCOPY);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = regionObject(region);
    if (!dc || !object)
        return FALSE;
    platform::BrushFill fill;
    // Drawn with the DC's selected brush; when it has none usable, nothing is drawn, yet the call
    // still returns TRUE.
    if (dc->brushFill(fill))
        dc->fillRegion(toDevice(*dc, object->region), fill, PATCOPY);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = regionObject(region);
    if (!dc || !object)
        return FALSE;
    // DSTINVERT reads only the destination, so the fill's colour does not matter.
    dc->fillRegion(toDevice(*dc, object->region), platform::BrushFill::of(0), DSTINVERT);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = regionObject(region);
    platform::BrushFill fill;
    if (!dc || !object || width <= 0 || height <= 0 || !platform::brushArgument(*dc, brush, fill))
        return FALSE;
    // The frame is what eroding the region by the frame's size takes away.
    const QRegion& r = object->region;
    // A pixel stays inner only if the pixels width steps left and right and height steps up and
    // down are all in the region. A 10 by 10 square with width 2 and height 1 keeps columns 2..7
    // and rows 1..8, leaving a frame 2 wide at the sides and 1 at the top and bottom.
    QRegion inner = r;
    for (int d = 1; d <= width; ++d)
        inner &= r.translated(d, 0) & r.translated(-d, 0);
    for (int d = 1; d <= height; ++d)
        inner &= r.translated(0, d) & r.translated(0, -d);
    dc->fillRegion(toDevice(*dc, r - inner), fill, PATCOPY);
    return TRUE;
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return ERROR;
    // A null region may only clear the clip, and only with RGN_COPY.
    if (!region) {
        if (mode != RGN_COPY)
            return ERROR;
        return SelectClipRgn(hdc, nullptr);
    }
    GdiObject* object = regionObject(region);
    // Without a clip, the whole drawable surface stands as the current clip, so RGN_AND or
    // RGN_DIFF act on what is visible. The given region is used as it stands, in device
    // coordinates.
    const QRegion current = dc->state.hasClip ? dc->state.clip : drawableArea(*dc);
    QRegion result;
    if (!object || !combine(result, mode == RGN_COPY ? object->region : current, object->region, mode))
        return ERROR;
    dc->state.clip = result;
    dc->state.hasClip = true;
    return kindOf(result);
}

int GetClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = regionObject(region);
    if (!dc || !object)
        return -1;
    if (!dc->state.hasClip)
        return 0;
    // The clip is copied into the caller's existing region; no new handle is made.
    object->region = dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    QPoint origin;
    const QImage* image = dc->surface(origin);
    const POINT d = dc->toDevice(POINT{x, y});
    // The point is mapped to device coordinates and then tested against the clip within the
    // surface image, offset by the image's origin.
    return image && dc->clipInImage(*image, origin).contains(QPoint(d.x, d.y) + origin) ? TRUE : FALSE;
}
