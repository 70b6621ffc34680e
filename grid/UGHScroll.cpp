/*
 * Keeps the horizontal scroll bar in step with the grid's columns and turns the bar's requests
 * into column scrolling. update reads the shared grid info: it resets range and page only when the
 * largest left column or the locked-column count changed, and it moves the thumb and notifies the
 * control when the left column moved. scrolled maps bar codes to the control's scroll calls.
 * During a thumb drag it records the column under the thumb and can show that column in the
 * control's hint window.
 */
#include "UGHScroll.h"

#include "MessageApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGHint.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGHScroll, CUGScrollBarBase)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

int CUGHScroll::OnCreate(LPCREATESTRUCT cs) {
    // Tooltips are asked for only when grid info exists and has horizontal scroll tooltips
    // switched on.
    return createBar(cs, m_info && m_info->m_hScrollTooltips);
}

void CUGHScroll::OnRButtonDown(UINT, CPoint point) {
    showBarMenu(point, UG_HSCROLL);
}

// The page counts default-width columns; a default width of 0 counts as 1,
// as the vertical bar does with the default row height.
void CUGHScroll::update() {
    CUGGridInfo* info = m_info;
    if (!GetSafeHwnd() || !info->m_paintEnabled)
        return;
    if (info->m_maxLeftCol != lastMaxLeftCol || info->m_lockedCols != lastLockedCols) {
        lastMaxLeftCol = info->m_maxLeftCol;
        lastLockedCols = info->m_lockedCols;
        if (info->m_defColWidth < 1)
            info->m_defColWidth = 1;
        // Example: grid width 500, locked width 100 and default width 80 give a page of 5. With
        // m_maxLeftCol 20 and one locked column, nMax is 23, so the highest thumb position, nMax -
        // nPage + 1 = 19, maps back to column 20.
        const int page = (info->m_gridWidth - info->m_lockedColsWidth) / info->m_defColWidth;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nPage = static_cast<UINT>(std::max(0, page));
        si.nMin = 0;
        si.nMax = page + info->m_maxLeftCol - info->m_lockedCols - 1;
        SetScrollInfo(&si, FALSE);
        // When the bar has no height in the layout, it asks the control to lay itself out again
        // once the range is set.
        if (info->m_hScrollRect.bottom - info->m_hScrollRect.top == 0)
            m_ctrl->adjustLayout();
    }
    if (info->m_leftCol == info->m_prevLeftCol)
        return;
    // Bar positions count from the first unlocked column.
    SetScrollPos(info->m_leftCol - info->m_lockedCols, TRUE);
    m_ctrl->onViewScrolled(UG_HSCROLL, info->m_prevLeftCol, info->m_leftCol);
}

void CUGHScroll::scrolled(UINT code, int position) {
    CUGGridInfo* info = m_info;
    beginScroll();
    switch (code) {
    case SB_LINELEFT: m_ctrl->scrollHorizontally(UG_LINEUP); break;
    case SB_LINERIGHT: m_ctrl->scrollHorizontally(UG_LINEDOWN); break;
    case SB_PAGELEFT: m_ctrl->scrollHorizontally(UG_PAGEUP); break;
    case SB_PAGERIGHT: m_ctrl->scrollHorizontally(UG_PAGEDOWN); break;
    case SB_LEFT: m_ctrl->scrollHorizontally(UG_TOP); break;
    case SB_RIGHT: m_ctrl->scrollHorizontally(UG_BOTTOM); break;
    case SB_THUMBPOSITION:
        if (info->m_hScrollTooltips)
            m_ctrl->m_hintWnd->hideHint();
        m_ctrl->setLeftColumn(position + info->m_lockedCols);
        break;
    case SB_THUMBTRACK:
        // Only in mode 1 does the view follow the drag; otherwise the left column changes at
        // SB_THUMBPOSITION.
        if (info->m_hScrollMode == 1)
            m_ctrl->setLeftColumn(position + info->m_lockedCols);
        trackCol = position + info->m_lockedCols;
        if (info->m_hScrollTooltips)
            showTrackHint();
        break;
    default: break;
    }
}

void CUGHScroll::showTrackHint() {
    RECT bar;
    POINT cursor;
    trackHintPlace(bar, cursor);
    CUGHint* hint = m_ctrl->m_hintWnd;
    // 0x14 centres the hint on the cursor's x and ends it just above the bar, at least 20 wide.
    hint->setHintAlignment(0x14);
    CString text;
    m_ctrl->getColumnScrollHint(trackCol, &text);
    hint->setHintText(text.GetString());
    hint->moveHint(cursor.x, bar.top - 1, 20);
}
