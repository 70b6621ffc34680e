// The main frame's side of the view options bar and the lighting window:
// creating the lighting window, its command and the refreshes it gets.

#include "CMainFrame.h"

#include "CCmdUI.h"

bool CMainFrame::createToolWindows()
{
    return createFlightRecorderDlg() && m_lightingOptionsDlg.create(this) != FALSE;
}

void CMainFrame::destroyToolWindows()
{
    if (m_lightingOptionsDlg.GetSafeHwnd())
        m_lightingOptionsDlg.DestroyWindow();
}

void CMainFrame::onLightingOptions()
{
    if (!m_lightingOptionsDlg.GetSafeHwnd())
        return;
    m_lightingOptionsDlg.ShowWindow(m_lightingOptionsDlg.IsWindowVisible() ? SW_HIDE : SW_SHOWNORMAL);
}

void CMainFrame::onUpdateLightingOptions(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_lightingOptionsDlg.GetSafeHwnd() != nullptr);
    cmdUI->SetCheck(m_lightingOptionsDlg.GetSafeHwnd() && m_lightingOptionsDlg.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::refreshLightingDlg()
{
    if (m_lightingOptionsDlg.GetSafeHwnd() && m_lightingOptionsDlg.IsWindowVisible())
        m_lightingOptionsDlg.UpdateDialogControls(&m_lightingOptionsDlg, FALSE);
}

void CMainFrame::updateLightingControls()
{
    if (m_lightingOptionsDlg.GetSafeHwnd() && m_lightingOptionsDlg.IsWindowVisible())
        m_lightingOptionsDlg.updateControls();
}
