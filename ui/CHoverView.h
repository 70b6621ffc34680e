#pragma once
// A view that reports when the mouse comes to rest on it (once per visit)
// and when the mouse leaves it, through onHover and onLeave. By default
// these post UWM_PLANE_BUTTON_HOVER and UWM_PLANE_BUTTON_LEAVE to the
// parent window with the view object as wParam; a derived view that
// overrides them posts nothing. Drawing is left to the derived view; one
// that handles mouse moves, hovers or leaves itself calls the CHoverView
// handler from its own, or the tracking stops.

#include "CView.h"
#include "HoverTracking.h"

class CHoverView : public CView {
public:
    CHoverView() = default;
    ~CHoverView() override = default;

    // The mouse has rested on the view for the hover time.
    virtual void onHover();
    // The mouse has left the view, whether or not a hover was reported.
    virtual void onLeave();

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    HoverTracking m_hover;
};
