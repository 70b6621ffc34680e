/*
 * Shows a picture unscaled, with the window's own scroll bars. setUpAxis gives each axis a scroll
 * range when the picture is larger than the client, or a centring offset when it is smaller.
 * Scroll messages and right-button drags only change scroll positions and invalidate. draw then
 * reads those positions and m_centre, sets the viewport origin, paints the picture and overlays
 * into a memory DC, and restores both origins. imageChanged must follow any write to the image so
 * that the displayed size and the ranges match it.
 */
#include "CScrollImg.h"

#include "CMemDC.h"
#include "CursorApi.h"
#include "Win32.h"

#include <utility>

namespace {

constexpr WORD kPanCursor = 131;
constexpr int kPageStep = 50;

} // namespace

BEGIN_MESSAGE_MAP(CScrollImg, CStaticImg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CScrollImg::CScrollImg() {
    // An empty image keeps the displayed size at zero, so draw paints only the background until
    // imageChanged.
    m_image.create(CSize(0, 0), 8);
    // The program's pan cursor; the move cursor while resources lack it.
    m_panCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(kPanCursor));
    if (!m_panCursor)
        m_panCursor = LoadCursorW(nullptr, IDC_SIZEALL);
}

void CScrollImg::imageChanged() {
    m_displayed = m_image.getSize();
    updateScrollBars();
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

LRESULT CScrollImg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The scroll bars of the frame behave as the system's own.
    if (message == WM_NCHITTEST || message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK)
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    return CStaticImg::WindowProc(message, wParam, lParam);
}

void CScrollImg::setUpAxis(int bar, int client) {
    const int displayed = bar == SB_HORZ ? m_displayed.cx : m_displayed.cy;
    LONG& centre = bar == SB_HORZ ? m_centre.x : m_centre.y;
    // A zero client size leaves the range and the centring as they were.
    if (client == 0)
        return;
    // For a larger picture, positions run from 0 to displayed - client - 1; for example, 800 in
    // 500 gives 0..299, with no centring. Otherwise the range is empty at position 0 and the
    // picture is centred; for example, 300 in 500 gives an offset of 100.
    if (client < displayed) {
        SetScrollRange(bar, 0, displayed - client - 1, TRUE);
        centre = 0;
    } else {
        SetScrollPos(bar, 0, FALSE);
        SetScrollRange(bar, 0, 0, TRUE);
        centre = (client - displayed) / 2;
    }
}

void CScrollImg::updateScrollBars() {
    if (!::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    setUpAxis(SB_HORZ, client.Width());
    setUpAxis(SB_VERT, client.Height());
}

void CScrollImg::OnSize(UINT type, int cx, int cy) {
    setUpAxis(SB_HORZ, cx);
    setUpAxis(SB_VERT, cy);
    CStaticImg::OnSize(type, cx, cy);
}

void CScrollImg::scroll(int bar, UINT code, UINT pos) {
    int next = GetScrollPos(bar);
    BOOL redraw = TRUE;
    switch (code) {
    case SB_LINEUP: --next; break;
    case SB_LINEDOWN: ++next; break;
    case SB_PAGEUP: next -= kPageStep; break;
    case SB_PAGEDOWN: next += kPageStep; break;
    // Thumb messages carry an absolute position; the bar is not redrawn while tracking, but the
    // view still is.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = static_cast<int>(pos);
        redraw = FALSE;
        break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = GetScrollLimit(bar); break;
    default: break;
    }
    SetScrollPos(bar, next, redraw);
    Invalidate(TRUE);
    Default();
}

void CScrollImg::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    scroll(SB_HORZ, code, pos);
}

void CScrollImg::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    scroll(SB_VERT, code, pos);
}

void CScrollImg::OnRButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    const CRect picture(m_centre.x, m_centre.y, m_centre.x + m_displayed.cx, m_centre.y + m_displayed.cy);
    const bool wider = m_displayed.cx > client.Width();
    const bool taller = m_displayed.cy > client.Height();
    // A drag starts only on the picture and only when it overflows on some axis. The anchor is the
    // picture coordinate under the cursor, or -1 on an axis that does not scroll.
    if (picture.PtInRect(point) && (wider || taller)) {
        m_anchor.x = wider ? point.x + GetScrollPos(SB_HORZ) : -1;
        m_anchor.y = taller ? point.y + GetScrollPos(SB_VERT) : -1;
        SetCapture();
        ::SetCursor(m_panCursor);
        m_dragging = 1;
    }
    Default();
}

void CScrollImg::OnMouseMove(UINT, CPoint point) {
    // Each scroll position is anchor minus cursor, so the anchored picture point stays under the
    // mouse.
    if (m_dragging) {
        // Moving right or down moves the picture with the mouse.
        if (m_anchor.x - point.x >= 0)
            SetScrollPos(SB_HORZ, m_anchor.x - point.x, TRUE);
        if (m_anchor.y - point.y >= 0)
            SetScrollPos(SB_VERT, m_anchor.y - point.y, TRUE);
        Invalidate(FALSE);
    }
    Default();
}

void CScrollImg::OnRButtonUp(UINT, CPoint) {
    if (m_dragging) {
        m_dragging = 0;
        ::ReleaseCapture();
    }
    Default();
}

void CScrollImg::OnPaint() {
    CPaintDC dc(this);
    draw(&dc);
}

void CScrollImg::draw(CDC* dc) {
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint targetOrigin = dc->GetViewportOrg();
    Qz::CMemDC memory(dc, false, true, false);
    drawStripedBackground(memory, client);
    // With no picture, only the striped background is drawn.
    if (m_displayed.cx == 0 || m_displayed.cy == 0)
        return;
    // A scroll position counts only on an axis where the picture overflows; otherwise the centring
    // offset alone places the picture.
    const int dx = client.Width() < m_displayed.cx ? GetScrollPos(SB_HORZ) : 0;
    const int dy = client.Height() < m_displayed.cy ? GetScrollPos(SB_VERT) : 0;
    const CPoint origin(m_centre.x - dx, m_centre.y - dy);
    dc->SetViewportOrg(origin);
    // Both DCs take the same origin, so the picture and the overlays draw in picture coordinates
    // from 0,0.
    const CPoint memoryOrigin = memory.SetViewportOrg(origin);
    m_image.draw(&memory, CPoint(0, 0), m_image.getSize());
    m_overlays.drawAll(memory.GetSafeHdc());
    // The whole client area goes to the window, not only the part under the
    // moved origin.
    memory.SetViewportOrg(memoryOrigin);
    dc->SetViewportOrg(targetOrigin);
}
