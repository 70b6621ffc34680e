// The main frame's side of the movements window: creating it hidden with
// the frame, showing and hiding it with its command, bringing its controls
// up to date after the scene changed, and showing the buttons of a plane
// dragged in the view pressed. All of it only while the window is visible.

#include "CMainFrame.h"

#include "CCmdUI.h"
#include "PrivateMessages.h"

bool CMainFrame::createMovementsDlg()
{
    return m_movementsDlg.create(this) != FALSE;
}

void CMainFrame::destroyMovementsDlg()
{
    if (m_movementsDlg.GetSafeHwnd())
        m_movementsDlg.DestroyWindow();
}

bool CMainFrame::isMovementsDlgVisible() const
{
    return m_movementsDlg.GetSafeHwnd() && m_movementsDlg.IsWindowVisible();
}

void CMainFrame::refreshMovementsDlg()
{
    if (isMovementsDlgVisible())
        m_movementsDlg.UpdateDialogControls(&m_movementsDlg, FALSE);
}

void CMainFrame::onMovements()
{
    if (!m_movementsDlg.GetSafeHwnd())
        return;
    m_movementsDlg.ShowWindow(m_movementsDlg.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMainFrame::onUpdateMovements(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_movementsDlg.GetSafeHwnd() != nullptr);
    cmdUI->SetCheck(isMovementsDlgVisible() ? 1 : 0);
}

LRESULT CMainFrame::onPlaneDragStart(WPARAM plane, LPARAM)
{
    if (isMovementsDlgVisible())
        m_movementsDlg.pushPlaneButtons(static_cast<int>(plane));
    return 0;
}

LRESULT CMainFrame::onPlaneDragEnd(WPARAM plane, LPARAM)
{
    if (isMovementsDlgVisible())
        m_movementsDlg.releasePlaneButtons(static_cast<int>(plane));
    return 0;
}

LRESULT CMainFrame::onPlaneButtonState(WPARAM plane, LPARAM state)
{
    if (isMovementsDlgVisible())
        m_movementsDlg.pushPlaneButton(static_cast<int>(plane), static_cast<int>(state));
    return 0;
}
