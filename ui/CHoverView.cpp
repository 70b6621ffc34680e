/*
 * Tracks the mouse like the hover button, but the notices go through the virtual onHover and
 * onLeave, so a derived view can replace the posting. Each handler still hands the message on to
 * CView.
 */
#include "CHoverView.h"

#include "HoverMessages.h"

BEGIN_MESSAGE_MAP(CHoverView, CView)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CHoverView::onHover() {
    postToParent(m_hWnd, UWM_PLANE_BUTTON_HOVER, this);
}

void CHoverView::onLeave() {
    postToParent(m_hWnd, UWM_PLANE_BUTTON_LEAVE, this);
}

void CHoverView::OnMouseMove(UINT flags, CPoint point) {
    m_hover.mouseMoved(m_hWnd);
    CView::OnMouseMove(flags, point);
}

void CHoverView::OnMouseHover(UINT flags, CPoint point) {
    if (m_hover.hovered())
        onHover();
    CView::OnMouseHover(flags, point);
}

void CHoverView::OnMouseLeave() {
    m_hover.left();
    onLeave();
    CView::OnMouseLeave();
}
