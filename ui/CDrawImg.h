#pragma once
// The scrolling image view with overlay items placed by the left mouse
// button: each click adds a text item at the press point.

#include "CScrollImg.h"

class CDrawImg : public CScrollImg {
public:
    CDrawImg() = default;
    ~CDrawImg() override = default;

    WORD m_tool = 0;

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_leftDown = 0;
    // Where the left button was last pressed, shared by all drawing views.
    static CPoint s_pressPoint;
};
