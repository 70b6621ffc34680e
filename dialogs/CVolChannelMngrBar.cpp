#include "CVolChannelMngrBar.h"

#include "Win32.h"

#include <algorithm>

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
    // However the column is shared, the grid's heading and its first rows
    // stay in sight (its rows are as high as its heading).
    CSize least = m_dlg.getInitialSize();
    CVolChannelsUGrid& grid = m_dlg.getGrid();
    if (grid.GetSafeHwnd()) {
        CRect gridRect;
        grid.GetWindowRect(&gridRect);
        m_dlg.ScreenToClient(&gridRect);
        least.cy = std::min<int>(least.cy, gridRect.top + (1 + rowsInSight) * grid.topHeadingHeight() + 4);
    }
    fitToDialog(m_dlg.getInitialSize(), least);
    return 0;
}

void CVolChannelMngrBar::OnSize(UINT type, int cx, int cy)
{
    CDialogHostBar::OnSize(type, cx, cy);
    if (m_dlg.GetSafeHwnd())
        m_dlg.fitToBar(cx, cy);
}
