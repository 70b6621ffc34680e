/*
 * A plain child window with a static edge and a changeable background colour, plus the striped
 * fill that derived image windows draw behind their picture.
 */
#include "CStaticImg.h"

#include "Win32.h"

BEGIN_MESSAGE_MAP(CStaticImg, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CStaticImg::CStaticImg() : m_backgroundColour(GetSysColor(COLOR_BTNFACE)) {}

BOOL CStaticImg::create(LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(WS_EX_STATICEDGE, AfxRegisterWndClass(0), windowName, style, rect, parent, id);
}

void CStaticImg::OnPaint() {
    CPaintDC dc(this);
}

void CStaticImg::OnSize(UINT, int, int) {
    // Lets the default handling run first, then invalidates, erases and repaints the whole window
    // at once, so no stale picture remains after a resize.
    Default();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CStaticImg::drawStripedBackground(CDC& dc, const CRect& rect) const {
    dc.FillSolidRect(&rect, m_backgroundColour);
    const BYTE r = GetRValue(m_backgroundColour);
    const BYTE g = GetGValue(m_backgroundColour);
    const BYTE b = GetBValue(m_backgroundColour);
    // The green channel wraps around: 2 - 5 is 253.
    CPen dark(PS_SOLID, 1, RGB(r, static_cast<BYTE>(g - 5), b));
    // The lighter pen wraps in the same way: 252 + 5 gives 1.
    CPen light(PS_SOLID, 1, RGB(r, static_cast<BYTE>(g + 5), b));
    CPen* old = dc.SelectObject(&dark);
    // Of every four rows, the first gets the dark line and the second the light one. For top = 0,
    // lines fall on rows 0, 1, 4, 5, 8 and 9.
    for (int y = rect.top; y < rect.bottom; y += 4) {
        dc.SelectObject(&dark);
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
        dc.SelectObject(&light);
        dc.MoveTo(rect.left, y + 1);
        dc.LineTo(rect.right, y + 1);
    }
    dc.SelectObject(old);
}
