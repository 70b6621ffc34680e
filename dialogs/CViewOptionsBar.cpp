#include "CViewOptionsBar.h"

#include "WindowApi.h"

BEGIN_MESSAGE_MAP(CViewOptionsBar, CSizingControlBarCF)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CViewOptionsBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CSizingControlBarCF::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // The dialog's enabling depends on its own members: it is its own target.
    if (m_dlg.GetSafeHwnd())
        m_dlg.UpdateDialogControls(&m_dlg, FALSE);
}

// The bar takes the dialog's size, plus the caption, in every orientation.
int CViewOptionsBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CSizingControlBarCF::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(CViewOptionsDlg::templateId, this))
        return -1;
    CSize size = m_dlg.getInitialSize();
    size.cy += ::GetSystemMetrics(SM_CYSMCAPTION) + 1;
    m_sizeHorz = size;
    m_sizeVert = size;
    m_sizeFloat = size;
    return 0;
}

void CViewOptionsBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBarCF::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd()) {
        m_dlg.MoveWindow(0, 0, cx, cy, TRUE);
        m_dlg.Invalidate();
    }
}

void CViewOptionsBar::OnDestroy()
{
    if (m_dlg.GetSafeHwnd())
        m_dlg.DestroyWindow();
    CSizingControlBarCF::OnDestroy();
}
