// The grid control's operations that carry out what the user started in a
// child window: the context menu, moving a column record to another place,
// fitting columns to their contents, the sizing and hint switches, and the
// scroll messages that its scroll bars report.

#include "UGCtrl.h"

#include "CDC.h"
#include "CMenu.h"
#include "UGCnrBtn.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "WinMessages.h"

#include <algorithm>

// ---- context menu ------------------------------------------------------------------

int CUGCtrl::clearContextMenu() {
    // DeleteMenu at position 0 succeeds while items remain, so the loop empties the popup menu; it
    // returns 0 either way.
    while (m_popupMenu->DeleteMenu(0, MF_BYPOSITION)) {
    }
    return 0;
}

int CUGCtrl::addContextMenuItem(int commandId, const wchar_t* text) {
    // A command id of -1, a null text or an empty text appends a separator instead of a command.
    const bool separator = commandId == -1 || !text || !*text;
    const BOOL ok = separator ? m_popupMenu->AppendMenu(MF_SEPARATOR, 0, L"")
                              : m_popupMenu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(commandId), text);
    return ok ? 0 : 1;
}

int CUGCtrl::removeContextMenuItem(int commandId) {
    // Returns 1 when no item with that command id could be deleted.
    return m_popupMenu->DeleteMenu(static_cast<UINT>(commandId), MF_BYCOMMAND) ? 0 : 1;
}

int CUGCtrl::enableContextMenu(int on) {
    m_info->m_menuEnabled = on ? 1 : 0;
    return 0;
}

// Returns 1 while the menu is switched off, 2 when canShowMenu refuses, 3 when the popup fails,
// and 0 otherwise.
int CUGCtrl::showContextMenu(int col, int row, POINT* screenPoint, int section) {
    if (!m_info->m_menuEnabled)
        return 1;
    // Outside the sheet tabs, a cell inside a join is replaced by the join's first cell before
    // permission is asked.
    if (section != UG_TAB)
        toJoinStart(&col, &row);
    if (!canShowMenu(col, row, section))
        return 2;
    // The chosen cell and section are stored in the control before the popup is tracked.
    m_menuCol = col;
    m_menuRow = row;
    m_menuSection = section;
    // Without a point the menu opens at the screen's top-left corner.
    const POINT at = screenPoint ? *screenPoint : POINT{0, 0};
    return m_popupMenu->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this) ? 0 : 3;
}

// ---- moving a column -------------------------------------------------------------------

int CUGCtrl::relocateColumn(int fromCol, int toCol, int insertBefore) {
    CUGGridInfo* info = m_info;
    if (fromCol < 0 || fromCol >= info->m_colCount)
        return 1;
    // Inserting after a column means inserting before the next one; moving column 1 after column 3
    // gives toCol 4.
    if (!insertBefore)
        ++toCol;
    if (toCol < 0 || toCol > info->m_colCount)
        return 1;
    // Dropping a column just before itself or just after itself leaves the order unchanged, and 0
    // is returned.
    if (toCol == fromCol || toCol == fromCol + 1)
        return 0;
    auto& cols = info->m_cols;
    CUGColInfo kept = std::move(cols[static_cast<std::size_t>(fromCol)]);
    // When moving right the destination drops by one because taking the column out shifts later
    // ones left. In the example, columns 2 and 3 move to 1 and 2, and the kept column lands at 3.
    if (fromCol < toCol) {
        --toCol;
        std::move(cols.begin() + fromCol + 1, cols.begin() + toCol + 1, cols.begin() + fromCol);
    } else {
        // When moving left, columns toCol to fromCol-1 each shift one place right, which opens
        // slot toCol.
        std::move_backward(cols.begin() + toCol, cols.begin() + fromCol, cols.begin() + fromCol + 1);
    }
    cols[static_cast<std::size_t>(toCol)] = std::move(kept);
    // The locked columns may now have different widths, so their total is computed again.
    info->m_lockedColsWidth = sumColumnWidths(0, info->m_lockedCols);
    return 0;
}

// ---- fitting columns to their contents --------------------------------------------------

int CUGCtrl::autoSizeColumns(int startCol, int endCol, int rowsToScan, unsigned flags) {
    CUGGridInfo* info = m_info;
    // Side-heading columns have negative indices, down to minus the side heading column count.
    if (startCol < -info->m_sideHdgColCount)
        return 1;
    if (endCol >= info->m_colCount)
        return 2;
    if (endCol < startCol)
        return 3;
    // Each column starts from a smallest width of 3 pixels.
    std::vector<int> best(static_cast<std::size_t>(endCol - startCol + 1), 3);
    CDC* dc = GetSafeHwnd() ? GetDC() : nullptr;
    if (dc && info->m_defaultFont)
        dc->SelectObject(info->m_defaultFont);
    std::vector<int> rows;
    // Flag bit 1 adds the top heading rows, numbered from minus their count to -1.
    if (flags & 1)
        for (int r = -info->m_topHdgRowCount; r < 0; ++r)
            rows.push_back(r);
    for (int r = 0; r < info->m_rowCount; ++r) {
        // Rows between the locked rows and the top row are skipped, so only the locked rows and
        // the rows from the top of the view on are measured, up to rowsToScan when it is positive.
        if (r == info->m_lockedRows && r < info->m_topRow)
            r = info->m_topRow;
        if (r >= info->m_rowCount || (rowsToScan > 0 && static_cast<int>(rows.size()) >= rowsToScan))
            break;
        rows.push_back(r);
    }
    if (rowsToScan > 0 && static_cast<int>(rows.size()) > rowsToScan)
        rows.resize(static_cast<std::size_t>(rowsToScan));
    CUGCell cell;
    for (int row : rows) {
        for (int col = startCol; col <= endCol; ++col) {
            readComposedCell(col, row, &cell);
            // Joined cells are left out of the measurement.
            if (cell.hasProperty(CELLPROP_JOIN))
                continue;
            // Heading row -1 takes the first heading height and -2 the second; without a device
            // context the size stays at the current width.
            SIZE size{columnWidth(col), row < 0 ? info->m_topHdgRowHeights[static_cast<std::size_t>(-row - 1)]
                                                 : rowHeight(row)};
            if (dc)
                getCellTypeByIndex(cell.getCellTypeIndex())->measureBestSize(dc, &size, &cell);
            int& kept = best[static_cast<std::size_t>(col - startCol)];
            kept = std::max<int>(kept, size.cx);
        }
    }
    if (dc)
        ReleaseDC(dc);
    RECT area{};
    if (m_cellArea->GetSafeHwnd())
        m_cellArea->GetClientRect(&area);
    // Widths are capped at the cell area less the vertical scroll bar, or at 300 when the area is
    // unknown. Below the cap a 2-pixel margin is added: 120 becomes 122, while 900 against a
    // 600-pixel cap becomes 600.
    const int most = area.right == 0 ? 300 : area.right - info->m_vScrollWidth;
    int headingSum = 0;
    for (int col = startCol; col <= endCol; ++col) {
        const int fitted = best[static_cast<std::size_t>(col - startCol)];
        int width = fitted <= most ? fitted + 2 : most;
        if (col < 0)
            headingSum += width;
        // The cell type of each visible cell, and then the overridable hook, may adjust the width
        // before it is applied.
        for (int row = info->m_topRow; row < std::min(info->m_bottomRow, info->m_rowCount); ++row)
            getCellTypeOfCell(col, row)->onCellWidthSet(col, row, &width);
        onColumnResized(col, &width);
        setColumnWidth(col, width);
    }
    // Side-heading columns among the range also set the total side-heading width.
    if (headingSum > 0)
        setSideHeadingTotalWidth(headingSum);
    adjustLayout();
    return 0;
}

// ---- switches -------------------------------------------------------------------------------

int CUGCtrl::setUserResizeMode(int mode) {
    m_info->m_userSizing = mode;
    return 0;
}

int CUGCtrl::setTextMargin(int margin) {
    if (margin < 0)
        return 1;
    m_info->m_textMargin = margin;
    return 0;
}

int CUGCtrl::setTrackingMode(int mode) {
    m_info->m_trackingMode = mode;
    return 0;
}

int CUGCtrl::attachTrackingWindow(CWnd* wnd) {
    if (!wnd)
        return 1;
    m_trackingWnd = wnd;
    // The window is kept above other windows without being moved or resized.
    wnd->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

int CUGCtrl::enableDoubleClickBestFit(int on) {
    m_info->m_dblClickBestFit = on ? 1 : 0;
    return 0;
}

int CUGCtrl::enableCellHints(int on) {
    m_info->m_tooltipsEnabled = on ? 1 : 0;
    // Only child windows that already exist get the tooltip switch.
    for (CWnd* wnd : std::initializer_list<CWnd*>{m_cellArea, m_topHeading, m_sideHeading, m_cornerButton})
        if (wnd && wnd->GetSafeHwnd())
            wnd->EnableToolTips(on ? TRUE : FALSE);
    return 0;
}

int CUGCtrl::enableRowScrollHints(int on) {
    m_info->m_vScrollTooltips = on ? 1 : 0;
    return 0;
}

int CUGCtrl::enableColumnScrollHints(int on) {
    m_info->m_hScrollTooltips = on ? 1 : 0;
    return 0;
}

// ---- scroll messages of the grid's own bars ------------------------------------------------

void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { m_vScrollBar->scrolled(code, static_cast<int>(pos)); }

// Both scroll messages go to the control's own scroll bar objects, which act on the code and
// position.
void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { m_hScrollBar->scrolled(code, static_cast<int>(pos)); }
