/*
 * Keeps the vertical bar's range and thumb in step with the grid's top row, and turns the bar's
 * scroll requests into row scrolling. setRange rebuilds the range only when the largest top row,
 * the scroll mode or the locked rows change, and leaves a rowToBar scale that update uses to place
 * the thumb. scrolled maps thumb positions back to rows through barToRow.
 */
#include "UGVScroll.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGVScroll, CUGScrollBarBase)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

int CUGVScroll::OnCreate(LPCREATESTRUCT cs) {
    // Tooltips are created only when grid info is attached and that info asks for them.
    return createBar(cs, m_info && m_info->m_vScrollTooltips);
}

void CUGVScroll::OnRButtonDown(UINT, CPoint point) {
    showBarMenu(point, UG_VSCROLL);
}

// Sets a new range when what it depends on changed; true when it did.
bool CUGVScroll::setRange() {
    CUGGridInfo* info = m_info;
    const int maxTop = info->m_maxTopRow;
    // The last* fields start at -2, so the first call always sets a range.
    if (maxTop == lastMaxTopRow && info->m_vScrollMode == lastMode && info->m_lockedRows == lastLockedRows)
        return false;
    lastMaxTopRow = maxTop;
    lastMode = info->m_vScrollMode;
    lastLockedRows = info->m_lockedRows;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // Beyond 1000 rows the bar spans 0 .. 1000. With a largest top row of 5000, rowToBar is 0.2
    // and barToRow is 5, so top row 2500 puts the thumb at 500, and thumb 500 maps back to row
    // 2500.
    if (maxTop > 1000) {
        rowToBar = 1000.0 / maxTop;
        barToRow = maxTop / 1000.0;
        if (info->m_vScrollMode == 2) {
            SetScrollRange(0, 2, FALSE);
            rowToBar = barToRow = 1.0;
        } else {
            si.fMask = SIF_RANGE | SIF_PAGE;
            si.nMin = 0;
            si.nMax = 1000;
            si.nPage = 1;
            SetScrollInfo(&si, FALSE);
        }
        return true;
    }
    // Mode 2 is a three-position stepper with the thumb parked in the middle, so requests in both
    // directions stay available.
    if (info->m_vScrollMode == 2) {
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = 2;
        si.nPage = 0;
        si.nPos = 1;
    } else {
        // The row height is clamped in the shared info so the division below cannot divide by
        // zero.
        if (info->m_defRowHeight < 1)
            info->m_defRowHeight = 1;
        const int page = info->m_gridHeight / info->m_defRowHeight;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nPage = static_cast<UINT>(std::max(0, page));
        si.nMin = info->m_lockedRows;
        // With a grid height of 400, a row height of 20 and a largest top row of 100, the page is
        // 20 and the maximum is 119, so the thumb's top stops at 100.
        si.nMax = page + maxTop - 1;
    }
    SetScrollInfo(&si, FALSE);
    Invalidate(TRUE);
    rowToBar = barToRow = 1.0;
    return true;
}

void CUGVScroll::update() {
    CUGGridInfo* info = m_info;
    if (!GetSafeHwnd() || !info->m_paintEnabled)
        return;
    const bool newRange = setRange();
    // The thumb moves only when the top row changed or the range was just rebuilt.
    if (info->m_topRow == info->m_prevTopRow && !newRange)
        return;
    SetScrollPos(info->m_vScrollMode == 2 ? 1 : static_cast<int>(info->m_topRow * rowToBar), TRUE);
    m_ctrl->onViewScrolled(UG_VSCROLL, info->m_prevTopRow, info->m_topRow);
}

void CUGVScroll::scrolled(UINT code, int position) {
    CUGGridInfo* info = m_info;
    beginScroll();
    switch (code) {
    case SB_LINEUP: m_ctrl->scrollVertically(UG_LINEUP); break;
    case SB_LINEDOWN: m_ctrl->scrollVertically(UG_LINEDOWN); break;
    case SB_PAGEUP: m_ctrl->scrollVertically(UG_PAGEUP); break;
    case SB_PAGEDOWN: m_ctrl->scrollVertically(UG_PAGEDOWN); break;
    case SB_TOP: m_ctrl->scrollVertically(UG_TOP); break;
    case SB_BOTTOM: m_ctrl->scrollVertically(UG_BOTTOM); break;
    case SB_THUMBPOSITION:
        if (info->m_vScrollTooltips)
            m_ctrl->m_hintWnd->hideHint();
        m_ctrl->setTopRow(static_cast<int>(position * barToRow));
        break;
    case SB_THUMBTRACK: {
        const int row = static_cast<int>(position * barToRow);
        // Mode 1 scrolls live while dragging; otherwise the row is only recorded for the hint
        // until the thumb is released.
        if (info->m_vScrollMode == 1)
            m_ctrl->setTopRow(row);
        trackRow = row + info->m_lockedRows;
        if (info->m_vScrollTooltips)
            showTrackHint();
        break;
    }
    default: break;
    }
    if (m_ctrl->m_sideHeading->GetSafeHwnd())
        m_ctrl->m_sideHeading->Invalidate(TRUE);
}

void CUGVScroll::showTrackHint() {
    RECT bar;
    POINT cursor;
    trackHintPlace(bar, cursor);
    CUGHint* hint = m_ctrl->m_hintWnd;
    hint->setHintAlignment(0x22);
    CString text;
    m_ctrl->getRowScrollHint(trackRow, &text);
    hint->setHintText(text.GetString());
    hint->moveHint(bar.left - 1, cursor.y, 40);
}
