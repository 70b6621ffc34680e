/*
 * Feeds the button's mouse move, hover and leave messages to HoverTracking and posts the hover and
 * leave notices to the parent window. Each handler then passes the message on to CButton, and the
 * leave is posted whether or not a hover was.
 */
#include "CHoverButton.h"

#include "HoverMessages.h"

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

void CHoverButton::OnMouseMove(UINT flags, CPoint point) {
    m_hover.mouseMoved(m_hWnd);
    CButton::OnMouseMove(flags, point);
}

void CHoverButton::OnMouseHover(UINT flags, CPoint point) {
    if (m_hover.hovered())
        postToParent(m_hWnd, UWM_PLANE_BUTTON_HOVER, this);
    CButton::OnMouseHover(flags, point);
}

void CHoverButton::OnMouseLeave() {
    m_hover.left();
    postToParent(m_hWnd, UWM_PLANE_BUTTON_LEAVE, this);
    CButton::OnMouseLeave();
}
