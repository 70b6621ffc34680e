// The grid control's geometry: counts, widths and heights, headings,
// locked columns and rows, the layout of the child windows, and the
// conversion between points and cells.

#include "UGCtrl.h"

#include "UGGrid.h"
#include "UGCnrBtn.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "UGTab.h"
#include "UGWindows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates the 64-bit sums of widths and heights to the int range instead of letting them wrap.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Accepts 0 to 32000 columns. Existing columns keep their settings. New ones get the default
// width, the grid's data source, their own copy of the grid default cell, and a data column equal
// to their index.
int CUGCtrl::setColumnCount(int count, int redraw) {
    if (count < 0 || count > 32000)
        return 1;
    CUGGridInfo* info = m_info;
    const int redrawWas = m_redrawEnabled;
    // At least one column is kept out of the locked area. For example, 5 locked columns with a new
    // count of 3 become 2 locked columns.
    if (info->m_lockedCols >= count && count > 0)
        setLockedColumns(count - 1);
    if (count == 0)
        info->m_lockedCols = 0;
    const int old = info->m_colCount;
    info->m_cols.resize(static_cast<std::size_t>(count));
    for (int c = old; c < count; ++c) {
        CUGColInfo& col = info->m_cols[static_cast<std::size_t>(c)];
        col.width = info->m_defColWidth;
        col.dataSource = info->m_dataSource;
        col.defaultCell = std::make_unique<CUGCell>(*info->m_gridDefaultCell);
        col.dataColumn = c;
    }
    info->m_colCount = count;
    computeMaxLeftCol();
    // With a count of 0 the current and target column become -1, and no column is moved to.
    if (info->m_curCol >= count) {
        info->m_curCol = count - 1;
        info->m_targetCol = count - 1;
    }
    if (info->m_lockedCols > 0)
        info->m_lockedColsWidth = sumColumnWidths(0, info->m_lockedCols);
    if (info->m_curCol < 0 && count > 0)
        moveToColumn(0);
    // The redraw flag is read before the work, so a redraw happens only when redrawing was on and
    // the caller asked for it.
    if (redrawWas && redraw)
        redrawAll();
    return 0;
}

int CUGCtrl::setRowCount(int count, int redraw) {
    if (count < 0)
        return 1;
    CUGGridInfo* info = m_info;
    const int redrawWas = m_redrawEnabled;
    if (info->m_lockedRows >= count && count > 0)
        setLockedRows(count - 1);
    if (count == 0)
        info->m_lockedRows = 0;
    // Above 64000 rows the per-row heights are dropped, and every row takes the default height.
    if (count > 64000 && !info->m_uniformRowHeight)
        setSingleRowHeight(1);
    info->m_rowCount = count;
    if (!info->m_uniformRowHeight)
        info->m_rowHeights.resize(static_cast<std::size_t>(count), info->m_defRowHeight);
    const int topRow = info->m_topRow;
    computeMaxTopRow();
    // computeMaxTopRow may have clamped the top row; the current cell's view is then brought up to
    // date.
    if (info->m_topRow != topRow)
        applyCurrentCellMove();
    if (info->m_curRow >= count)
        info->m_curRow = info->m_prevRow = info->m_targetRow = count - 1;
    if (info->m_targetRow >= count)
        info->m_targetRow = count - 1;
    if (info->m_lockedRows > 0)
        info->m_lockedRowsHeight = sumRowHeights(0, info->m_lockedRows);
    if (info->m_curRow < 0 && count > 0)
        moveToRow(0);
    if (redrawWas && redraw)
        redrawAll();
    return 0;
}

int CUGCtrl::setDefaultColumnWidth(int width) {
    if (width < 0)
        return 1;
    m_info->m_defColWidth = width;
    return 0;
}

int CUGCtrl::setColumnWidth(int col, int width) {
    CUGGridInfo* info = m_info;
    // Negative columns inside the side heading are passed to setSideHeadingWidth; other
    // out-of-range columns return 1.
    if (col < 0 && col >= -info->m_sideHdgColCount)
        return setSideHeadingWidth(col, width);
    if (col < 0 || col >= info->m_colCount)
        return 1;
    // Only while the window is shown and painting is on, the cell type of each visible row and
    // then onColumnResized may change the width through the pointer before it is stored.
    if (GetSafeHwnd() && IsWindowVisible() && info->m_paintEnabled) {
        for (int row = info->m_topRow; row < std::min(info->m_bottomRow, info->m_rowCount); ++row)
            getCellTypeOfCell(col, row)->onCellWidthSet(col, row, &width);
        onColumnResized(col, &width);
    }
    info->m_cols[static_cast<std::size_t>(col)].width = width;
    // A changed locked column changes the width of the locked area, which scrolling and cell
    // rectangles rely on.
    if (col < info->m_lockedCols)
        info->m_lockedColsWidth = sumColumnWidths(0, info->m_lockedCols);
    return 0;
}

int CUGCtrl::columnWidth(int col) const {
    // 0 outside the grid, so sums and the scans in computeMaxTopRow and computeMaxLeftCol can step
    // one past the last column.
    if (col < 0 || col >= m_info->m_colCount)
        return 0;
    return m_info->m_cols[static_cast<std::size_t>(col)].width;
}

int CUGCtrl::getColumnWidth(int col, int* width) const {
    if (!width)
        return 1;
    if (col >= 0 && col < m_info->m_colCount) {
        *width = columnWidth(col);
        return 0;
    }
    // Side heading columns count down from -1, so column -1 is stored at index 0 and column -2 at
    // index 1.
    if (col < 0 && col >= -m_info->m_sideHdgColCount) {
        *width = m_info->m_sideHdgColWidths[static_cast<std::size_t>(-col - 1)];
        return 0;
    }
    return 1;
}

int CUGCtrl::setDefaultRowHeight(int height) {
    if (height < 1 || height > 1024)
        return 1;
    m_info->m_defRowHeight = height;
    return 0;
}

int CUGCtrl::setSingleRowHeight(int on) {
    CUGGridInfo* info = m_info;
    if (on) {
        // Single-height mode frees the per-row heights; every row then reads m_defRowHeight.
        info->m_rowHeights.clear();
        info->m_rowHeights.shrink_to_fit();
        info->m_uniformRowHeight = 1;
        return 0;
    }
    // Leaving single-height mode fills every row with the default height. Heights already kept per
    // row are left as they were.
    if (info->m_uniformRowHeight)
        info->m_rowHeights.assign(static_cast<std::size_t>(info->m_rowCount), info->m_defRowHeight);
    info->m_uniformRowHeight = 0;
    return 0;
}

int CUGCtrl::setRowHeight(int row, int height) {
    CUGGridInfo* info = m_info;
    if (row < 0 && row >= -info->m_topHdgRowCount)
        return setTopHeadingRowHeight(row, height);
    if (row < 0 || row >= info->m_rowCount)
        return 1;
    if (GetSafeHwnd() && IsWindowVisible() && info->m_paintEnabled) {
        for (int col = info->m_leftCol; col < std::min(info->m_rightCol, info->m_colCount); ++col)
            getCellTypeOfCell(col, row)->onCellHeightSet(col, row, &height);
        onRowResized(row, &height);
    }
    // In single-height mode one row's new height becomes the default, and so the height of every
    // row.
    if (info->m_uniformRowHeight)
        info->m_defRowHeight = height;
    else
        info->m_rowHeights[static_cast<std::size_t>(row)] = height;
    if (row < info->m_lockedRows)
        info->m_lockedRowsHeight = sumRowHeights(0, info->m_lockedRows);
    return 0;
}

int CUGCtrl::rowHeight(int row) const {
    const CUGGridInfo* info = m_info;
    if (row < 0 || row >= info->m_rowCount)
        return 0;
    return info->m_uniformRowHeight ? info->m_defRowHeight : info->m_rowHeights[static_cast<std::size_t>(row)];
}

int CUGCtrl::getRowHeight(int row, int* height) const {
    if (!height)
        return 1;
    if (row >= 0 && row < m_info->m_rowCount) {
        *height = rowHeight(row);
        return 0;
    }
    if (row < 0 && row >= -m_info->m_topHdgRowCount) {
        *height = m_info->m_topHdgRowHeights[static_cast<std::size_t>(-row - 1)];
        return 0;
    }
    return 1;
}

int CUGCtrl::sumColumnWidths(int first, int count) const {
    long long sum = 0;
    // A count running past the last column adds 0 for each missing one.
    for (int c = first; c < first + count; ++c)
        sum += columnWidth(c);
    return clampToInt(sum);
}

int CUGCtrl::sumRowHeights(int first, int count) const {
    long long sum = 0;
    for (int r = first; r < first + count; ++r)
        sum += rowHeight(r);
    return clampToInt(sum);
}

// ---- headings and scroll bars ---------------------------------------------------

int CUGCtrl::setTopHeadingRowCount(int count) {
    if (count < 1 || count > 64)
        return 1;
    // New heading rows take the default row height; existing ones keep theirs. The total heading
    // height is not changed here.
    m_info->m_topHdgRowHeights.resize(static_cast<std::size_t>(count), m_info->m_defRowHeight);
    m_info->m_topHdgRowCount = count;
    return 0;
}

int CUGCtrl::setSideHeadingColumnCount(int count) {
    if (count < 1 || count > 64)
        return 1;
    m_info->m_sideHdgColWidths.resize(static_cast<std::size_t>(count), m_info->m_defColWidth);
    m_info->m_sideHdgColCount = count;
    return 0;
}

int CUGCtrl::setTopHeadingRowHeight(int row, int height) {
    CUGGridInfo* info = m_info;
    // Returns 1 for a row outside the top heading and 2 for a height outside 0 to 1024.
    if (row >= 0 || row < -info->m_topHdgRowCount)
        return 1;
    if (height < 0 || height > 1024)
        return 2;
    int& stored = info->m_topHdgRowHeights[static_cast<std::size_t>(-row - 1)];
    if (height != stored) {
        // The total heading height follows a single row. With several rows it is set only through
        // setTopHeadingHeight.
        if (info->m_topHdgRowCount == 1)
            info->m_topHdgHeight = height;
        stored = height;
    }
    return 0;
}

int CUGCtrl::setSideHeadingWidth(int col, int width) {
    CUGGridInfo* info = m_info;
    if (col >= 0 || col < -info->m_sideHdgColCount)
        return 1;
    if (width < 0 || width > 1024)
        return 2;
    int& stored = info->m_sideHdgColWidths[static_cast<std::size_t>(-col - 1)];
    if (width != stored) {
        // As with the top heading, the total width follows only when there is a single side
        // heading column.
        if (info->m_sideHdgColCount == 1)
            info->m_sideHdgWidth = width;
        stored = width;
    }
    return 0;
}

// Scales the heading sizes to the new total. When they sum to 0 there is
// nothing to scale by: the outermost one takes the whole size.
void CUGCtrl::scaleHeadingSizes(std::vector<int>& sizes, int total) {
    long long sum = 0;
    for (int s : sizes)
        sum += s;
    if (sum == 0) {
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.back() = total;
        return;
    }
    // Each size is scaled by total over sum and rounded. For example, {20, 10} scaled to 60 gives
    // {40, 20}. Rounding can miss the total: {1, 1, 1} scaled to 10 gives 3 each, 9 in all.
    for (int& s : sizes)
        s = static_cast<int>(static_cast<double>(total) / static_cast<double>(sum) * s + 0.5);
}

int CUGCtrl::setTopHeadingHeight(int height) {
    if (height < 0 || height > 1024)
        return 1;
    m_info->m_topHdgHeight = height;
    // The total is stored before the rows are scaled, and the layout is redone so that the heading
    // windows take the new size.
    scaleHeadingSizes(m_info->m_topHdgRowHeights, height);
    adjustLayout();
    return 0;
}

int CUGCtrl::setSideHeadingTotalWidth(int width) {
    if (width < 0 || width > 1024)
        return 1;
    m_info->m_sideHdgWidth = width;
    scaleHeadingSizes(m_info->m_sideHdgColWidths, width);
    adjustLayout();
    return 0;
}

int CUGCtrl::setVScrollBarWidth(int width) {
    if (width < 0 || width > 1024)
        return 1;
    m_info->m_vScrollWidth = width;
    adjustLayout();
    return 0;
}

int CUGCtrl::setHScrollBarHeight(int height) {
    if (height < 0 || height > 1024)
        return 1;
    m_info->m_hScrollHeight = height;
    adjustLayout();
    return 0;
}

// ---- locked columns and rows ------------------------------------------------------

int CUGCtrl::setLockedColumns(int count) {
    CUGGridInfo* info = m_info;
    // Accepts up to the whole column count.
    if (count < 0 || count > info->m_colCount)
        return 1;
    if (count == info->m_lockedCols)
        return 0;
    info->m_lockedCols = count;
    info->m_lockedColsWidth = sumColumnWidths(0, count);
    // The view is reset to start at the first scrollable column; computeMaxLeftCol then clamps it.
    info->m_leftCol = info->m_prevLeftCol = count;
    computeMaxLeftCol();
    return 0;
}

int CUGCtrl::setLockedRows(int count) {
    CUGGridInfo* info = m_info;
    if (count < 0 || count > info->m_rowCount)
        return 1;
    if (count == info->m_lockedRows)
        return 0;
    info->m_lockedRows = count;
    info->m_lockedRowsHeight = sumRowHeights(0, count);
    info->m_topRow = info->m_prevTopRow = count;
    computeMaxTopRow();
    return 0;
}

// The largest top row that still fills the cell area: found from the last
// row upwards, so the work is the number of rows that fit, not the count.
void CUGCtrl::computeMaxTopRow() {
    CUGGridInfo* info = m_info;
    const int old = info->m_maxTopRow;
    long long space = static_cast<long long>(info->m_gridHeight) - info->m_lockedRowsHeight;
    info->m_maxTopRow = info->m_lockedRows;
    // The scan starts one past the last row, where rowHeight gives 0. For example, a 100-pixel
    // area with ten 30-pixel rows and none locked gives 70, 40 and 10 for rows 9 to 7, then -20 at
    // row 6, so the max top row is 7 and rows 7 to 9 fill 90 pixels. When every row fits it stays
    // at the locked row count.
    for (int k = info->m_rowCount; k >= 0; --k) {
        space -= rowHeight(k);
        if (space < 0) {
            info->m_maxTopRow = std::min(k + 1, info->m_rowCount - 1);
            break;
        }
    }
    info->m_maxTopRow = std::max(info->m_maxTopRow, info->m_lockedRows);
    info->m_topRow = std::clamp(info->m_topRow, info->m_lockedRows, info->m_maxTopRow);
    // When the max top row moves to or from 0, the need for a vertical scroll bar changes, so the
    // layout is redone. This is skipped when called from adjustLayout itself.
    if ((old == 0) != (info->m_maxTopRow == 0) && !m_inLayout)
        adjustLayout();
}

void CUGCtrl::computeMaxLeftCol() {
    CUGGridInfo* info = m_info;
    // Works like computeMaxTopRow on widths, without redoing the layout.
    long long space = static_cast<long long>(info->m_gridWidth) - info->m_lockedColsWidth;
    info->m_maxLeftCol = info->m_lockedCols;
    for (int k = info->m_colCount; k >= 0; --k) {
        space -= columnWidth(k);
        if (space < 0) {
            info->m_maxLeftCol = std::min(k + 1, info->m_colCount - 1);
            break;
        }
    }
    info->m_maxLeftCol = std::max(info->m_maxLeftCol, info->m_lockedCols);
    info->m_leftCol = std::clamp(info->m_leftCol, info->m_lockedCols, info->m_maxLeftCol);
}

// ---- layout ---------------------------------------------------------------------

void CUGCtrl::adjustLayout() {
    CUGGridInfo* info = m_info;
    // m_inLayout stops re-entry, since computeMaxTopRow, called below, can call adjustLayout.
    if (!GetSafeHwnd() || m_inLayout)
        return;
    m_inLayout = true;
    // The scroll bar and tab sizes are set to 0 below while unused. The configured values are
    // restored at the end, so a bar that comes back later has its size again.
    const int keptV = info->m_vScrollWidth, keptH = info->m_hScrollHeight, keptTab = info->m_tabWidth;
    RECT client;
    GetClientRect(&client);
    const int W = client.right - client.left, H = client.bottom - client.top;
    int availW = W - info->m_sideHdgWidth;
    int availH = H - info->m_topHdgHeight;
    long long totalW = 0, totalH = 0;
    // The sums stop once they pass the available space; only whether the columns or rows overflow
    // is needed.
    for (int c = 0; c < info->m_colCount && totalW <= availW; ++c)
        totalW += columnWidth(c);
    for (int r = 0; r < info->m_rowCount && totalH <= availH; ++r)
        totalH += rowHeight(r);
    // The horizontal bar is settled first, and its height is taken from the space for rows before
    // they are tested.
    if (info->m_tabWidth > 0 || totalW > availW)
        availH -= info->m_hScrollHeight;
    if (totalH > availH)
        availW -= info->m_vScrollWidth;
    // This is tested against the width left after a vertical bar, so a vertical bar can make the
    // horizontal bar stay.
    if (totalW <= availW && info->m_tabWidth <= 0)
        info->m_hScrollHeight = 0;
    if (totalH <= availH)
        info->m_vScrollWidth = 0;
    // When the columns fit, the tab strip is made wider than the client, which leaves the
    // horizontal scroll bar's rectangle with no width. Otherwise the tab width is capped below the
    // width left beside the vertical bar.
    if (totalW <= availW && info->m_tabWidth > 0)
        info->m_tabWidth = W + 6;
    else if (info->m_tabWidth > 0 && info->m_tabWidth >= availW - info->m_vScrollWidth)
        info->m_tabWidth = availW - info->m_vScrollWidth;
    const int vs = info->m_vScrollWidth, hs = info->m_hScrollHeight, tw = info->m_tabWidth;
    const int th = info->m_topHdgHeight, sw = info->m_sideHdgWidth;
    // For example, with a 400 by 300 client, a 40-pixel side heading, a 20-pixel top heading and
    // both 16-pixel bars, the cell area is {40, 20, 384, 284}: 344 by 264 pixels.
    info->m_vScrollRect = RECT{W - vs, 0, W, H - hs};
    info->m_hScrollRect = RECT{tw, H - hs, W - vs, H};
    info->m_tabRect = RECT{0, H - hs, tw, H};
    info->m_topHdgRect = RECT{sw, 0, W - vs, th};
    info->m_sideHdgRect = RECT{0, th, sw, H - hs};
    info->m_cornerRect = RECT{0, 0, sw, th};
    info->m_gridRect = RECT{sw, th, info->m_topHdgRect.right, info->m_sideHdgRect.bottom};
    info->m_gridWidth = std::max(0, info->m_gridRect.right - info->m_gridRect.left);
    info->m_gridHeight = std::max(0, info->m_gridRect.bottom - info->m_gridRect.top);
    // The derived grid may change any rectangle through the pointers before the windows are moved.
    onLayoutComputed(&info->m_gridRect, &info->m_topHdgRect, &info->m_sideHdgRect, &info->m_cornerRect,
                     &info->m_vScrollRect, &info->m_hScrollRect, &info->m_tabRect);
    if (info->m_paintEnabled) {
        auto place = [](CWnd* wnd, const RECT& r) {
            if (wnd && wnd->GetSafeHwnd())
                wnd->MoveWindow(&r, TRUE);
        };
        // While the tab strip is being resized, only the horizontal bar and the tabs are moved and
        // updated.
        if (m_tabSizing) {
            place(m_hScrollBar, info->m_hScrollRect);
            place(m_sheetTabs, info->m_tabRect);
            m_sheetTabs->update();
            m_hScrollBar->update();
        } else {
            place(m_cellArea, info->m_gridRect);
            place(m_topHeading, info->m_topHdgRect);
            place(m_sideHeading, info->m_sideHdgRect);
            place(m_cornerButton, info->m_cornerRect);
            place(m_vScrollBar, info->m_vScrollRect);
            place(m_hScrollBar, info->m_hScrollRect);
            place(m_sheetTabs, info->m_tabRect);
            // The max top row and left column depend on the new cell area size, so they are
            // computed after it is set.
            computeMaxTopRow();
            computeMaxLeftCol();
            refreshChildWindows();
        }
    }
    info->m_vScrollWidth = keptV;
    info->m_hScrollHeight = keptH;
    info->m_tabWidth = keptTab;
    // The current view is recorded as the previous one, so a later view change is measured from
    // this layout.
    info->m_prevTopRow = info->m_topRow;
    info->m_prevLeftCol = info->m_leftCol;
    m_inLayout = false;
}

// ---- points and cells -------------------------------------------------------------

int CUGCtrl::cellFromPoint(int x, int y, int* col, int* row, RECT* rect) {
    CUGGridInfo* info = m_info;
    // x and y are in cell area coordinates. Null outputs or a point outside the area return 1.
    if (!col || !row || x < 0 || x > info->m_gridWidth || y < 0 || y > info->m_gridHeight)
        return 1;
    int foundCol = -1, left = 0;
    long long sum = 0;
    for (int c = 0; c < info->m_colCount; ++c) {
        // Columns are walked in display order: the locked ones from 0, then a jump to the left
        // column of the view. For example, with one locked 50-pixel column and the view at column
        // 4, x = 70 falls in column 4 if it is wider than 20.
        if (c == info->m_lockedCols && c < info->m_leftCol)
            c = info->m_leftCol;
        if (c >= info->m_colCount || sum > x)
            break;
        const long long next = sum + columnWidth(c);
        if (next > x) {
            foundCol = c;
            left = static_cast<int>(sum);
            sum = next;
            break;
        }
        sum = next;
    }
    int foundRow = -1, top = 0;
    long long down = 0;
    for (int r = 0; r < info->m_rowCount; ++r) {
        if (r == info->m_lockedRows && r < info->m_topRow)
            r = info->m_topRow;
        if (r >= info->m_rowCount || down > y)
            break;
        const long long next = down + rowHeight(r);
        if (next > y) {
            foundRow = r;
            top = static_cast<int>(down);
            down = next;
            break;
        }
        down = next;
    }
    // A point past the last column or row finds nothing and returns 1, even inside the area.
    if (foundCol < 0 || foundRow < 0)
        return 1;
    *col = foundCol;
    *row = foundRow;
    if (rect)
        *rect = RECT{left, top, clampToInt(sum), clampToInt(down)};
    // A cell inside a joined block is reported as the block's first cell, with the whole block's
    // rectangle.
    if (info->m_joinsEnabled) {
        int c = foundCol, r = foundRow, endCol = 0, endRow = 0;
        if (getJoinedRange(&c, &r, &endCol, &endRow) == 0) {
            *col = c;
            *row = r;
            if (rect)
                getCellRect(c, r, rect);
        }
    }
    return 0;
}

// Any move to a joined block's first cell is not passed back to the caller here.
int CUGCtrl::getCellRect(int col, int row, RECT* rect) { return getCellRect(&col, &row, rect); }

// Returns 1 with an empty rectangle for null pointers and for heading cells. Otherwise col and row
// are moved to the start of a joined block, which the caller sees.
int CUGCtrl::getCellRect(int* colPtr, int* rowPtr, RECT* rect) {
    CUGGridInfo* info = m_info;
    if (!colPtr || !rowPtr || !rect)
        return 1;
    *rect = RECT{0, 0, 0, 0};
    int col = *colPtr, row = *rowPtr, endCol = col, endRow = row;
    if (col < 0 || row < 0)
        return 1;  // heading cells belong to the headings
    if (info->m_joinsEnabled) {
        int c = col, r = row;
        if (getJoinedRange(&c, &r, &endCol, &endRow) == 0) {
            *colPtr = col = c;
            *rowPtr = row = r;
        }
    }
    // Display order: the locked ones, then the scrollable ones from the view on.
    auto walk = [](int first, int last, int locked, int lockedSize, int view, int count, auto size, LONG& lo,
                   LONG& hi) {
        long long sum = 0;
        int start = 0;
        // A cell past the locked area starts counting after it, from the view's first column. For
        // example, with 50-pixel columns, one locked and the view at column 3, column 4 gives left
        // 100 and right 150. A cell left of the view starts at the locked area's edge.
        if (first >= locked) {
            sum = lockedSize;
            start = std::min(std::max(view, locked), first);
        }
        for (int k = start; k < count; ++k) {
            if (k == first)
                lo = clampToInt(sum);
            sum += size(k);
            // An end that is never reached leaves that edge at 0.
            if (k == last) {
                hi = clampToInt(sum);
                return;
            }
        }
    };
    walk(col, endCol, info->m_lockedCols, info->m_lockedColsWidth, info->m_leftCol, info->m_colCount,
         [&](int k) { return columnWidth(k); }, rect->left, rect->right);
    walk(row, endRow, info->m_lockedRows, info->m_lockedRowsHeight, info->m_topRow, info->m_rowCount,
         [&](int k) { return rowHeight(k); }, rect->top, rect->bottom);
    return 0;
}

int CUGCtrl::getRangeRect(int startCol, int startRow, int endCol, int endRow, RECT* rect) {
    CUGGridInfo* info = m_info;
    if (!rect)
        return 1;
    *rect = RECT{-10, -10, info->m_gridWidth + 10, info->m_gridHeight + 10};
    long long sum = 0;
    // A range starting in the scrollable part but left of the view begins at the locked area's
    // edge.
    if (startCol >= info->m_lockedCols && info->m_lockedCols > 0)
        rect->left = info->m_lockedColsWidth;
    for (int c = 0; c < info->m_colCount; ++c) {
        if (c == info->m_lockedCols && c < info->m_leftCol)
            c = info->m_leftCol;
        if (c >= info->m_colCount)
            break;
        if (c == startCol)
            rect->left = clampToInt(sum);
        sum += columnWidth(c);
        if (c == endCol) {
            rect->right = clampToInt(sum);
            break;
        }
        // The walk stops once the sum passes the visible width, leaving the far edge outside the
        // area when the end column is not shown.
        if (sum > info->m_gridWidth)
            break;
    }
    sum = 0;
    if (startRow >= info->m_lockedRows && info->m_lockedRows > 0)
        rect->top = info->m_lockedRowsHeight;
    // Rows follow the same display order as the columns: the locked ones, then from the top row of
    // the view.
    for (int r = 0; r < info->m_rowCount; ++r) {
        if (r == info->m_lockedRows && r < info->m_topRow)
            r = info->m_topRow;
        if (r >= info->m_rowCount)
            break;
        if (r == startRow)
            rect->top = clampToInt(sum);
        sum += rowHeight(r);
        if (r == endRow) {
            rect->bottom = clampToInt(sum);
            break;
        }
        if (sum > info->m_gridHeight)
            break;
    }
    return 0;
}
