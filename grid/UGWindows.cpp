/*
 * Paints the plain child windows and refreshes them on request.
 */
#include "UGWindows.h"

#include "CDC.h"
#include "UGCtrl.h"

BEGIN_MESSAGE_MAP(CUGChildWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CUGChildWnd::update() {
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CUGChildWnd::OnPaint() {
    CPaintDC dc(this);
    // The paint DC still validates the area when painting is skipped.
    if (!m_ctrl || !m_info || !m_info->m_paintEnabled)
        return;
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_ctrl->getDefaultBackColor(UG_TOPHEADING));
}
