/*
 * Paints the static's window text with its own underlined Tahoma font in blue, right-aligned in
 * the client area. It also makes the whole window client area so mouse messages reach it, and
 * shows the hand cursor over it.
 */
#include "CHyperlink.h"

#include "CDC.h"
#include "CursorApi.h"

BEGIN_MESSAGE_MAP(CHyperlink, CStatic)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHyperlink::CHyperlink() : m_cursor(LoadCursorW(nullptr, IDC_HAND)) {
    m_font.CreateFont(15, 0, 0, 0, FW_THIN, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

CHyperlink::~CHyperlink() {
    m_font.DeleteObject();
}

void CHyperlink::OnPaint() {
    CPaintDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 255));
    CString text;
    GetWindowText(text);
    CRect client;
    GetClientRect(&client);
    dc.DrawText(text, &client, DT_RIGHT);
    // Puts the previous font back before the paint DC goes, so m_font is not left selected into
    // it.
    dc.SelectObject(old);
}

LRESULT CHyperlink::OnNcHitTest(CPoint) {
    // HTCLIENT in place of a static's usual transparent hit test is what lets clicks and cursor
    // messages reach this control.
    return HTCLIENT;
}

BOOL CHyperlink::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // When the hand cursor could not be loaded, the static's default cursor handling applies.
    if (!m_cursor)
        return CStatic::OnSetCursor(window, hitTest, message);
    ::SetCursor(m_cursor);
    return TRUE;
}
