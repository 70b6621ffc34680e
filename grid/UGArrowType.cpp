/*
 * Paints the arrow cell type. draw fills the border and the background in the cell's normal or
 * selected colours, then sends the arrow to a screen path or a printer path. On screen, each arrow
 * is two one-pixel line runs around the cell's centre. On a printing DC, drawPrintedArrows fills
 * black triangles sized by printerScale. Both paths test the style bits in the same order, so a
 * style with several arrow bits draws only the first match, and measureBestSize reports a width
 * only.
 */
#include "UGArrowType.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "UGCtrl.h"
#include "WinGdiConstants.h"

#include <initializer_list>

namespace {

// Sixteen fixed bytes; getTypeGuid returns their address, so every call gives the same pointer.
const unsigned char kGuid[16] = {0x41, 0x72, 0x72, 0x6f, 0x77, 0x54, 0x79, 0x70,
                                 0x65, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04};

// One run of lines: to the first point, then on through the others.
void run(CDC* dc, std::initializer_list<POINT> points) {
    // The list must hold at least one point, because the first is dereferenced without a check;
    // LineTo leaves each segment's end pixel unpainted.
    auto p = points.begin();
    dc->MoveTo(p->x, p->y);
    for (++p; p != points.end(); ++p)
        dc->LineTo(p->x, p->y);
}

// A single arrow at (cx, cy): dir 1 points right, -1 left.
void screenArrow(CDC* dc, int cx, int cy, int dir) {
    // Trace for cx 10, cy 10, dir 1: a tail bar at x 9 covering y 7 to 13, then a shaft at x 10
    // from y 8 to 12 and a head out to x 12. A dir of -1 mirrors every x about cx.
    run(dc, {{cx - dir, cy - 3}, {cx - dir, cy + 4}});
    run(dc, {{cx, cy - 2}, {cx, cy + 2}, {cx + 2 * dir, cy}, {cx + dir, cy - 1}, {cx + dir, cy + 1}});
}

void fillTriangle(CDC* dc, CBrush* brush, POINT a, POINT b, POINT c) {
    const POINT points[3] = {a, b, c};
    CRgn region;
    // When the region cannot be created, nothing is filled and the call does nothing.
    if (region.CreatePolygonRgn(points, 3, ALTERNATE))
        dc->FillRgn(&region, brush);
}

} // namespace

const void* CUGArrowType::getTypeGuid() { return kGuid; }

int CUGArrowType::styleOf(CUGCell* cell) {
    // With no style property the cell draws a right arrow, while measureBestSize treats the same
    // cell as style 0.
    return cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : UGCT_ARROWRIGHT;
}

void CUGArrowType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    paintBorder(dc, rect, rect, cell);
    // Without a control, only `selected` can switch to the selected colours; a current cell also
    // needs bit 2 of the grid's current-cell style.
    const CUGGridInfo* info = m_ctrl ? m_ctrl->m_info : nullptr;
    COLORREF back = cell->getBackgroundColor();
    if (selected || (current && info && (info->m_curCellStyle & 2))) {
        dc->SetTextColor(cell->getSelectedTextColor());
        back = cell->getSelectedBackgroundColor();
    } else {
        dc->SetTextColor(cell->getTextColor());
    }
    paintBackground(dc, rect, back, row, col, cell, current >= 1, selected != 0);
    // Cells three pixels wide or narrower get border and background but no arrow.
    if (rect->right - rect->left <= 3)
        return;
    CPen pen;
    // The pen takes the normal text colour even when the cell is drawn as selected.
    pen.CreatePen(PS_SOLID, 1, cell->getTextColor());
    CPen* oldPen = dc->SelectObject(&pen);
    const int style = styleOf(cell);
    if (dc->IsPrinting())
        drawPrintedArrows(dc, style, *rect);
    else
        drawScreenArrows(dc, style, rect->left + (rect->right - rect->left) / 2,
                         rect->top + (rect->bottom - rect->top) / 2);
    // The previous pen goes back into the DC before the local pen is destroyed at the end of
    // scope.
    dc->SelectObject(oldPen);
}

void CUGArrowType::drawScreenArrows(CDC* dc, int style, int cx, int cy) {
    // The right bit wins, so style 0x30 draws a single right arrow and 0x60 draws no doubled
    // arrow.
    if (style == 0 || (style & UGCT_ARROWRIGHT)) {
        screenArrow(dc, cx, cy, 1);
    } else if (style & UGCT_ARROWLEFT) {
        screenArrow(dc, cx, cy, -1);
    } else if (style & UGCT_ARROWDRIGHT) {
        // The two arrows sit 3 pixels to each side of the centre, 6 pixels apart.
        screenArrow(dc, cx + 3, cy, 1);
        screenArrow(dc, cx - 3, cy, 1);
    } else if (style & UGCT_ARROWDLEFT) {
        screenArrow(dc, cx + 3, cy, -1);
        screenArrow(dc, cx - 3, cy, -1);
    }
}

void CUGArrowType::drawPrintedArrows(CDC* dc, int style, const RECT& rect) {
    const double s = printerScale(dc);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    // Example with scale 2 and height 20: y0 is top + 3, y1 is top + 17, and the tip reaches 8
    // units across (p).
    const int y0 = rect.top + static_cast<int>((h - 7 * s) / 2);
    const int y1 = y0 + static_cast<int>(7 * s);
    const int ym = rect.top + h / 2;
    const int p = static_cast<int>(4 * s);
    const int one = static_cast<int>(s);
    const int five = static_cast<int>(5 * s);
    const int mid = rect.left + w / 2;
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    auto right = [&](int x) { fillTriangle(dc, &black, {x, y0}, {x, y1}, {x + p, ym}); };
    auto left = [&](int x) { fillTriangle(dc, &black, {x, ym}, {x + p, y0}, {x + p, y1}); };
    const int single = rect.left + static_cast<int>((w - 4 * s) / 2);
    if (style == 0 || (style & UGCT_ARROWRIGHT)) {
        right(single);
    } else if (style & UGCT_ARROWLEFT) {
        left(single);
    } else if (style & UGCT_ARROWDRIGHT) {
        // Two triangles, each 4s wide, leave a gap of 2s at mid; with s 2 and mid 50 they span x
        // 40 to 48 and 52 to 60.
        fillTriangle(dc, &black, {mid - five, y0}, {mid - five, y1}, {mid - one, ym});
        fillTriangle(dc, &black, {mid + one, y0}, {mid + one, y1}, {mid + five, ym});
    } else if (style & UGCT_ARROWDLEFT) {
        left(mid - five);
        left(mid + one);
    }
}

void CUGArrowType::measureBestSize(CDC*, SIZE* size, CUGCell* cell) {
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    // Only a style of exactly 0x40 or 0x80 gets 14; a combined style such as 0x50 gets 10, and the
    // height is left unchanged.
    size->cx = (style == UGCT_ARROWDRIGHT || style == UGCT_ARROWDLEFT) ? 14 : 10;
}
