#pragma once
// A push button that tells its parent when the mouse comes to rest on it
// (UWM_PLANE_BUTTON_HOVER, once per visit) and when the mouse leaves it
// (UWM_PLANE_BUTTON_LEAVE). Both are posted with the button object as
// wParam. A visit shorter than the hover time gives only the leave.

#include "ControlClasses.h"
#include "HoverTracking.h"

class CHoverButton : public CButton {
public:
    CHoverButton() = default;
    ~CHoverButton() override = default;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    HoverTracking m_hover;
};
