#include "CColorStatic.h"

#include "CDC.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorStatic::setColour(COLORREF colour) {
    m_colour = colour;
    if (GetSafeHwnd())
        InvalidateRect(nullptr, TRUE);
}

// The paint covers the whole control, so erasing first would only flicker.
BOOL CColorStatic::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CColorStatic::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_colour);
}
