#pragma once
// A colour swatch: a static control of a dialog that shows one colour as a
// filled rectangle.

#include "ControlClasses.h"

class CColorStatic : public CStatic {
public:
    CColorStatic() = default;

    // Stores the colour; a control with a window repaints at once, one
    // without shows the colour at its first paint.
    void setColour(COLORREF colour);
    COLORREF getColour() const { return m_colour; }

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_colour = 0;
};
