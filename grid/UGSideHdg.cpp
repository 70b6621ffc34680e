/*
 * Row heading window. Heading columns have negative indices, from -m_sideHdgColCount at the far
 * left to -1 beside the cells, and rows are walked with shownRowAfter while summing rowHeight from
 * y = 0. Painting goes through m_drawHints: a caller adds ranges, drawHeading draws only the
 * hinted cells, and the hints are cleared afterwards. Mouse moves look for sizing zones at edges.
 * A left press in a zone starts sizing with capture, moves apply sizes through sizeTo, and the
 * release commits them through the control's notifications.
 */
#include "UGSideHdg.h"

#include "CDC.h"
#include "CursorApi.h"
#include "InputApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>
#include <climits>

namespace {
// An edge is hit when the pointer is strictly less than 3 pixels away, so edge 50 is hit for x
// from 48 to 52.
constexpr int kZone = 3;  // pixels either side of an edge
} // namespace

BEGIN_MESSAGE_MAP(CUGSideHdg, CUGHeadingWnd)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CUGSideHdg::CUGSideHdg() : CUGHeadingWnd(UG_SIDEHEADING) {}

// The end column 0 reaches past the headings; drawHeading only draws columns up to -1.
void CUGSideHdg::hintAllCells() { m_drawHints.addRange(-m_info->m_sideHdgColCount, 0, 0, m_info->m_rowCount); }

int CUGSideHdg::getHeadingColumnWidth(int col) const {
    // Column -1 maps to m_sideHdgColWidths[0] and column -2 to [1], so the array runs from right
    // to left.
    if (col < -m_info->m_sideHdgColCount || col > -1)
        return 0;
    return m_info->m_sideHdgColWidths[static_cast<std::size_t>(-col - 1)];
}

int CUGSideHdg::cellFromPoint(int x, int y, int* col, int* row, RECT* rect) {
    CUGGridInfo* info = m_info;
    *col = *row = -1;
    *rect = RECT{0, 0, 0, 0};
    // Row heights are summed in 64 bits so that many tall rows cannot overflow.
    long long top = 0;
    // The walk stops once top passes y, so a point below the last row leaves *row at -1.
    for (int r = info->shownRowAfter(-1); r < info->m_rowCount && top <= y; r = info->shownRowAfter(r)) {
        const long long bottom = top + m_ctrl->rowHeight(r);
        if (y >= top && y < bottom) {
            *row = r;
            rect->top = static_cast<int>(top);
            rect->bottom = static_cast<int>(bottom);
            break;
        }
        top = bottom;
    }
    bool found = false;
    int left = 0;
    for (int c = -info->m_sideHdgColCount; c <= -1 && !found; ++c) {
        const int right = left + getHeadingColumnWidth(c);
        if (x >= left && x < right) {
            *col = c;
            rect->left = left;
            rect->right = right;
            found = true;
        }
        left = right;
    }
    // A point outside the heading columns or below the rows returns 1 with both indices -1; rect
    // may still hold the half that was found.
    if (!found || *row < 0) {
        *col = *row = -1;
        return 1;
    }
    return 0;
}

int CUGSideHdg::getCellRect(int* colPtr, int* rowPtr, RECT* rect) {
    CUGGridInfo* info = m_info;
    *rect = RECT{0, 0, info->m_sideHdgWidth, 0};
    int col = *colPtr, row = *rowPtr;
    if (col < -info->m_sideHdgColCount || col > -1 || row < 0 || row >= info->m_rowCount)
        return 1;
    int endCol = col, endRow = row;
    if (info->m_joinsEnabled) {
        int c = col, r = row;
        // The block's first cell is used only when it is still a heading cell in a real row;
        // otherwise the cell stands alone.
        if (m_ctrl->getJoinedRange(&c, &r, &endCol, &endRow) == 0 && c >= -info->m_sideHdgColCount && r >= 0) {
            *colPtr = col = c;
            *rowPtr = row = r;
        } else {
            endCol = col;
            endRow = row;
        }
    }
    // A block that reaches on into the cells shows its heading part here.
    endCol = std::min(endCol, -1);
    int x = 0;
    // Example: col -2 is 20 wide and col -1 is 30 wide; the range from col -2 to endCol -1 gives
    // left 0 and right 50.
    for (int c = -info->m_sideHdgColCount; c <= -1; ++c) {
        if (c == col)
            rect->left = x;
        x += getHeadingColumnWidth(c);
        if (c == endCol) {
            rect->right = x;
            break;
        }
    }
    // The rows in view, from the first to the last of the block: a block
    // whose first rows are scrolled out above starts at the top of the
    // scrolling rows.
    rect->top = rect->bottom = row >= info->m_lockedRows ? info->m_lockedRowsHeight : 0;
    bool shown = false;
    long long top = 0;
    // rect->top is set by the first walked row at or after row. rect->bottom follows each row down
    // to endRow, and INT_MAX caps both sums.
    for (int r = info->shownRowAfter(-1); r < info->m_rowCount && r <= endRow; r = info->shownRowAfter(r)) {
        const long long bottom = top + m_ctrl->rowHeight(r);
        if (r >= row) {
            if (!shown)
                rect->top = static_cast<int>(std::min<long long>(top, INT_MAX));
            rect->bottom = static_cast<int>(std::min<long long>(bottom, INT_MAX));
            shown = true;
        }
        top = bottom;
    }
    // When no row from row to endRow was walked, top and bottom keep their preset equal value, so
    // the rectangle has zero height.
    return shown ? 0 : 1;
}

void CUGSideHdg::hintBlocksCutAt(int row) {
    CUGGridInfo* info = m_info;
    if (!info->m_joinsEnabled || row < 0 || row >= info->m_rowCount)
        return;
    CUGCell cell;
    for (int col = -info->m_sideHdgColCount; col <= -1; ++col) {
        int origin = 0, colOffset = 0, rowOffset = 0;
        m_ctrl->readCell(col, row, &cell);
        // Only cells that are not their block's origin and have a negative row offset are hinted.
        // drawCell then redraws the whole block from its first cell.
        if (cell.getJoinOrigin(&origin, &colOffset, &rowOffset) == 0 && !origin && rowOffset < 0)
            m_drawHints.addCell(col, row);
    }
}

void CUGSideHdg::repaintAll() {
    CUGGridInfo* info = m_info;
    int others = 0;
    // Every heading column except the leftmost is summed, and the leftmost gets the remaining
    // width, never below 0; heading width 100 with other columns 30 and 20 gives it 50.
    for (int c = -info->m_sideHdgColCount + 1; c <= -1; ++c)
        others += getHeadingColumnWidth(c);
    m_ctrl->setSideHeadingWidth(-info->m_sideHdgColCount, std::max(0, info->m_sideHdgWidth - others));
    // UpdateWindow paints at once through OnPaint, which hints every cell.
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUGSideHdg::moved() {
    CUGGridInfo* info = m_info;
    // Does nothing without a window, or when neither the top row nor the current row changed.
    if (!GetSafeHwnd() || (info->m_prevTopRow == info->m_topRow && info->m_prevRow == info->m_curRow))
        return;
    RECT pending;
    // A pending update region is painted at once through OnPaint, which redraws every cell, and
    // the scroll below is skipped.
    if (::GetUpdateRect(m_hWnd, &pending, FALSE)) {
        UpdateWindow();
        return;
    }
    // The rows still shown move with the cells; only the rows uncovered at
    // one end and the old and new current row are drawn again.
    const int first = -info->m_sideHdgColCount;
    bool tooFar = false;
    // rowDistance gives the pixel distance between the old and new top rows. tooFar turns this
    // into a full redraw with no scroll.
    int dy = m_ctrl->m_cellArea->rowDistance(info->m_prevTopRow, info->m_topRow, tooFar);
    if (tooFar) {
        dy = 0;
        m_drawHints.addRange(first, 0, 0, info->m_rowCount);
    }
    CDC* dc = GetDC();
    if (dy != 0) {
        RECT scroll;
        GetClientRect(&scroll);
        // Locked rows at the top stay in place; only the area below them moves.
        scroll.top += info->m_lockedRowsHeight;
        dc->ScrollDC(0, -dy, &scroll, &scroll, nullptr, nullptr);
        if (dy > 0) {
            // Scrolling up uncovers rows at the bottom, from the row where the last draw ended
            // onward.
            m_drawHints.addRange(first, m_lastDrawnRow, 0, info->m_rowCount);
            // A joined block cut by the top of the scrolling rows is drawn
            // again over the rows still in view: the pixels scrolled up hold
            // its rows that went out of view.
            hintBlocksCutAt(info->m_topRow);
        } else {
            // Scrolling down uncovers rows at the top, up to the old top row.
            m_drawHints.addRange(first, 0, 0, info->m_prevTopRow);
        }
    }
    // The old and new current rows are hinted even when nothing scrolled.
    m_drawHints.addRange(first, info->m_prevRow, 0, info->m_prevRow);
    m_drawHints.addRange(first, info->m_curRow, 0, info->m_curRow);
    drawHeading(dc);
    // The hints are cleared after drawing, so the next draw starts with none.
    m_drawHints.clear();
    ReleaseDC(dc);
}

void CUGSideHdg::OnPaint() {
    CPaintDC paint(this);
    // The paint DC is created before the check, so the update region is validated even when
    // nothing is drawn.
    if (!m_ctrl || !m_info)
        return;
    hintAllCells();
    drawHeading(&paint);
    m_drawHints.clear();
}

void CUGSideHdg::drawHeading(CDC* dc) {
    CUGGridInfo* info = m_info;
    m_ctrl->onPrepareDC(dc, nullptr, UG_SIDEHEADING);
    CFont* oldFont = info->m_defaultFont ? dc->SelectObject(info->m_defaultFont) : nullptr;
    CUGCell cell;
    int y = 0;
    int row = info->shownRowAfter(-1);
    for (; row < info->m_rowCount; row = info->shownRowAfter(row)) {
        const int h = m_ctrl->rowHeight(row);
        // Zero-height rows are skipped without moving y.
        if (h <= 0)
            continue;
        int x = 0;
        for (int col = -info->m_sideHdgColCount; col <= -1; ++col) {
            const int w = getHeadingColumnWidth(col);
            if (m_drawHints.isInRange(col, row) && w > 0)
                drawCell(dc, col, row, RECT{x, y, x + w, y + h}, cell);
            x += w;
        }
        y += h;
        // Drawing stops after the first row that reaches past m_gridHeight; moved uses that row
        // through m_lastDrawnRow.
        if (y > info->m_gridHeight)
            break;
    }
    // When the rows ran out, row is at or past m_rowCount and is capped to the last row.
    m_lastDrawnRow = std::min(row, info->m_rowCount - 1);
    // Space below the last row is filled with the heading's default background.
    if (y < info->m_gridHeight) {
        const RECT rest{0, y, info->m_sideHdgWidth, info->m_gridHeight};
        dc->FillSolidRect(&rest, m_ctrl->getDefaultBackColor(UG_SIDEHEADING));
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CUGSideHdg::drawCell(CDC* dc, int col, int row, RECT rect, CUGCell& cell) {
    m_ctrl->readComposedCell(col, row, &cell);
    if (m_info->m_joinsEnabled && cell.hasProperty(CELLPROP_JOIN)) {
        // A joined block is drawn once, from its first cell, over its rows.
        int c = col, r = row;
        // getCellRect moves c and r to the block's origin and widens rect to the block's rows in
        // view. Keying isDrawn on the origin draws a block that spans several hinted rows only
        // once until the hints are cleared.
        getCellRect(&c, &r, &rect);
        if (m_drawHints.isDrawn(c, r))
            return;
        m_drawHints.addDrawn(c, r);
        if (c != col || r != row)
            m_ctrl->readComposedCell(c, r, &cell);
        col = c;
        row = r;
        // A block with none of its rows in view is marked as drawn but paints nothing.
        if (rect.left >= rect.right || rect.top >= rect.bottom)
            return;
    }
    CUGCellType* type = m_ctrl->getCellTypeByIndex(cell.getCellTypeIndex());
    // Saving and restoring the DC keeps a cell type's pen, brush or font changes from carrying
    // into the next cell.
    const int saved = dc->SaveDC();
    type->draw(dc, &rect, col, row, &cell, 0, 0);
    dc->RestoreDC(saved);
}

// ---- sizing zones ---------------------------------------------------------------------

void CUGSideHdg::testSizingZone(CPoint point) {
    CUGGridInfo* info = m_info;
    m_overSizingZone = 0;
    // Column edges are tested from the right: edge starts at the heading's right side and, after
    // column k, moves to that column's left. With width 50 and widths [30, 20], a zone around 50
    // sizes k = 0 (column -1) and one around 20 sizes k = 1.
    int edge = info->m_sideHdgWidth;
    for (int k = 0; k < info->m_sideHdgColCount; ++k) {
        if (point.x > edge - kZone && point.x < edge + kZone) {
            // A column zone found while column resizing is off ends the test with no zone, and
            // rows are not tested.
            if (!m_ctrl->canResizeRowHeading())
                return;
            m_overSizingZone = 1;
            m_sizingRow = 0;
            m_sizeIndex = k;
            m_sizeOriginal = info->m_sideHdgColWidths[static_cast<std::size_t>(k)];
            m_sizeAnchor = point.x;
            m_sizeTotalStart = info->m_sideHdgWidth;
            SetCursor(info->m_sizeWECursor);
            return;
        }
        edge -= info->m_sideHdgColWidths[static_cast<std::size_t>(k)];
    }
    long long bottom = 0;
    for (int r = info->shownRowAfter(-1); r < info->m_rowCount; r = info->shownRowAfter(r)) {
        bottom += m_ctrl->rowHeight(r);
        // Row edges below the grid's height are not offered.
        if (bottom > info->m_gridHeight)
            return;
        if (point.y > bottom - kZone && point.y < bottom + kZone) {
            int row = r;
            // When the next row has height 0, the edge sizes that row instead, so it can be
            // dragged open again.
            if (r + 1 < info->m_rowCount && m_ctrl->rowHeight(r + 1) == 0)
                row = r + 1;
            if (!m_ctrl->canResizeRow(row))
                return;
            m_overSizingZone = 1;
            m_sizingRow = 1;
            m_sizeIndex = row;
            m_sizeOriginal = m_ctrl->rowHeight(row);
            m_sizeAnchor = point.y;
            if (info->m_uniformRowHeight && info->m_defRowHeight != 0)
                m_rowsAbove = point.y / info->m_defRowHeight;
            SetCursor(info->m_sizeNSCursor);
            return;
        }
    }
}

BOOL CUGSideHdg::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_overSizingZone)
        SetCursor(m_sizingRow ? m_info->m_sizeNSCursor : m_info->m_sizeWECursor);
    else
        SetCursor(m_info->m_arrowCursor);
    return TRUE;
}

void CUGSideHdg::OnMouseMove(UINT flags, CPoint point) {
    if (m_sizing)
        sizeTo(point);
    else if (!(flags & MK_LBUTTON) && m_info->m_userSizing > 0)
        testSizingZone(point);
}

void CUGSideHdg::sizeTo(CPoint point) {
    CUGGridInfo* info = m_info;
    if (!m_sizingRow) {
        info->m_sideHdgColWidths[static_cast<std::size_t>(m_sizeIndex)] =
            std::max(0, point.x - m_sizeAnchor + m_sizeOriginal);
        // The column and the whole heading both change by the drag distance from their sizes at
        // the press. A press at x 50 with column 30 and total 50, dragged to 60, gives 40 and 60,
        // and the control may still change the total.
        int total = std::max(0, point.x - m_sizeAnchor + m_sizeTotalStart);
        m_ctrl->onRowHeadingResizing(&total);
        info->m_sideHdgWidth = total;
        m_ctrl->adjustLayout();
        return;
    }
    int height;
    if (info->m_uniformRowHeight) {
        const int y = std::max(1, static_cast<int>(point.y));
        // Example: y 100 with 4 rows above the press gives height 25. y is never below 1, and with
        // no rows above, the height is y itself.
        height = m_rowsAbove > 0 ? y / m_rowsAbove : y;
    } else {
        height = point.y - m_sizeAnchor + m_sizeOriginal;
    }
    height = std::max(0, height);
    const int row = m_sizeIndex;
    // The cell types of columns m_leftCol to m_rightCol - 1 may change the height, then the
    // control may change it, and only then is it stored.
    for (int col = info->m_leftCol; col < info->m_rightCol; ++col)
        m_ctrl->getCellTypeOfCell(col, row)->onCellHeightDragging(col, row, &height);
    m_ctrl->onRowResizing(row, &height);
    m_ctrl->setRowHeight(row, height);
    // Mode 1 repaints the headings and moves a tracking line at the pointer; any other mode
    // redraws the whole grid live.
    if (info->m_userSizing == 1) {
        repaintAll();
        moveTrackLine(RECT{0, point.y - 1, info->m_gridWidth, point.y + 1});
    } else {
        m_ctrl->redrawGrid();
    }
}

void CUGSideHdg::OnLButtonDown(UINT, CPoint point) {
    focusCellArea();
    if (m_overSizingZone) {
        m_sizing = 1;
        SetCapture();
        return;
    }
    // A press outside a sizing zone counts as a click on a heading cell.
    leftClickCell(point, 1);
}

void CUGSideHdg::OnLButtonUp(UINT, CPoint point) {
    CUGGridInfo* info = m_info;
    if (m_sizing) {
        m_sizing = 0;
        m_trackRect.top = m_trackRect.bottom = -1;
        ReleaseCapture();
        if (m_sizingRow) {
            const int row = m_sizeIndex;
            // On release, the height from the drag passes through onCellHeightSet and
            // onRowResized, which may change it again before it is stored.
            int height = m_ctrl->rowHeight(row);
            for (int col = info->m_leftCol; col < info->m_rightCol; ++col)
                m_ctrl->getCellTypeOfCell(col, row)->onCellHeightSet(col, row, &height);
            m_ctrl->onRowResized(row, &height);
            m_ctrl->setRowHeight(row, height);
        } else {
            m_ctrl->onRowHeadingResized(&info->m_sideHdgWidth);
        }
        m_ctrl->adjustLayout();
        return;
    }
    leftClickCell(point, 0);
}

void CUGSideHdg::OnLButtonDblClk(UINT, CPoint point) { doubleClickCell(point); }

void CUGSideHdg::OnRButtonDown(UINT, CPoint point) {
    focusCellArea();
    rightClickCell(point, 1);
    // The right click is reported before the menu is shown.
    showMenuAt(point);
}

void CUGSideHdg::OnRButtonUp(UINT, CPoint point) { rightClickCell(point, 0); }
