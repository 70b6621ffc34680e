// The grid control's current cell: moves by cell, row, column, step and
// page with their permissions and notifications, the view following the
// target, scrolling without moving, and the commit that makes a move take
// effect.

#include "UGCtrl.h"

#include "InputApi.h"
#include "UGDataSource.h"
#include "UGGrid.h"
#include "UGCnrBtn.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "UGWindows.h"
#include "VirtualKeys.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

#include <algorithm>

namespace {

// GetKeyState returns a negative value while the key is held down.
bool keyDown(int key) { return GetKeyState(key) < 0; }

} // namespace

// Outside a multiple selection being extended, the current cell is where
// the selection's block started.
static void followSelectionOrigin(CUGGridInfo* info) {
    // Only when selectOp is 0 and neither Shift nor Ctrl is held; a selection with no origin
    // leaves the current cell alone.
    if (info->m_selectOp != 0 || keyDown(VK_SHIFT) || keyDown(VK_CONTROL))
        return;
    int col, row;
    if (info->m_selection->getOrigin(&col, &row) == 0) {
        info->m_curCol = col;
        info->m_curRow = row;
    }
}

// Clamps a target row and steps over joined cells. Returns 1 only when the row was past the end
// and the target already sat on the last row.
int CUGCtrl::validateTargetRow(int* rowPtr) {
    CUGGridInfo* info = m_info;
    int row = *rowPtr;
    if (row >= info->m_rowCount) {
        int added = 0;
        // A request past the end first reaches the data source and the hook. With 10 rows, a
        // request for row 12 reports 3 rows past row 10.
        const int past = row - info->m_rowCount + 1;
        info->m_dataSource->onRowsPastEnd(info->m_rowCount, past, &added);
        onRowsPastEnd(info->m_rowCount, past, added);
        if (info->m_targetRow == info->m_rowCount - 1)
            return 1;
        // The count is read after the calls above, so rows they added widen the range before
        // clamping.
        row = info->m_rowCount - 1;
    }
    if (row < 0)
        row = 0;
    if (info->m_joinsEnabled && info->m_targetCol >= 0 && row >= 0) {
        int col = info->m_targetCol, first = row, endCol = 0, last = row;
        if (getJoinedRange(&col, &first, &endCol, &last) == 0) {
            // Moving down into a join lands on its first row, or, when starting inside it, jumps
            // past its last row. With the target at 4 and a join over rows 5–7, a request for 6
            // becomes 5; from 5, a request for 6 becomes 8. Moving up from inside a join goes to
            // the row above its first row.
            if (row > info->m_targetRow) {
                if (info->m_targetRow < first)
                    row = first;
                else if (last + 1 < info->m_rowCount)
                    row = last + 1;
            } else if (info->m_targetRow <= last && first - 1 >= 0) {
                // Row 0 is reachable across a join that starts at row 1.
                row = first - 1;
            }
        }
    }
    *rowPtr = row;
    return 0;
}

// Columns follow the same join rules, without a past-the-end notification. Returns 1 when asked
// past the last column while already on it.
int CUGCtrl::validateTargetColumn(int* colPtr) {
    CUGGridInfo* info = m_info;
    int col = *colPtr;
    if (col >= info->m_colCount) {
        if (info->m_targetCol == info->m_colCount - 1)
            return 1;
        col = info->m_colCount - 1;
    }
    // A request for the current target column skips the join handling.
    if (col == info->m_targetCol) {
        *colPtr = col;
        return 0;
    }
    if (col < 0)
        col = 0;
    if (info->m_joinsEnabled && info->m_targetRow >= 0) {
        int first = col, row = info->m_targetRow, last = col, endRow = 0;
        if (getJoinedRange(&first, &row, &last, &endRow) == 0) {
            if (col > info->m_targetCol) {
                if (info->m_targetCol < first)
                    col = first;
                else if (last + 1 < info->m_colCount)
                    col = last + 1;
            } else if (info->m_targetCol <= last && first - 1 >= 0) {
                col = first - 1;
            }
        }
    }
    *colPtr = col;
    return 0;
}

// Returns 0 when the target row does not change, 1 when there are no rows or validation refuses,
// and 2 when the move or a needed scroll is vetoed. The commit comes only after both permissions.
int CUGCtrl::moveToRow(int row) {
    CUGGridInfo* info = m_info;
    followSelectionOrigin(info);
    if (row == info->m_targetRow)
        return 0;
    if (info->m_rowCount <= 0)
        return 1;
    if (validateTargetRow(&row) != 0)
        return 1;
    // Validation may have mapped the request back onto the current row.
    if (row == info->m_targetRow)
        return 0;
    if (!canMoveCurrentCell(info->m_targetCol, info->m_targetRow, info->m_targetCol, row))
        return 2;
    if ((row >= info->m_bottomRow || row < info->m_topRow) &&
        !canScrollView(info->m_leftCol, info->m_topRow, info->m_leftCol, row))
        return 2;
    info->m_targetRow = row;
    bringRowIntoView();
    applyCurrentCellMove();
    return 0;
}

int CUGCtrl::moveToColumn(int col) {
    CUGGridInfo* info = m_info;
    followSelectionOrigin(info);
    if (col == info->m_targetCol)
        return 0;
    if (info->m_colCount <= 0)
        return 1;
    if (validateTargetColumn(&col) != 0)
        return 1;
    if (col == info->m_targetCol)
        return 0;
    // The column's data source must answer exactly 1 before the control's own hook is asked.
    if (sourceOfColumn(col)->canMoveCurrentCell(info->m_targetCol, info->m_targetRow, col, info->m_targetRow) != 1)
        return 2;
    if (!canMoveCurrentCell(info->m_targetCol, info->m_targetRow, col, info->m_targetRow))
        return 2;
    if ((col >= info->m_rightCol || col < info->m_leftCol) &&
        !canScrollView(info->m_leftCol, info->m_topRow, col, info->m_topRow))
        return 2;
    info->m_targetCol = col;
    bringColumnIntoView();
    applyCurrentCellMove();
    return 0;
}

// The cell must lie inside the counts (1 otherwise).
int CUGCtrl::moveToCell(int col, int row) {
    CUGGridInfo* info = m_info;
    if (col < 0 || col >= info->m_colCount || row < 0 || row >= info->m_rowCount)
        return 1;
    // Asking for the current target again only extends a multiple selection, and only while Shift
    // is held; it returns 0 either way.
    if (col == info->m_targetCol && row == info->m_targetRow) {
        if (keyDown(VK_SHIFT) && info->m_multiSelect > 0) {
            info->m_selection->mouseSelect(col, row, static_cast<UINT>(info->m_selectKeys));
            redrawAll();
        }
        return 0;
    }
    // A cell inside a join is moved to the join's first cell before any permission is asked.
    if (info->m_joinsEnabled) {
        CUGCell cell;
        toJoinStart(&col, &row, &cell);
    }
    // Unlike the one-axis moves, these permission checks start from the current cell, not the
    // target.
    if (sourceOfColumn(col)->canMoveCurrentCell(info->m_curCol, info->m_curRow, col, row) != 1)
        return 2;
    if (!canMoveCurrentCell(info->m_curCol, info->m_curRow, col, row))
        return 2;
    const bool outside = col >= info->m_rightCol || col < info->m_leftCol || row >= info->m_bottomRow ||
                         row < info->m_topRow;
    if (outside && !canScrollView(info->m_leftCol, info->m_topRow, col, row))
        return 2;
    info->m_targetCol = col;
    info->m_targetRow = row;
    bringColumnIntoView();
    bringRowIntoView();
    applyCurrentCellMove();
    return 0;
}

int CUGCtrl::moveRow(int type) {
    CUGGridInfo* info = m_info;
    switch (type) {
    case UG_LINEUP: return moveToRow(info->m_targetRow - 1);
    case UG_LINEDOWN: return moveToRow(info->m_targetRow + 1);
    case UG_PAGEUP: {
        // Page up walks up from the target, subtracting row heights until the next row would not
        // fit or the walk passes row 0. With 200 pixels of room and 20-pixel rows, target 30 moves
        // to row 20.
        long long space = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
        int n = info->m_targetRow;
        while (space >= 0) {
            space -= n < 0 ? info->m_defRowHeight : rowHeight(n);
            --n;
            if (space < rowHeight(n) || n < 0)
                break;
        }
        return moveToRow(n);
    }
    case UG_PAGEDOWN: {
        // Page down mirrors it: the same numbers move target 30 to row 40. A walk that reaches the
        // row count hands that value to validateTargetRow's past-the-end handling.
        long long space = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
        int n = info->m_targetRow;
        while (space >= 0) {
            space -= n < info->m_rowCount ? rowHeight(n) : info->m_defRowHeight;
            ++n;
            if (space < rowHeight(n) || n >= info->m_rowCount)
                break;
        }
        return moveToRow(n);
    }
    case UG_TOP: return moveToRow(0);
    case UG_BOTTOM: return moveToRow(info->m_rowCount - 1);
    default: return 0;
    }
}

int CUGCtrl::moveColumn(int type) {
    CUGGridInfo* info = m_info;
    switch (type) {
    case UG_LINEUP: return moveToColumn(info->m_targetCol - 1);
    case UG_LINEDOWN: return moveToColumn(info->m_targetCol + 1);
    case UG_PAGEUP: {
        // Column pages subtract widths until the room goes negative or the walk leaves the
        // columns; page left is held at column 0.
        long long space = static_cast<long long>(info->m_gridWidth) - info->m_lockedColsWidth;
        int n = info->m_targetCol;
        while (space >= 0 && n >= 0) {
            space -= columnWidth(n);
            --n;
        }
        return moveToColumn(std::max(n, 0));
    }
    case UG_PAGEDOWN: {
        long long space = static_cast<long long>(info->m_gridWidth) - info->m_lockedColsWidth;
        int n = info->m_targetCol;
        while (space >= 0 && n < info->m_colCount) {
            space -= columnWidth(n);
            ++n;
        }
        // Page right may produce the column count itself, which validateTargetColumn clamps to the
        // last column.
        return moveToColumn(n);
    }
    case UG_TOP: return moveToColumn(0);
    case UG_BOTTOM: return moveToColumn(info->m_colCount - 1);
    default: return 0;
    }
}

int CUGCtrl::setTopRow(int row) {
    CUGGridInfo* info = m_info;
    if (row == info->m_topRow)
        return 0;
    // Clamped first to the largest top row and then raised to the first unlocked row, so locked
    // rows win when the two disagree.
    row = std::max(std::min(row, info->m_maxTopRow), info->m_lockedRows);
    if (!canScrollView(info->m_leftCol, info->m_topRow, info->m_leftCol, row))
        return 2;
    info->m_topRow = row;
    // The commit runs with an unchanged target, so it fires only the top-row notification and the
    // repaint.
    applyCurrentCellMove();
    return 0;
}

int CUGCtrl::setLeftColumn(int col) {
    CUGGridInfo* info = m_info;
    if (col == info->m_leftCol)
        return 0;
    col = std::max(std::min(col, info->m_maxLeftCol), info->m_lockedCols);
    if (!canScrollView(info->m_leftCol, info->m_topRow, col, info->m_topRow))
        return 2;
    // After clamping, the request may equal the current left column, and then nothing is
    // committed.
    if (col != info->m_leftCol) {
        info->m_leftCol = col;
        applyCurrentCellMove();
    }
    return 0;
}

// Rows of height 0 are skipped; with none in that direction the view stops
// at the first or last row.
int CUGCtrl::scrollVertically(int type) {
    CUGGridInfo* info = m_info;
    if (info->m_rowCount <= 0)
        return 1;
    int row = info->m_topRow;
    switch (type) {
    case UG_LINEUP:
        // Line up skips rows of height 0 above the top; row 0 is reached even when its height is
        // 0.
        row = info->m_topRow - 1;
        while (row > 0 && rowHeight(row) == 0)
            --row;
        row = std::max(row, 0);
        break;
    case UG_LINEDOWN:
        if (info->m_topRow >= info->m_rowCount - 1)
            break;
        row = info->m_topRow + 1;
        while (row < info->m_rowCount - 1 && rowHeight(row) == 0)
            ++row;
        break;
    case UG_PAGEUP: {
        long long space = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
        row = info->m_topRow;
        while (row > 0) {
            space -= rowHeight(row);
            --row;
            if (space < rowHeight(row) || space < 0)
                break;
        }
        break;
    }
    case UG_PAGEDOWN: {
        long long space = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
        row = info->m_topRow;
        while (row < info->m_rowCount) {
            // Rows at or past the largest top row count at the default height.
            space -= row >= info->m_maxTopRow ? info->m_defRowHeight : rowHeight(row);
            ++row;
            if (space < rowHeight(row) || space < 0)
                break;
        }
        break;
    }
    case UG_TOP: row = 0; break;
    case UG_BOTTOM: row = info->m_rowCount - 1; break;
    default: return 0;
    }
    return setTopRow(row);
}

int CUGCtrl::scrollHorizontally(int type) {
    CUGGridInfo* info = m_info;
    if (info->m_colCount <= 0)
        return 1;
    int col = info->m_leftCol;
    long long space = static_cast<long long>(info->m_gridWidth) - info->m_lockedColsWidth;
    switch (type) {
    // Column line moves do not skip zero-width columns; setLeftColumn clamps whatever results.
    case UG_LINEUP: col = info->m_leftCol - 1; break;
    case UG_LINEDOWN: col = info->m_leftCol + 1; break;
    case UG_PAGEUP:
        while (space >= 0 && col >= 0) {
            space -= columnWidth(col);
            --col;
        }
        break;
    case UG_PAGEDOWN:
        while (space >= 0 && col < info->m_colCount) {
            space -= columnWidth(col);
            ++col;
        }
        break;
    case UG_TOP: col = 0; break;
    case UG_BOTTOM: col = info->m_colCount - 1; break;
    default: return 0;
    }
    return setLeftColumn(col);
}

// Walks only the rows between the target and the top of the view.
void CUGCtrl::bringRowIntoView() {
    CUGGridInfo* info = m_info;
    const int target = info->m_targetRow;
    // A target above the view but below the locked rows becomes the top row. A locked target never
    // scrolls the view.
    if (target < info->m_topRow && target >= info->m_lockedRows)
        info->m_topRow = target;
    if (target == info->m_topRow || target < info->m_lockedRows)
        return;
    const long long room = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
    // With uniform heights the top row is computed directly. 200 pixels of room, 20-pixel rows and
    // target 50 give 50 - 10 + 1 = 41, applied only when it is below the current top row.
    if (info->m_uniformRowHeight) {
        // A default height below 1 is treated as 1 for the division.
        const long long k = target - room / std::max(1, info->m_defRowHeight) + 1;
        if (info->m_topRow < k)
            info->m_topRow = static_cast<int>(std::min<long long>(k, target));
        return;
    }
    long long space = room;
    // Otherwise heights are summed upward from the target. The first row that no longer fits makes
    // the row after it the top row, never past the target.
    for (int i = target; i >= info->m_topRow; --i) {
        space -= rowHeight(i);
        if (space < 0) {
            info->m_topRow = std::min(i + 1, target);
            break;
        }
    }
}

void CUGCtrl::bringColumnIntoView() {
    CUGGridInfo* info = m_info;
    const int target = info->m_targetCol;
    if (target < info->m_leftCol && target >= info->m_lockedCols)
        info->m_leftCol = target;
    if (target == info->m_leftCol || target < info->m_lockedCols)
        return;
    long long space = static_cast<long long>(info->m_gridWidth) - info->m_lockedColsWidth;
    for (int i = target; i >= info->m_leftCol; --i) {
        space -= columnWidth(i);
        // The left column moves only while it stays below the largest left column.
        if (space < 0 && i < info->m_maxLeftCol) {
            info->m_leftCol = i + 1;
            break;
        }
    }
}

void CUGCtrl::applyCurrentCellMove() {
    CUGGridInfo* info = m_info;
    // While editing, or without multiple selection, the current cell simply becomes the target.
    if (info->m_multiSelect && !m_editing) {
        CUGMultiSelect* sel = info->m_selection.get();
        const UINT keys = static_cast<UINT>(info->m_selectKeys);
        switch (info->m_selectOp) {
        // selectOp picks how the selection follows the target: 0 keyboard, 1 mouse, 2 right click,
        // 3 drag. The current cell then becomes the selection's origin when it has one.
        case 0: sel->keyboardSelect(info->m_targetCol, info->m_targetRow); break;
        case 1: sel->mouseSelect(info->m_targetCol, info->m_targetRow, keys); break;
        case 2: sel->rightClickSelect(info->m_targetCol, info->m_targetRow, keys); break;
        case 3: sel->dragSelect(info->m_targetCol, info->m_targetRow, keys); break;
        default: break;
        }
        int col, row;
        if (sel->getOrigin(&col, &row) == 0) {
            info->m_curCol = col;
            info->m_curRow = row;
        } else {
            info->m_curCol = info->m_targetCol;
            info->m_curRow = info->m_targetRow;
        }
    } else {
        info->m_curCol = info->m_targetCol;
        info->m_curRow = info->m_targetRow;
    }
    // The previous fields hold the state as of the last commit, and each notification below
    // compares against them.
    const int prevCol = info->m_prevCol, prevRow = info->m_prevRow;
    const bool colChanged = info->m_curCol != prevCol, rowChanged = info->m_curRow != prevRow;
    if (colChanged) {
        // A column change is reported to the new column's data source, a row change to the sheet's
        // data source.
        sourceOfColumn(info->m_curCol)->onColumnChanged(prevCol, info->m_curCol);
        onCurrentColumnChanged(prevCol, info->m_curCol);
    }
    if (rowChanged) {
        info->m_dataSource->onRowChanged(prevRow, info->m_curRow);
        onCurrentRowChanged(prevRow, info->m_curRow);
    }
    if (colChanged || rowChanged)
        onCurrentCellChanged(prevCol, info->m_curCol, prevRow, info->m_curRow);
    if (info->m_leftCol != info->m_prevLeftCol)
        onLeftColumnChanged(info->m_prevLeftCol, info->m_leftCol);
    if (info->m_topRow != info->m_prevTopRow)
        onTopRowChanged(info->m_prevTopRow, info->m_topRow);
    placeTrackingWindow();
    CUGCell cell;
    if ((colChanged || rowChanged)) {
        // onCellLeft runs only for a real cell; after clearCurrentCell the previous position is -1
        // and only onCellEntered fires.
        if (prevCol >= 0 && prevRow >= 0) {
            readComposedCell(prevCol, prevRow, &cell);
            getCellTypeByIndex(cell.getCellTypeIndex())->onCellLeft(prevCol, prevRow, &cell);
        }
        readComposedCell(info->m_curCol, info->m_curRow, &cell);
        getCellTypeByIndex(cell.getCellTypeIndex())->onCellEntered(info->m_curCol, info->m_curRow, &cell);
    }
    // Child windows are told to update only while painting is on and the control's window exists.
    if (info->m_paintEnabled && GetSafeHwnd()) {
        m_cellArea->moved();
        m_sideHeading->moved();
        m_topHeading->moved();
        m_vScrollBar->update();
        m_hScrollBar->update();
        m_cornerButton->moved();
    }
    // These are recorded after the notifications, so the next commit compares against this state.
    info->m_prevTopRow = info->m_topRow;
    info->m_prevRow = info->m_curRow;
    info->m_prevLeftCol = info->m_leftCol;
    info->m_prevCol = info->m_curCol;
    if (info->m_curCol >= 0 && info->m_curRow >= 0) {
        readComposedCell(info->m_curCol, info->m_curRow, &cell);
        getCellTypeByIndex(cell.getCellTypeIndex())->onViewChanged(info->m_curCol, info->m_curRow, &cell);
    }
}

// Does nothing without a tracking window and both windows in place. Mode 1 puts the window 30
// pixels right of the target cell; in other modes it moves only when it overlaps the cell.
void CUGCtrl::placeTrackingWindow() {
    CUGGridInfo* info = m_info;
    if (!m_trackingWnd || !m_trackingWnd->GetSafeHwnd() || !m_cellArea->GetSafeHwnd())
        return;
    RECT oldRect;
    m_trackingWnd->GetWindowRect(&oldRect);
    RECT window = oldRect;
    m_cellArea->ScreenToClient(&window);
    RECT cell;
    getCellRect(info->m_targetCol, info->m_targetRow, &cell);
    bool move = false;
    RECT newRect = oldRect;
    if (info->m_trackingMode == 1) {
        const int w = window.right - window.left, h = window.bottom - window.top;
        RECT placed{cell.right + 30, cell.top, cell.right + 30 + w, cell.top + h};
        m_cellArea->ClientToScreen(&placed);
        newRect = placed;
        move = true;
    }
    RECT overlap;
    if (!move && IntersectRect(&overlap, &window, &cell)) {
        const int dxRight = cell.right + 5 - window.left, dyDown = cell.bottom + 5 - window.top;
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // It tries 5 pixels right of the cell, then 5 below, then 5 left, each only if the result
        // stays within the screen size; otherwise it goes above the cell.
        if (oldRect.right + dxRight < screenW) {
            OffsetRect(&newRect, dxRight, 0);
        } else if (oldRect.bottom + dyDown < screenH) {
            OffsetRect(&newRect, 0, dyDown);
        } else {
            const int dxLeft = cell.left - (window.right + 5), dyUp = cell.top - (window.bottom + 5);
            if (oldRect.left + dxLeft > 0)
                OffsetRect(&newRect, dxLeft, 0);
            else
                OffsetRect(&newRect, 0, dyUp);
        }
        move = true;
    }
    if (!move)
        return;
    // The hook sees the old and new rectangles before the window moves, and the grid is then
    // redrawn.
    onTrackingWindowPlaced(&oldRect, &newRect);
    m_trackingWnd->MoveWindow(&newRect, TRUE);
    m_trackingWnd->UpdateWindow();
    redrawAll();
}

int CUGCtrl::clearCurrentCell() {
    CUGGridInfo* info = m_info;
    info->m_selection->clearAll();
    // Current, target and previous are all set to -1, so the next commit reports a change and
    // skips onCellLeft.
    info->m_curCol = info->m_targetCol = info->m_prevCol = -1;
    info->m_curRow = info->m_targetRow = info->m_prevRow = -1;
    return 0;
}

int CUGCtrl::setCurrentCellStyle(int style) {
    // Styles 0 to 3 are accepted; any other value gives 1 and keeps the style.
    if (style < 0 || style > 3)
        return 1;
    m_info->m_curCellStyle = style;
    return 0;
}

int CUGCtrl::setRowHighlighting(int on, int extend) {
    const int mode = m_info->m_selection->getMode();
    if (on) {
        m_info->m_rowHighlight = 1;
        // Turning highlighting on sets mode bit 2 and clears bit 1, and turning it off does the
        // reverse; the other bits are kept.
        m_info->m_selection->setMode((mode & ~1) | 2);
        m_info->m_rowHighlightExtend = extend;
    } else {
        m_info->m_rowHighlight = 0;
        m_info->m_selection->setMode((mode & ~2) | 1);
    }
    return 0;
}

int CUGCtrl::enableMultiSelect(int on) {
    m_info->m_multiSelect = on;
    // The mode is 2 with row highlighting, 1 without it, and 0 when multiple selection is off; the
    // selection's result is returned.
    return m_info->m_selection->setMode(on ? (m_info->m_rowHighlight ? 2 : 1) : 0);
}
