// Dragging a whole control bar: the drag loop with its outline on the
// screen, the drop into a side, a row or a floating tool frame, and the
// toggle between docked and floating.

#include "CControlBar.h"

#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "InputApi.h"
#include "LocalLoop.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct DockSide {
    UINT id;
    DWORD style;
};
constexpr DockSide kDockSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};
// A side takes a bar dropped within this much of it (an empty side has no
// room of its own).
constexpr int kSideReach = 8;
// Thickness of the outline: a docked bar's, a floating frame's.
constexpr int kThinOutline = 2;
constexpr int kThickOutline = 3;

CDockBar* dockBarOf(CFrameWnd* frame, UINT id) {
    return dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(id))));
}

// The size of the bar docked along a horizontal or a vertical side.
CSize dockedSize(CControlBar* bar, BOOL horz) {
    if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        return bar->CalcDynamicLayout(0, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
    return bar->CalcFixedLayout(FALSE, horz);
}

// Moves a rectangle, along each axis where the point lies outside it, so
// that it is centred on the point there.
void holdPoint(CRect& rect, CPoint pt) {
    if (pt.x < rect.left || pt.x >= rect.right)
        rect.OffsetRect(pt.x - rect.CenterPoint().x, 0);
    if (pt.y < rect.top || pt.y >= rect.bottom)
        rect.OffsetRect(0, pt.y - rect.CenterPoint().y);
}

} // namespace

CDockBar* CDockContext::dockBarAt(CPoint screen) const {
    if (!m_pDockSite)
        return nullptr;
    for (const DockSide& side : kDockSides) {
        if (!(m_pBar->m_dwDockStyle & side.style))
            continue;
        CDockBar* dock = dockBarOf(m_pDockSite, side.id);
        if (!dock)
            continue;
        CRect rect;
        dock->GetWindowRect(&rect);
        if (side.style & CBRS_ORIENT_HORZ)
            rect.InflateRect(0, kSideReach);
        else
            rect.InflateRect(kSideReach, 0);
        if (rect.PtInRect(screen))
            return dock;
    }
    // Bars that float together join the tool frame of others like them,
    // but a bar alone in its frame does not drop into its own.
    if (!(m_pBar->m_dwStyle & CBRS_FLOAT_MULTI))
        return nullptr;
    for (CControlBar* bar : m_pDockSite->m_listControlBars) {
        auto* dock = bar->IsDockBar() ? static_cast<CDockBar*>(bar) : nullptr;
        if (!dock || !dock->m_bFloating || !(dock->m_dwStyle & CBRS_FLOAT_MULTI) || !dock->m_hWnd)
            continue;
        if (dock == m_pBar->m_pDockBar && dock->GetDockedCount() <= 1)
            continue;
        CRect rect;
        ::GetWindowRect(::GetParent(dock->m_hWnd), &rect);
        if (::IsWindowVisible(::GetParent(dock->m_hWnd)) && rect.PtInRect(screen))
            return dock;
    }
    return nullptr;
}

void CDockContext::initRects(CPoint pt) {
    CRect start;
    m_pBar->GetWindowRect(&start);
    m_rectDragHorz = CRect(start.TopLeft(), dockedSize(m_pBar, TRUE));
    m_rectDragVert = CRect(start.TopLeft(), dockedSize(m_pBar, FALSE));
    if (m_pBar->IsFloating()) {
        ::GetWindowRect(::GetParent(m_pBar->m_pDockBar->m_hWnd), &m_rectFrameDragHorz);
    } else {
        // The tool frame around the bar's floating size, its client area
        // where the bar is now.
        const CSize size = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                               ? m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH)
                               : m_pBar->CalcFixedLayout(FALSE, TRUE);
        m_rectFrameDragHorz = CMiniDockFrameWnd::frameAround(CRect(start.TopLeft(), size));
    }
    m_rectFrameDragVert = m_rectFrameDragHorz;
    // Whatever the outline becomes, it stays under the cursor.
    holdPoint(m_rectDragHorz, pt);
    holdPoint(m_rectDragVert, pt);
    holdPoint(m_rectFrameDragHorz, pt);
    holdPoint(m_rectFrameDragVert, pt);
}

CDockBar* CDockContext::track(CPoint pt, CRect& outline, BOOL& thick) const {
    CDockBar* dock = m_bForceFrame ? nullptr : dockBarAt(pt);
    thick = dock == nullptr;
    if (!dock)
        outline = m_rectFrameDragHorz;
    else if (dock->m_bFloating || dock->IsHorizontal())
        outline = m_rectDragHorz;
    else
        outline = m_rectDragVert;
    return dock;
}

void CDockContext::invertOutline(const CRect& rect, BOOL thick) {
    const HDC hdc = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!hdc)
        return;
    CDC* dc = CDC::FromHandle(hdc);
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    const int t = std::min({thick ? kThickOutline : kThinOutline, rect.Width() / 2, rect.Height() / 2});
    dc->PatBlt(rect.left, rect.top, rect.Width(), t, PATINVERT);
    dc->PatBlt(rect.left, rect.bottom - t, rect.Width(), t, PATINVERT);
    dc->PatBlt(rect.left, rect.top + t, t, rect.Height() - 2 * t, PATINVERT);
    dc->PatBlt(rect.right - t, rect.top + t, t, rect.Height() - 2 * t, PATINVERT);
    dc->SelectObject(old);
    ::ReleaseDC(nullptr, hdc);
}

void CDockContext::moveOutline(const CRect& rect, BOOL thick) {
    if (m_bDragging && rect == m_rectLast && thick == m_bDitherLast)
        return;
    if (m_bDragging)
        invertOutline(m_rectLast, m_bDitherLast);
    m_rectLast = rect;
    m_bDitherLast = thick;
    m_bDragging = !rect.IsRectEmpty();
    if (m_bDragging)
        invertOutline(m_rectLast, m_bDitherLast);
}

void CDockContext::StartDrag(CPoint pt) {
    initRects(pt);
    m_bForceFrame = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    m_pBar->SetCapture();
    CPoint last = pt;
    bool cancelled = false;
    CRect outline;
    BOOL thick = FALSE;
    track(pt, outline, thick);
    moveOutline(outline, thick);
    // A local loop over the queue, as the other modal loops of the layer:
    // it ends with the button's release, Esc or the loss of the capture.
    platform::LocalLoop loop("the drag of a control bar", m_pBar->m_hWnd);
    for (;;) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (loop.ended()) {
            cancelled = true;
            break;
        }
        if (::GetCapture() != m_pBar->m_hWnd)
            break;
        bool moved = false;
        // The release may have come before the press was taken, and so
        // before the capture: over a caption it is a non-client one, which
        // carries a hit code instead of the key flags. It ends the drag all
        // the same; otherwise the loop would outlive a quick click (the
        // second click of a double click docking the bar in the meantime)
        // and go on with the next press anywhere.
        const bool ncRelease = msg.message == WM_NCLBUTTONUP;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP || ncRelease) {
            CPoint now;
            ::GetCursorPos(&now);
            const CSize by = now - last;
            for (CRect* rect : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
                rect->OffsetRect(by);
            last = now;
            m_bForceFrame = ncRelease ? (::GetKeyState(VK_CONTROL) & 0x8000) != 0 : (msg.wParam & MK_CONTROL) != 0;
            moved = true;
            if (msg.message != WM_MOUSEMOVE)
                break;
        } else if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
            m_bForceFrame = msg.message == WM_KEYDOWN;
            moved = true;
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        } else {
            // Any other message may close the bar with its frame (the main
            // window closed in the middle of the drag), and this context
            // with it: what erasing the outline needs is kept aside first.
            const HWND bar = m_pBar->m_hWnd;
            const CRect shown = m_bDragging ? m_rectLast : CRect();
            const BOOL shownThick = m_bDitherLast;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (!::IsWindow(bar)) {
                if (!shown.IsRectEmpty())
                    invertOutline(shown, shownThick);
                return;
            }
        }
        if (moved) {
            track(last, outline, thick);
            moveOutline(outline, thick);
        }
    }
    moveOutline(CRect(), FALSE);
    ::ReleaseCapture();
    if (cancelled || last == pt || !m_pDockSite)
        return;
    if (CDockBar* dock = track(last, outline, thick))
        m_pDockSite->DockControlBar(m_pBar, dock, &outline);
    else if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC || m_pBar->m_dwDockStyle)
        m_pDockSite->FloatControlBar(m_pBar, outline.TopLeft(),
                                     m_pBar->m_dwStyle & CBRS_ORIENT_HORZ ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}

void CDockContext::ToggleDocking() {
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        // Back into the row it left, where the side kept its place; only a
        // bar that never had one there goes by its last docked rectangle.
        const UINT side = m_uMRUDockID ? m_uMRUDockID : 0;
        const CDockBar* last = side ? dockBarOf(m_pDockSite, side) : nullptr;
        const CRect* place =
            m_rectMRUDockPos.IsRectEmpty() || (last && last->holdsPlaceHolder(m_pBar)) ? nullptr : &m_rectMRUDockPos;
        m_pDockSite->DockControlBar(m_pBar, side, place);
        return;
    }
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    if (m_pBar->m_pDockBar) {
        m_uMRUDockID = static_cast<DWORD>(m_pBar->m_pDockBar->GetDlgCtrlID());
        m_rectMRUDockPos = rect;
    }
    const CPoint at = (m_ptMRUFloatPos.x || m_ptMRUFloatPos.y) ? m_ptMRUFloatPos : rect.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, at, m_pBar->m_dwStyle & CBRS_ORIENT_HORZ ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}
