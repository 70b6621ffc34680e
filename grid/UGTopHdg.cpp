/*
 * Implements the top heading window: rows -m_topHdgRowCount to -1 laid out over the grid's
 * columns, locked columns first and then the scrolled ones from m_leftCol. getCellRect and
 * cellFromPoint share this layout and widen a cell to its joined range. Painting marks every
 * heading cell as hinted, draws each one once through its cell type, then clears the hints. Mouse
 * input runs through three states: hovering sets m_overSizingZone and the sizing fields, a press
 * over a zone sets m_sizing until release, and a press on a movable column sets m_movingCol. The
 * drop position m_dropCol then follows the pointer with a track line, and a timer scrolls while
 * the pointer is outside.
 */
#include "UGTopHdg.h"

#include "CDC.h"
#include "CursorApi.h"
#include "InputApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WindowApi.h"

#include <algorithm>
#include <limits>

namespace {
int clampToInt(long long value) {
    // Column sums are kept in long long so many wide columns cannot overflow an int; the result is
    // pinned to the int range for the RECT fields.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr int kZone = 3;  // pixels either side of an edge
} // namespace

BEGIN_MESSAGE_MAP(CUGTopHdg, CUGHeadingWnd)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CUGTopHdg::CUGTopHdg() : CUGHeadingWnd(UG_TOPHEADING) {}

// Marks columns 0 to m_colCount and heading rows -m_topHdgRowCount to 0 for drawing, which covers
// every heading cell.
void CUGTopHdg::hintAllCells() { m_drawHints.addRange(0, -m_info->m_topHdgRowCount, m_info->m_colCount, 0); }

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CUGHeadingWnd::PreCreateWindow(cs);
}

// ---- geometry --------------------------------------------------------------------

int CUGTopHdg::getHeadingRowHeight(int row) const {
    if (row < -m_info->m_topHdgRowCount || row > -1)
        return 0;
    // Heading rows are negative and counted upward from the grid: row -1 uses height index 0, and
    // row -count uses index count - 1. Example: with two rows, row -2 reads index 1.
    return m_info->m_topHdgRowHeights[static_cast<std::size_t>(-row - 1)];
}

int CUGTopHdg::getCellRect(int* colPtr, int* rowPtr, RECT* rect) {
    CUGGridInfo* info = m_info;
    *rect = RECT{0, 0, 0, info->m_topHdgHeight};
    // With joins enabled and the cell joined, the range's first cell is written back to the caller
    // and the rect covers the whole range; otherwise col and row are reloaded from the caller's
    // values.
    int col = *colPtr, row = *rowPtr, endCol = col, endRow = row;
    if (info->m_joinsEnabled && m_ctrl->getJoinedRange(&col, &row, &endCol, &endRow) == 0) {
        *colPtr = col;
        *rowPtr = row;
    } else {
        col = *colPtr;
        row = *rowPtr;
        endCol = col;
        endRow = row;
    }
    // A scrolled column starts no further left than the locked columns' width, and that value
    // stands until the loop finds the column.
    if (col >= info->m_lockedCols)
        rect->left = rect->right = info->m_lockedColsWidth;
    long long sum = 0;
    for (int c = 0; c < info->m_colCount; ++c) {
        // After the locked columns the walk jumps to m_leftCol, skipping the scrolled-off columns.
        // Example: one locked column 50 wide and m_leftCol 3 put column 3 at x = 50.
        if (c == info->m_lockedCols && c < info->m_leftCol)
            c = info->m_leftCol;
        if (c >= info->m_colCount)
            break;
        if (c == col)
            rect->left = clampToInt(sum);
        sum += m_ctrl->columnWidth(c);
        if (c == endCol) {
            rect->right = clampToInt(sum);
            break;
        }
    }
    int y = 0;
    for (int r = -info->m_topHdgRowCount; r <= -1; ++r) {
        if (r == row)
            rect->top = y;
        y += getHeadingRowHeight(r);
        if (r == endRow) {
            rect->bottom = y;
            break;
        }
    }
    // Always 0; a column that is scrolled off keeps its starting left and right.
    return 0;
}

int CUGTopHdg::cellFromPoint(int x, int y, int* col, int* row, RECT* rect) {
    CUGGridInfo* info = m_info;
    *col = *row = -1;
    *rect = RECT{0, 0, 0, 0};
    long long sum = 0;
    for (int c = 0; c < info->m_colCount; ++c) {
        if (c == info->m_lockedCols && c < info->m_leftCol)
            c = info->m_leftCol;
        if (c >= info->m_colCount)
            break;
        const long long next = sum + m_ctrl->columnWidth(c);
        // Left edges are inclusive and right edges exclusive, so a point on a boundary belongs to
        // the right-hand column.
        if (x >= sum && x < next) {
            *col = c;
            rect->left = clampToInt(sum);
            rect->right = clampToInt(next);
            break;
        }
        sum = next;
    }
    bool rowFound = false;
    int top = 0;
    for (int r = -info->m_topHdgRowCount; r <= -1 && !rowFound; ++r) {
        const int bottom = top + getHeadingRowHeight(r);
        if (y >= top && y < bottom) {
            *row = r;
            rect->top = top;
            rect->bottom = bottom;
            rowFound = true;
        }
        top = bottom;
    }
    // 1, with both outputs -1, when the point is past the last column or below the last heading
    // row.
    if (*col < 0 || !rowFound) {
        *col = *row = -1;
        return 1;
    }
    if (info->m_joinsEnabled) {
        int c = *col, r = *row, endCol = 0, endRow = 0;
        if (m_ctrl->getJoinedRange(&c, &r, &endCol, &endRow) == 0) {
            *col = c;
            *row = r;
            // A joined cell answers with its range's first cell and the rect of the whole range.
            getCellRect(&c, &r, rect);
        }
    }
    return 0;
}

// ---- painting ------------------------------------------------------------------------

void CUGTopHdg::repaintAll() {
    CUGGridInfo* info = m_info;
    int others = 0;
    // The topmost heading row (-count) takes whatever height the others leave, so the rows add up
    // to m_topHdgHeight. Example: a height of 40 and other rows totalling 18 give it 22; it never
    // goes below 0.
    for (int r = -info->m_topHdgRowCount + 1; r <= -1; ++r)
        others += getHeadingRowHeight(r);
    m_ctrl->setTopHeadingRowHeight(-info->m_topHdgRowCount, std::max(0, info->m_topHdgHeight - others));
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUGTopHdg::moved() {
    // Repaints only when the first scrolled column has changed.
    if (m_info->m_leftCol != m_info->m_prevLeftCol && GetSafeHwnd()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUGTopHdg::OnPaint() {
    CPaintDC paint(this);
    if (!m_ctrl || !m_info || !m_info->m_paintEnabled)
        return;
    hintAllCells();
    drawHeading(&paint);
    // Hints are cleared after every paint, so the next paint starts from an empty set.
    m_drawHints.clear();
}

void CUGTopHdg::drawHeading(CDC* dc) {
    CUGGridInfo* info = m_info;
    m_ctrl->onPrepareDC(dc, nullptr, UG_TOPHEADING);
    CFont* oldFont = info->m_defaultFont ? dc->SelectObject(info->m_defaultFont) : nullptr;
    CUGCell cell;
    int widest = 0;
    for (int row = -info->m_topHdgRowCount; row <= -1; ++row) {
        RECT rect{};
        for (int col = 0; col < info->m_colCount; ++col) {
            if (col == info->m_lockedCols && col < info->m_leftCol)
                col = info->m_leftCol;
            if (col >= info->m_colCount)
                break;
            if (m_drawHints.isInRange(col, row)) {
                int c = col, r = row;
                getCellRect(&c, &r, &rect);
                // A joined cell spans several columns; the drawn set makes it paint only once, at
                // the first column that reaches it.
                const bool seen = m_drawHints.isDrawn(c, r);
                if (!seen)
                    m_drawHints.addDrawn(c, r);
                if (!seen && rect.left < rect.right) {
                    m_ctrl->readComposedCell(c, r, &cell);
                    CUGCellType* type = m_ctrl->getCellTypeByIndex(cell.getCellTypeIndex());
                    const int saved = dc->SaveDC();
                    // The moving column is drawn as selected only once a drop position is shown.
                    const int selected = m_dropCol >= 0 && c == m_movingCol ? 1 : 0;
                    RECT area = rect;
                    type->draw(dc, &area, c, r, &cell, selected, 0);
                    dc->RestoreDC(saved);
                }
            }
            // Cells past the grid's right edge are not needed, so the row ends there.
            if (rect.right > info->m_gridWidth)
                break;
        }
        // widest is the right edge of the last cell looked at in any row; the band to its right is
        // filled with the heading's default background.
        widest = std::max<int>(widest, rect.right);
    }
    if (widest < info->m_gridWidth) {
        const RECT rest{widest, 0, info->m_gridWidth, info->m_topHdgHeight};
        dc->FillSolidRect(&rest, m_ctrl->getDefaultBackColor(UG_TOPHEADING));
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

// ---- sizing zones ----------------------------------------------------------------------

void CUGTopHdg::testSizingZone(CPoint point) {
    CUGGridInfo* info = m_info;
    // The cursor is reset to the arrow only when leaving a zone, not on every move outside one.
    const bool wasOver = m_overSizingZone != 0;
    m_overSizingZone = 0;
    long long edge = 0;
    for (int c = 0; c < info->m_colCount && edge <= info->m_gridWidth; ++c) {
        if (c == info->m_lockedCols && c < info->m_leftCol)
            c = info->m_leftCol;
        if (c >= info->m_colCount)
            break;
        edge += m_ctrl->columnWidth(c);
        // A zone is the pixels strictly within 3 of a column's right edge. Example: an edge at 120
        // takes x from 118 to 122.
        if (point.x > edge - kZone && point.x < edge + kZone) {
            int col = c;
            // When the next column is hidden (width 0), the drag sizes that one instead, so a
            // hidden column can be pulled open from its neighbour's edge.
            if (c + 1 < info->m_colCount && m_ctrl->columnWidth(c + 1) == 0)
                col = c + 1;
            // A column the grid refuses to resize leaves no zone and the cursor unchanged.
            if (!m_ctrl->canResizeColumn(col))
                return;
            m_overSizingZone = 1;
            m_sizingHeadingRow = 0;
            m_sizeIndex = col;
            m_sizeOriginal = m_ctrl->columnWidth(col);
            m_sizeAnchor = point.x;
            SetCursor(info->m_sizeWECursor);
            return;
        }
    }
    // Heading row edges are walked from the heading's bottom upward; k indexes the heights as
    // getHeadingRowHeight does, with 0 being row -1.
    int y = info->m_topHdgHeight;
    for (int k = 0; k < info->m_topHdgRowCount; ++k) {
        if (point.y > y - kZone && point.y < y + kZone) {
            if (!m_ctrl->canResizeColumnHeading())
                return;
            m_overSizingZone = 1;
            m_sizingHeadingRow = 1;
            m_sizeIndex = k;
            m_sizeOriginal = info->m_topHdgRowHeights[static_cast<std::size_t>(k)];
            m_sizeAnchor = point.y;
            // The total height is kept as well, since dragging a row edge resizes the whole
            // heading.
            m_sizeTotalStart = info->m_topHdgHeight;
            SetCursor(info->m_sizeNSCursor);
            return;
        }
        y -= info->m_topHdgRowHeights[static_cast<std::size_t>(k)];
    }
    if (wasOver)
        SetCursor(info->m_arrowCursor);
}

BOOL CUGTopHdg::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_overSizingZone)
        SetCursor(m_sizingHeadingRow ? m_info->m_sizeNSCursor : m_info->m_sizeWECursor);
    else
        SetCursor(m_info->m_arrowCursor);
    return TRUE;
}

// ---- mouse ------------------------------------------------------------------------------

void CUGTopHdg::OnMouseMove(UINT flags, CPoint point) {
    if (!m_sizing && !(flags & MK_LBUTTON)) {
        // Without a pressed button only hovering matters, and zones are tested only while
        // m_userSizing is above 0.
        if (m_info->m_userSizing > 0)
            testSizingZone(point);
        return;
    }
    if (m_sizing)
        sizeTo(point);
    else if (m_info->m_columnMoving && m_movingCol >= 0)
        moveColumnTo(point);
}

void CUGTopHdg::sizeTo(CPoint point) {
    CUGGridInfo* info = m_info;
    if (m_sizingHeadingRow) {
        // The height is the original plus the drag distance, not below 0; the whole heading grows
        // by the same distance, but that total is stored only when onColumnHeadingResizing returns
        // 1.
        const int height = std::max(0, point.y - m_sizeAnchor + m_sizeOriginal);
        info->m_topHdgRowHeights[static_cast<std::size_t>(m_sizeIndex)] = height;
        int total = std::max(0, point.y - m_sizeAnchor + m_sizeTotalStart);
        if (m_ctrl->onColumnHeadingResizing(&total) == 1) {
            info->m_topHdgHeight = total;
            m_ctrl->adjustLayout();
        }
        return;
    }
    const int col = m_sizeIndex;
    // Clamping x keeps the width at 0 or more. Example: with an original of 80 anchored at 200, a
    // pointer at 150 gives 30, and a pointer at 100 is raised to 120 and gives 0.
    const int x = std::max(point.x, m_sizeAnchor - m_sizeOriginal);
    int width = x - m_sizeAnchor + m_sizeOriginal;
    // Each visible row's cell type may change the width in turn, then the grid's onColumnResizing
    // sees the result before it is set.
    for (int row = info->m_topRow; row < std::min(info->m_bottomRow, info->m_rowCount); ++row)
        m_ctrl->getCellTypeOfCell(col, row)->onCellWidthDragging(col, row, &width);
    m_ctrl->onColumnResizing(col, &width);
    m_ctrl->setColumnWidth(col, width);
    // An m_userSizing of 1 redraws only the heading and shows a track line at the edge; any other
    // value redraws the whole grid on each move.
    if (info->m_userSizing == 1) {
        repaintAll();
        moveTrackLine(RECT{x - 1, 0, x + 1, info->m_gridHeight});
    } else {
        m_ctrl->redrawGrid();
    }
}

void CUGTopHdg::OnLButtonDown(UINT, CPoint point) {
    focusCellArea();
    if (m_overSizingZone) {
        m_sizing = 1;
    } else {
        int col, row;
        RECT rect;
        // A column is marked for moving only when the press hits a heading cell, moving is enabled
        // and the grid agrees; the click is reported either way.
        if (cellFromPoint(point.x, point.y, &col, &row, &rect) == 0 && m_info->m_columnMoving &&
            m_ctrl->canStartColumnMove(col))
            m_movingCol = col;
        leftClickCell(point, 1);
    }
    // Capturing in both cases keeps moves and the release arriving after the pointer leaves the
    // heading.
    SetCapture();
}

void CUGTopHdg::OnLButtonUp(UINT, CPoint point) {
    stopAutoScroll();
    if (m_sizing) {
        // A heading-row drag reports only the new total height; a column drag runs
        // finishColumnSize.
        if (m_sizingHeadingRow)
            m_ctrl->onColumnHeadingResized(&m_info->m_topHdgHeight);
        else
            finishColumnSize(m_sizeIndex);
        m_sizing = 0;
        if (m_ctrl->m_cellArea->GetSafeHwnd())
            m_ctrl->m_cellArea->Invalidate(TRUE);
        m_ctrl->adjustLayout();
    } else {
        leftClickCell(point, 0);
    }
    // m_movingCol, m_dropCol and the track rect are reset after every release, ready for the next
    // press.
    if (m_info->m_columnMoving && m_movingCol >= 0)
        finishColumnMove();
    m_movingCol = m_dropCol = -1;
    m_trackRect.left = m_trackRect.right = -1;
    if (GetCapture() == this)
        ReleaseCapture();
}

// The width the user set, offered to the cell types of the visible rows and
// to the grid, and stored when they changed it.
void CUGTopHdg::finishColumnSize(int col) {
    CUGGridInfo* info = m_info;
    int width = m_ctrl->columnWidth(col);
    for (int row = info->m_topRow; row < std::min(info->m_bottomRow, info->m_rowCount); ++row)
        m_ctrl->getCellTypeOfCell(col, row)->onCellWidthSet(col, row, &width);
    m_ctrl->onColumnResized(col, &width);
    // The width is stored only if a cell type or the grid changed it.
    if (width != m_ctrl->columnWidth(col))
        m_ctrl->setColumnWidth(col, width);
}

void CUGTopHdg::OnLButtonDblClk(UINT, CPoint point) {
    if (m_overSizingZone && !m_sizingHeadingRow) {
        // Double-clicking a column edge fits the column only when best fit is enabled; otherwise
        // nothing happens, not even a cell double-click.
        if (!m_info->m_dblClickBestFit)
            return;
        m_ctrl->autoSizeColumns(m_sizeIndex, m_sizeIndex, 20, 1);
        // Retesting the zone updates the stored original width and anchor for the column's new
        // edge; m_sizing is cleared because the double-click's first press set it.
        testSizingZone(point);
        finishColumnSize(m_sizeIndex);
        m_sizing = 0;
        return;
    }
    doubleClickCell(point);
}

void CUGTopHdg::OnRButtonDown(UINT, CPoint point) {
    focusCellArea();
    rightClickCell(point, 1);
    showMenuAt(point);
}

void CUGTopHdg::OnRButtonUp(UINT, CPoint point) { rightClickCell(point, 0); }

// ---- moving a column ---------------------------------------------------------------------

void CUGTopHdg::moveColumnTo(CPoint point) {
    CUGGridInfo* info = m_info;
    // Left or right of the grid, the track line is hidden and the view scrolls towards the
    // pointer.
    if (point.x < 0 || point.x > info->m_gridWidth) {
        moveTrackLine(RECT{-1, -1, -1, -1});
        startAutoScroll(point.x < 0 ? -1 : 1);
        return;
    }
    stopAutoScroll();
    int col, row;
    RECT rect;
    // y is clamped into the heading, so a pointer drifting above or below still finds the column
    // under x.
    if (cellFromPoint(point.x, std::clamp<int>(point.y, 0, info->m_topHdgHeight - 1), &col, &row, &rect) != 0)
        return;
    // While the pointer is still over the moving column, no drop position is taken until one has
    // been shown elsewhere.
    if (col == m_movingCol && m_dropCol < 0)
        return;
    int position = col, edge = rect.left;
    // The right half of a cell drops after it. Example: for a cell from 100 to 180 with x at 150,
    // the pointer is 50 in, past half of 80, so the drop goes to col + 1 at edge 180.
    if (point.x - rect.left > (rect.right - rect.left) / 2) {
        position = col + 1;
        edge = rect.right;
    }
    position = std::min(position, info->m_colCount);
    const bool first = m_dropCol < 0;
    m_dropCol = position;
    // The first drop position repaints the heading so the moving column is drawn as selected.
    if (first) {
        Invalidate(TRUE);
        UpdateWindow();
    }
    moveTrackLine(RECT{edge, 0, edge + 2, info->m_gridHeight});
}

void CUGTopHdg::finishColumnMove() {
    // Drop positions count the gaps before columns, and removing the moving column first shifts
    // later columns left. Example: moving 2 to drop 5 gives target 4, and to drop 1 gives 1.
    const int target = m_movingCol < m_dropCol ? m_dropCol - 1 : m_dropCol;
    const bool shown = m_dropCol >= 0;
    if (m_ctrl->canMoveColumn(m_movingCol, target)) {
        m_ctrl->relocateColumn(m_movingCol, m_dropCol, 1);
        m_ctrl->onColumnMoved(m_movingCol, target);
        if (shown) {
            m_dropCol = -1;
            m_ctrl->redrawGrid();
        } else {
            Invalidate(TRUE);
        }
    } else {
        m_dropCol = -1;
        m_ctrl->redrawGrid();
    }
}

// The view scrolls at once and then once per timer tick while the pointer
// stays outside; it stops at the first or last column, when the pointer
// comes back, and when the button is released.
void CUGTopHdg::startAutoScroll(int direction) {
    // In the same direction the timer already runs, so nothing is restarted.
    if (m_scrollDirection == direction)
        return;
    m_scrollDirection = direction;
    SetTimer(kAutoScrollTimer, kAutoScrollPeriod, nullptr);
    OnTimer(kAutoScrollTimer);
}

void CUGTopHdg::stopAutoScroll() {
    if (m_scrollDirection == 0)
        return;
    m_scrollDirection = 0;
    KillTimer(kAutoScrollTimer);
}

void CUGTopHdg::OnTimer(UINT_PTR id) {
    if (id != kAutoScrollTimer || m_scrollDirection == 0)
        return;
    const int before = m_info->m_leftCol;
    m_ctrl->scrollHorizontally(m_scrollDirection < 0 ? UG_LINEUP : UG_LINEDOWN);
    // An unchanged m_leftCol is how reaching the first or last column is detected.
    if (m_info->m_leftCol == before)
        stopAutoScroll();
}

// Losing capture ends auto-scrolling even when no button release arrives here.
void CUGTopHdg::OnCaptureChanged(CWnd*) { stopAutoScroll(); }
