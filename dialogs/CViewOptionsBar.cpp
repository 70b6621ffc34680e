#include "CViewOptionsBar.h"

#include "WindowApi.h"

BEGIN_MESSAGE_MAP(CViewOptionsBar, CDialogHostBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CViewOptionsBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CDialogHostBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // The dialog's enabling depends on its own members: it is its own target.
    if (m_dlg.GetSafeHwnd())
        m_dlg.UpdateDialogControls(&m_dlg, FALSE);
}

// The bar takes the dialog's size, plus the caption, in every orientation.
int CViewOptionsBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CDialogHostBar::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(CViewOptionsDlg::templateId, this))
        return -1;
    fitToDialog(m_dlg.getInitialSize());
    return 0;
}

void CViewOptionsBar::OnSize(UINT type, int cx, int cy)
{
    CDialogHostBar::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd()) {
        m_dlg.MoveWindow(0, 0, cx, cy, TRUE);
        m_dlg.Invalidate();
    }
}
