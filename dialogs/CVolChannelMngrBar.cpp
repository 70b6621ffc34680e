#include "CVolChannelMngrBar.h"

#include "Win32.h"

BEGIN_MESSAGE_MAP(CVolChannelMngrBar, CSizingControlBarCF)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVolChannelMngrBar::~CVolChannelMngrBar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CVolChannelMngrBar::OnCreate(LPCREATESTRUCT cs)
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

void CVolChannelMngrBar::OnSize(UINT type, int cx, int cy)
{
    CSizingControlBarCF::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd())
        m_dlg.fitToBar(cx, cy);
}

void CVolChannelMngrBar::OnDestroy()
{
    if (m_dlg.GetSafeHwnd())
        m_dlg.DestroyWindow();
    CSizingControlBarCF::OnDestroy();
}
