#include "CTransFunctEditorBar.h"

#include "Win32.h"

BEGIN_MESSAGE_MAP(CTransFunctEditorBar, CDialogHostBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CTransFunctEditorBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CDialogHostBar::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(this))
        return -1;
    m_dlg.ShowWindow(SW_SHOW);
    // The curve gives up height first; the sliders and buttons stay whole.
    fitToDialog(m_dlg.getInitialSize(), m_dlg.getMinSize());
    return 0;
}

void CTransFunctEditorBar::OnSize(UINT type, int cx, int cy)
{
    CDialogHostBar::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd())
        m_dlg.layoutControls(cx, cy);
}

void CTransFunctEditorBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CDialogHostBar::OnUpdateCmdUI(target, disableIfNoHandler);
    // The editor's update handlers are its own, so it is their target.
    m_dlg.updateControls();
}
