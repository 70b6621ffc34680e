/*
 * Shared grid scroll bar behaviour: creation with optional tooltips, a context menu at the click
 * point in screen coordinates, focus moved to the cell area when a scroll starts, and the
 * placement data for a tracking hint.
 */
#include "UGWindows.h"

#include "MessageApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "WinMessages.h"
#include "WindowApi.h"

int CUGScrollBarBase::createBar(LPCREATESTRUCT cs, BOOL tooltips) {
    if (CScrollBar::OnCreate(cs) == -1)
        return -1;
    if (tooltips)
        EnableToolTips(TRUE);
    return 0;
}

void CUGScrollBarBase::showBarMenu(CPoint point, int section) {
    if (m_info->m_menuEnabled) {
        POINT screen = point;
        ClientToScreen(&screen);
        m_ctrl->showContextMenu(0, 0, &screen, section);
    }
    // Default runs whether or not the menu was shown.
    Default();
}

void CUGScrollBarBase::beginScroll() {
    if (m_ctrl->m_cellArea->GetSafeHwnd() && CWnd::GetFocus() != m_ctrl->m_cellArea)
        m_ctrl->m_cellArea->SetFocus();
    m_info->m_selectOp = 4;
}

void CUGScrollBarBase::trackHintPlace(RECT& bar, POINT& cursor) {
    GetWindowRect(&bar);
    m_ctrl->ScreenToClient(&bar);
    const DWORD pos = GetMessagePos();
    // The cursor comes from the position of the last message, not the live cursor. Both results
    // end up in the control's client coordinates.
    cursor = POINT{GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
    m_ctrl->ScreenToClient(&cursor);
}
