#include "CVolChannelMngrBar.h"

#include "Win32.h"


BEGIN_MESSAGE_MAP(CVolChannelMngrBar, CDialogHostBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CVolChannelMngrBar::~CVolChannelMngrBar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CVolChannelMngrBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CDialogHostBar::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(this))
        return -1;
    m_dlg.ShowWindow(SW_SHOW);
    // The bar keeps its whole dialog, the grid's heading and four rows,
    // while the bars of its column share their length: the others give up
    // their room first, and what does not fit goes on in another column.
    fitToDialog(m_dlg.getInitialSize(), m_dlg.getInitialSize());
    return 0;
}

void CVolChannelMngrBar::OnSize(UINT type, int cx, int cy)
{
    CDialogHostBar::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd())
        m_dlg.fitToBar(cx, cy);
}
