/*
 * A static control that answers its reflected WM_CTLCOLOR with its own solid brush and sets the
 * text background to the same colour.
 */
#include "CColourStatic.h"

BEGIN_MESSAGE_MAP(CColourStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColourStatic::CColourStatic(COLORREF colour) : backColour(colour) {
    backBrush.CreateSolidBrush(colour);
}

void CColourStatic::setColour(COLORREF colour) {
    backColour = colour;
    // The old brush is deleted before the one for the new colour is made.
    backBrush.DeleteObject();
    backBrush.CreateSolidBrush(colour);
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CColourStatic::CtlColor(CDC* dc, UINT) {
    dc->SetBkColor(backColour);
    return backBrush;
}
