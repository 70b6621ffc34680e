#include "CTransFunctEditorBar.h"

#include "Win32.h"

BEGIN_MESSAGE_MAP(CTransFunctEditorBar, CSizingControlBarCF)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int CTransFunctEditorBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CSizingControlBarCF::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(this))
        return -1;
    m_dlg.ShowWindow(SW_SHOW);
    const CSize size = m_dlg.getInitialSize() + CSize(0, ::GetSystemMetrics(SM_CYSMCAPTION) + 1);
    m_sizeHorz = size;
    m_sizeVert = size;
    m_sizeFloat = size;
    return 0;
}

void CTransFunctEditorBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBarCF::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd())
        m_dlg.layoutControls(cx, cy);
}

void CTransFunctEditorBar::OnDestroy()
{
    if (m_dlg.GetSafeHwnd())
        m_dlg.DestroyWindow();
    CSizingControlBarCF::OnDestroy();
}

void CTransFunctEditorBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CSizingControlBarCF::OnUpdateCmdUI(target, disableIfNoHandler);
    // The editor's update handlers are its own, so it is their target.
    m_dlg.updateControls();
}
