#pragma once
// A static control that paints its background, behind its text too, in a
// colour of its own: its parent reflects the control-colour message back
// to it.

#include "CGdiObject.h"
#include "ControlClasses.h"

class CColourStatic : public CStatic {
public:
    explicit CColourStatic(COLORREF colour);

    // Takes the new colour and repaints the control at once.
    void setColour(COLORREF colour);
    COLORREF getColour() const { return backColour; }

protected:
    HBRUSH CtlColor(CDC* dc, UINT controlType);
    DECLARE_MESSAGE_MAP()

private:
    CBrush backBrush;
    COLORREF backColour;
};
