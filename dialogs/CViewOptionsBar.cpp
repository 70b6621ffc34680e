#include "CViewOptionsBar.h"

#include "WindowApi.h"

#include <algorithm>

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
// While the bars of its column share their length it keeps what its
// controls need, down to the lowest of them with the margin they have at
// the top; only the empty room below them may go.
int CViewOptionsBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CDialogHostBar::OnCreate(cs) == -1)
        return -1;
    if (!m_dlg.Create(CViewOptionsDlg::templateId, this))
        return -1;
    CSize least = m_dlg.getInitialSize();
    int top = least.cy, bottom = 0;
    for (HWND child = ::GetWindow(m_dlg.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        top = std::min<int>(top, r.top);
        bottom = std::max<int>(bottom, r.bottom);
    }
    if (bottom > 0)
        least.cy = std::min<int>(least.cy, bottom + top);
    fitToDialog(m_dlg.getInitialSize(), least);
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
