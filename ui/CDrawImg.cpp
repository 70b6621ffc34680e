/*
 * Adds a text overlay at the left button's press point when the button is released, then repaints
 * the view at once.
 */
#include "CDrawImg.h"

#include "CDrawText.h"

CPoint CDrawImg::s_pressPoint{0, 0};

BEGIN_MESSAGE_MAP(CDrawImg, CScrollImg)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CDrawImg::OnLButtonDown(UINT, CPoint point) {
    m_leftDown = 1;
    s_pressPoint = point;
    // Default passes the click on to the window's default handling.
    Default();
}

void CDrawImg::OnLButtonUp(UINT, CPoint) {
    m_leftDown = 0;
    m_overlays.add(new CDrawText(s_pressPoint, L"String"));
    Default();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDrawImg::OnMouseMove(UINT flags, CPoint point) {
    CScrollImg::OnMouseMove(flags, point);
    if (m_leftDown) {
        // No drawing tool acts on mouse moves yet.
        CDC* dc = GetDC();
        ReleaseDC(dc);
    }
}
