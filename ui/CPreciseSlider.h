#pragma once
// A slider whose mouse wheel moves the thumb by exactly one position per
// wheel message, whatever the delta, and tells the parent like a keyboard
// line step: WM_HSCROLL or WM_VSCROLL (sent) with the new position in the
// high word. The low word is 0 for a wheel turned away from the user and 1
// for one turned towards the user, in both orientations; away from the user
// moves a vertical thumb up (towards the minimum) and a horizontal one
// right. At the end of the range the wheel does nothing.

#include "ControlClasses.h"

class CPreciseSlider : public CSliderCtrl {
protected:
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()
};
