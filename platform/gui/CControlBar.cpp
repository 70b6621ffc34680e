/*
 * Implements the bars that a frame lays out along its edges, and the dock bars that hold them in
 * rows. A bar answers WM_SIZEPARENT by cutting its slice from the room left in the layout, sized
 * by CalcFixedLayout or CalcDynamicLayout, and it paints its borders and gripper. A CDockBar keeps
 * its bars in m_arrBars, where a null ends a row and a small integer keeps a hidden bar's place.
 * DockControlBar and RemoveControlBar edit that array, and tidyRows restores its leading and final
 * nulls. The dock bar's CalcFixedLayout first rejoins rows that were broken for lack of room, then
 * places every visible bar row by row using deferred moves.
 */
#include "CControlBar.h"

#include "CFrameWnd.h"
#include "Win32.h"

#include <algorithm>
#include <cstdint>

namespace {

// Docked bars overlap their neighbours by this much, in a row and between
// rows, so that their borders meet as one line.
constexpr int kOverlap = 2;
// The gripper's room at the start of the bar: at the left of a horizontal bar, at the top of a
// vertical one.
constexpr int kGripperWidth = 8;

} // namespace

void CPtrArray::InsertAt(int index, void* item, int count) {
    // An index beyond either end inserts at that end, and a negative count inserts nothing.
    // Example: with 3 items, InsertAt(7, p) appends p.
    const auto at = std::clamp(index, 0, GetSize());
    m_items.insert(m_items.begin() + at, static_cast<std::size_t>(std::max(count, 0)), item);
}

void CPtrArray::RemoveAt(int index, int count) {
    // Out-of-range requests are ignored and a count that runs past the end is cut short. Example:
    // with 5 items, RemoveAt(3, 10) removes items 3 and 4.
    if (index < 0 || count <= 0 || index >= GetSize())
        return;
    const int end = std::min(GetSize(), index + count);
    m_items.erase(m_items.begin() + index, m_items.begin() + end);
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
    // Takes the bar out of the frame that AddControlBar gave it to, before the dock context and
    // the window go.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;
    m_pDockContext = nullptr;
    DestroyWindow();
}

BOOL CControlBar::createBarWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                                  CWnd* parent, UINT id, DWORD exStyle) {
    // Only the CBRS_* bits become the bar style, and CreateEx below gets the style with them
    // masked out.
    m_dwStyle = style & CBRS_ALL;
    // If no dock site was set beforehand, the parent becomes the dock site when it is a frame
    // window; any other parent leaves it null.
    if (!m_pDockSite && parent)
        m_pDockSite = dynamic_cast<CFrameWnd*>(FromHandlePermanent(parent->m_hWnd));
    if (!CreateEx(exStyle, className, windowName, style & ~CBRS_ALL, rect, parent, id))
        return FALSE;
    // Dock bars themselves are not added to the frame's bars; bars created with a dock site are.
    if (m_pDockSite && !m_bDockBar)
        m_pDockSite->AddControlBar(this);
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
    // An unchanged style skips the repaint.
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle;
    if (m_hWnd)
        Invalidate();
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    // A zero style turns docking off and frees the dock context, so presses on the bar no longer
    // start a drag.
    if (dwDockStyle == 0) {
        delete m_pDockContext;
        m_pDockContext = nullptr;
        return;
    }
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
    // Set on every call, so the context follows a dock site that was set after the context was
    // made.
    m_pDockContext->m_pDockSite = m_pDockSite;
}

BOOL CControlBar::IsFloating() const {
    return m_pDockBar && m_pDockBar->m_bFloating;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    return m_pDockSite;
}

BOOL CControlBar::IsVisible() const {
    // A pending DelayShow wins over the window style, so layout code sees the state the bar is
    // about to have.
    if (m_nStateFlags & delayShow)
        return TRUE;
    if (m_nStateFlags & delayHide)
        return FALSE;
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

void CControlBar::DelayShow(BOOL bShow) {
    // Only a change from the current state is recorded. Asking to show a bar that is already
    // visible leaves no flag.
    m_nStateFlags &= ~(delayHide | delayShow);
    const bool visible = m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !visible)
        m_nStateFlags |= delayShow;
    else if (!bShow && visible)
        m_nStateFlags |= delayHide;
}

void CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
    const UINT flags = m_nStateFlags & (delayHide | delayShow);
    if (!flags)
        return;
    m_nStateFlags &= ~(delayHide | delayShow);
    // Only the visibility changes; position, size, z-order and activation stay as they are.
    const UINT swp = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     ((flags & delayShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // A measuring layout changes nothing.
    if (!lpLayout || lpLayout->hDWP)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swp);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    // A 3D border is two lines (shadow and highlight) and a plain one is a single line, matching
    // what DrawBorders paints.
    const int edge = (m_dwStyle & CBRS_BORDER_3D) ? 2 : 1;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += edge;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += edge;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= edge;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= edge;
    // A vertical bar uses the horizontal borders along its length, so the cx and cy values swap
    // roles.
    if (bHorz) {
        rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
        if (m_dwStyle & CBRS_GRIPPER)
            rect.left += kGripperWidth;
    } else {
        rect.DeflateRect(m_cyTopBorder, m_cxLeftBorder, m_cyBottomBorder, m_cxRightBorder);
        if (m_dwStyle & CBRS_GRIPPER)
            rect.top += kGripperWidth;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect inside;
    // If inside starts empty at the origin, its width and height come out as the negative of what
    // the borders and gripper take. Example, horizontal, 3D borders on all sides, default borders
    // 6/2/6/2, with a gripper: left 2+6+8=16 and right -2-6=-8 give width -24, so cx is 24; top 4
    // and bottom -4 give cy 8.
    CalcInsideRect(inside, bHorz);
    // What the borders take is what an empty bar needs.
    return stretched(CSize(-inside.Width(), -inside.Height()), bStretch, bHorz);
}

CSize CControlBar::stretched(CSize size, BOOL bStretch, BOOL bHorz) {
    // 32767 stands for "as long as the side allows"; OnSizeParent caps it to the room that is
    // left.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
    // Docked modes take their orientation from LM_HORZDOCK and other modes from LM_HORZ; either
    // way the result comes from the fixed layout.
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

CSize CControlBar::layoutSize(BOOL stretch) {
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // nLength -1 asks for the bar's own length; a horizontal bar sends both LM_HORZ and
    // LM_HORZDOCK.
    if (m_dwStyle & CBRS_SIZE_DYNAMIC)
        return CalcDynamicLayout(-1, (stretch ? LM_STRETCH : 0u) | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
    return CalcFixedLayout(stretch, horz);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout)
        return 0;
    // A pending show or hide is settled first, so IsVisible below sees no delay flags.
    RecalcDelayShow(layout);
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    // Unaligned or hidden bars take no room.
    if (!align || !IsVisible())
        return 0;
    // A dock bar records whether this layout only measures (no deferred-position handle) and the
    // room it has; its CalcFixedLayout reads both through layoutSize.
    if (m_bDockBar) {
        auto* self = static_cast<CDockBar*>(this);
        self->m_bLayoutQuery = layout->hDWP == nullptr;
        self->m_rectLayout = layout->rect;
    }
    CRect room(layout->rect);
    CSize size = layoutSize(layout->bStretch);
    // A bar never takes more than the room left, so a stretched 32767 becomes the full width or
    // height.
    size.cx = std::min(size.cx, room.Width());
    size.cy = std::min(size.cy, room.Height());
    CRect placed = room;
    // Top and bottom bars add their height to the total and take a strip off that edge of the
    // room; side bars do the same with their width. Example: room 0,0,800,600 and a stretched top
    // bar 24 high is placed at 0,0,800,24, and the room left then starts at top 24.
    if (align & CBRS_ORIENT_HORZ) {
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (align & CBRS_ALIGN_TOP) {
            placed.bottom = placed.top + size.cy;
            layout->rect.top += size.cy;
        } else {
            placed.top = placed.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
        placed.right = placed.left + size.cx;
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (align & CBRS_ALIGN_LEFT) {
            placed.right = placed.left + size.cx;
            layout->rect.left += size.cx;
        } else {
            placed.left = placed.right - size.cx;
            layout->rect.right -= size.cx;
        }
        placed.bottom = placed.top + size.cy;
    }
    AfxRepositionWindow(layout, m_hWnd, &placed);
    // Cleared once this layout is done, so a later layout outside WM_SIZEPARENT moves the bars
    // again.
    if (m_bDockBar)
        static_cast<CDockBar*>(this)->m_bLayoutQuery = FALSE;
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // Hidden bars are not updated.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // Commands are routed from the docking frame, for floating bars too; wParam carries the
    // disable-if-no-handler choice.
    if (CFrameWnd* target = GetDockingFrame())
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    const DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY))
        return;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // With CBRS_BORDER_3D, each border is a shadow line with a highlight line inside it and takes
    // 2 pixels; otherwise it is one shadow line and takes 1 pixel.
    const bool raised = (style & CBRS_BORDER_3D) != 0;
    // Each border is a shadow line on the outside, and with the 3D style a
    // highlight line inside it.
    auto line = [&](int x, int y, int cx, int cy, COLORREF colour) { pDC->FillSolidRect(x, y, cx, cy, colour); };
    // Top and bottom lines span the full width. The left and right lines are drawn after rect has
    // shrunk, so they fill only the height between those two.
    if (style & CBRS_BORDER_TOP) {
        line(rect.left, rect.top, rect.Width(), 1, shadow);
        if (raised)
            line(rect.left, rect.top + 1, rect.Width(), 1, light);
        rect.top += raised ? 2 : 1;
    }
    if (style & CBRS_BORDER_BOTTOM) {
        line(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
        if (raised)
            line(rect.left, rect.bottom - 2, rect.Width(), 1, light);
        rect.bottom -= raised ? 2 : 1;
    }
    if (style & CBRS_BORDER_LEFT) {
        line(rect.left, rect.top, 1, rect.Height(), shadow);
        if (raised)
            line(rect.left + 1, rect.top, 1, rect.Height(), light);
        rect.left += raised ? 2 : 1;
    }
    if (style & CBRS_BORDER_RIGHT) {
        line(rect.right - 1, rect.top, 1, rect.Height(), shadow);
        if (raised)
            line(rect.right - 2, rect.top, 1, rect.Height(), light);
        rect.right -= raised ? 2 : 1;
    }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
    // A floating bar draws no gripper, even with CBRS_GRIPPER set.
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating())
        return;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The gripper is a 3-pixel raised line inset 2 pixels from rect: upright at the left of a
    // horizontal bar, lying along the top of a vertical one.
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, 3, rect.Height() - 4, light, shadow);
    else
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, rect.Width() - 4, 3, light, shadow);
}

void CControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    // The borders come first because DrawBorders shrinks rect, which puts the gripper inside them.
    DrawBorders(pDC, rect);
    DrawGripper(pDC, rect);
}

void CControlBar::OnPaint() {
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    // The whole client area is filled with the button face colour, and TRUE reports the background
    // as erased.
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::OnDestroy() {
    // A bar destroyed while docked leaves its dock bar's array before its window goes.
    if (m_pDockBar) {
        m_pDockBar->RemoveControlBar(this);
        m_pDockBar = nullptr;
    }
    CWnd::OnDestroy();
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point) {
    // Only a bar in a dock bar with docking enabled starts a drag. The point is converted to
    // screen coordinates because the drag works in them.
    if (m_pDockBar && m_pDockContext) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
    // A double click toggles between docked and floating under the same conditions; otherwise the
    // default handling runs.
    if (m_pDockBar && m_pDockContext) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

int CControlBar::OnMouseActivate(CWnd*, UINT, UINT) {
    // Clicking a bar leaves the activation and focus where they are.
    return MA_NOACTIVATE;
}

// ---- dock bars ----

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The array starts as the single leading null that the row layout requires.
    m_arrBars.RemoveAll();
    m_arrBars.Add(nullptr);
    SetBorders(0, 0, 0, 0);
    // A class whose background brush is the button face colour; WS_CLIPSIBLINGS is added to the
    // dock bar's window style.
    const LPCWSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
    return createBarWindow(cls, nullptr, dwStyle | WS_CLIPSIBLINGS, CRect(), pParentWnd, nID);
}

BOOL CDockBar::IsHorizontal() const {
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
    // Linear search that skips the index nPosExclude (-1 skips none).
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return i;
    }
    return -1;
}

int CDockBar::GetDockedCount() const {
    int count = 0;
    // Placeholder ids and row ends are not counted.
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        count += isBarEntry(m_arrBars[i]) ? 1 : 0;
    return count;
}

int CDockBar::GetDockedVisibleCount() const {
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (isBarEntry(m_arrBars[i]) && static_cast<CControlBar*>(m_arrBars[i])->IsVisible())
            ++count;
    }
    return count;
}

void CDockBar::tidyRows() {
    // Walking back from the end removes the second null of each pair without shifting entries not
    // yet seen. Example: [null, A, null, null, B] becomes [null, A, null, B] here, and the final
    // null is added below.
    for (int i = m_arrBars.GetSize() - 1; i > 0; --i) {
        if (!m_arrBars[i] && !m_arrBars[i - 1])
            m_arrBars.RemoveAt(i);
    }
    // An empty array, or one that starts with a bar, gets its leading null back.
    if (m_arrBars.GetSize() == 0 || m_arrBars[0])
        m_arrBars.InsertAt(0, nullptr);
    if (m_arrBars[m_arrBars.GetUpperBound()])
        m_arrBars.Add(nullptr);
}

void CDockBar::wrapRowBefore(int index) {
    // No break is made at the start, past the end, or where a row already ends.
    if (index <= 0 || index >= m_arrBars.GetSize() || !m_arrBars[index - 1])
        return;
    m_arrBars.InsertAt(index, nullptr);
    // Only a real bar is recorded as the start of a wrapped row; a placeholder is not.
    if (isBarEntry(m_arrBars[index + 1]))
        m_wrappedBars.push_back(static_cast<CControlBar*>(m_arrBars[index + 1]));
}

bool CDockBar::isWrapBreak(int index) const {
    // A break is wrapped only if it is a null followed by a bar listed in m_wrappedBars; the
    // leading null and the last entry never are.
    if (index <= 0 || index + 1 >= m_arrBars.GetSize() || m_arrBars[index] || !isBarEntry(m_arrBars[index + 1]))
        return false;
    return std::find(m_wrappedBars.begin(), m_wrappedBars.end(), m_arrBars[index + 1]) != m_wrappedBars.end();
}

void CDockBar::unwrapRows() {
    // Going backwards keeps the indices of breaks not yet checked valid after a removal. The list
    // is then cleared, so every layout wraps anew.
    for (int i = m_arrBars.GetSize() - 2; i > 0; --i) {
        if (isWrapBreak(i))
            m_arrBars.RemoveAt(i);
    }
    m_wrappedBars.clear();
    tidyRows();
}

namespace {

void* placeHolderOf(const CControlBar* bar) {
    // The low 16 bits of the control id, held as a pointer whose high bits are zero, which
    // isBarEntry tells apart from a real bar. Example: id 0x12345 gives the entry 0x2345.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bar->GetDlgCtrlID() & 0xFFFF));
}

} // namespace

bool CDockBar::holdsPlaceHolder(const CControlBar* pBar) const {
    const void* held = placeHolderOf(pBar);
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == held)
            return true;
    return false;
}

void CDockBar::removePlaceHolder(const CControlBar* pBar) {
    const void* held = placeHolderOf(pBar);
    // Every copy is removed, going backwards so removals skip no entry, and then the rows are
    // tidied.
    for (int i = m_arrBars.GetSize() - 1; i >= 0; --i)
        if (m_arrBars[i] == held)
            m_arrBars.RemoveAt(i);
    tidyRows();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    // An unknown bar changes nothing, and FALSE is returned.
    int index = FindBar(pBar, nPosExclude);
    if (index < 0)
        return FALSE;
    // A bar that began a wrapped row is taken off the wrapped list.
    if (const auto wrapped = std::find(m_wrappedBars.begin(), m_wrappedBars.end(), pBar);
        wrapped != m_wrappedBars.end()) {
        m_wrappedBars.erase(wrapped);
        if (nAddPlaceHolder && index > 0 && !m_arrBars[index - 1]) {
            // The place kept is in the user's row: the row end before it
            // was only the layout's, and the layout breaks the row again
            // wherever the room still lacks.
            m_arrBars.RemoveAt(--index);
        } else if (index + 1 < m_arrBars.GetSize() && isBarEntry(m_arrBars[index + 1])) {
            // The bars after it in a row that began for lack of room still
            // lack it.
            m_wrappedBars.push_back(static_cast<CControlBar*>(m_arrBars[index + 1]));
        }
    }
    // With a placeholder, the entry becomes the bar's id in place, keeping its row and order;
    // otherwise the entry is removed.
    if (nAddPlaceHolder)
        m_arrBars[index] = placeHolderOf(pBar);
    else
        m_arrBars.RemoveAt(index);
    tidyRows();
    // The bar's back pointer is cleared only when it points here, so a bar already taken by
    // another dock bar keeps its new one.
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    return TRUE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    // Leaving a docked side for a floating dock bar leaves a placeholder behind; any other move
    // just removes the bar.
    if (pBar->m_pDockBar)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    // A placeholder of this bar marks where it was: it comes back there.
    int at = -1;
    // Without a rectangle, the bar returns to its placeholder here if it has one: the placeholder
    // is removed and its index reused.
    if (!lpRect) {
        for (int i = 0; i < m_arrBars.GetSize(); ++i) {
            if (m_arrBars[i] == placeHolderOf(pBar)) {
                at = i;
                m_arrBars.RemoveAt(i);
                break;
            }
        }
    }
    // A given rectangle picks the index by position, and dropIndex may insert a row break itself.
    if (lpRect && at < 0)
        at = dropIndex(*lpRect);
    // With no index, the bar gets a new last row: the bar, then a closing null.
    if (at < 0) {
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    } else {
        m_arrBars.InsertAt(at, pBar);
    }
    tidyRows();
    takeBar(pBar);
    // A dropped bar moves to the rectangle's top-left in this dock bar's client coordinates.
    // Otherwise it starts at -kOverlap, -kOverlap, and the layout places it from there.
    if (lpRect) {
        CRect rect(*lpRect);
        ScreenToClient(&rect);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        pBar->SetWindowPos(nullptr, -kOverlap, -kOverlap, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int CDockBar::dropIndex(const RECT& screenRect) {
    // A floating dock bar takes drops as horizontal. lead measures along a row and across measures
    // between rows.
    const bool horz = IsHorizontal() || m_bFloating;
    CRect rect(screenRect);
    ScreenToClient(&rect);
    const int lead = horz ? rect.CenterPoint().x : rect.CenterPoint().y;
    const int across = horz ? rect.CenterPoint().y : rect.CenterPoint().x;
    // Rows in order, each spanning its bars across the side. A drop whose
    // centre lies well inside a row joins it, before the first bar whose
    // centre lies further along; near the boundary of a row, or beyond the
    // rows, it makes a new row there.
    int rowStart = 1;
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i])
            continue;
        // rowNear and rowFar span the row's bars across the side. rowFar stays -1 for a row
        // holding only placeholders, and the drop then moves on to the next row.
        int rowNear = 0;
        int rowFar = -1;
        for (int j = rowStart; j < i; ++j) {
            if (!isBarEntry(m_arrBars[j]))
                continue;
            CRect r;
            static_cast<CControlBar*>(m_arrBars[j])->GetWindowRect(&r);
            ScreenToClient(&r);
            const int nearEdge = horz ? r.top : r.left;
            const int farEdge = horz ? r.bottom : r.right;
            rowNear = rowFar < 0 ? nearEdge : std::min(rowNear, nearEdge);
            rowFar = std::max(rowFar, farEdge);
        }
        if (rowFar >= 0) {
            // The edge band is a quarter of the row's thickness, kept between 4 and 16. Example: a
            // row from 0 to 30 has band 7. A centre below 7 starts a new row before it, one below
            // 23 joins it, and one at 23 or more is tried against the next row.
            const int band = std::clamp((rowFar - rowNear) / 4, 4, 16);
            if (across < rowNear + band) {
                m_arrBars.InsertAt(rowStart, nullptr);
                return rowStart;  // a new row before this one
            }
            if (across < rowFar - band) {
                for (int j = rowStart; j < i; ++j) {
                    if (!isBarEntry(m_arrBars[j]))
                        continue;
                    CRect r;
                    static_cast<CControlBar*>(m_arrBars[j])->GetWindowRect(&r);
                    ScreenToClient(&r);
                    // The drop goes before the first bar whose centre lies further along;
                    // otherwise it goes at the row's end, the index of the row's closing null.
                    if ((horz ? r.CenterPoint().x : r.CenterPoint().y) > lead)
                        return j;
                }
                return i;
            }
        }
        rowStart = i + 1;
    }
    return -1;  // a new last row
}

void CDockBar::takeBar(CControlBar* pBar) {
    // SetParent is called only when needed. The alignment follows this side, or stays the bar's
    // own when floating, and CBRS_FLOATING is set exactly when this dock bar floats.
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    pBar->m_pDockBar = this;
    const DWORD side = m_bFloating ? (pBar->m_dwStyle & CBRS_ALIGN_ANY) : (m_dwStyle & CBRS_ALIGN_ANY);
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side |
                      (m_bFloating ? CBRS_FLOATING : 0u);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // A docked side's orientation comes from its style; only a floating dock bar follows bHorz.
    const bool horz = m_bFloating ? bHorz != FALSE : IsHorizontal();
    // The rows are shared out anew from the user's rows: the bars break
    // them again where they still lack room.
    if (!m_bFloating)
        unwrapRows();
    // A measuring layout gets no handle, so bars are measured but not moved.
    HDWP moves = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos(m_arrBars.GetSize());
    // Bars advance along their row and rows across the side, each
    // overlapping the one before by the border width. A bar keeps a place
    // further on than its neighbours push it (where it was dropped).
    const int overlap = m_bFloating ? 0 : kOverlap;
    // Example, docked: two 100x26 bars in one row whose windows sit at left 0 and 50. The first
    // goes to 0 and lead becomes 98, so the second is pushed to 98. longest ends at 198 and across
    // at -2+26-2=22, so the side is 24 thick.
    int across = -overlap;
    int lead = -overlap;
    int rowThickness = 0;
    int longest = 0;
    bool rowHasBars = false;
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        void* entry = m_arrBars[i];
        if (!entry) {
            // A row end moves across by the row's thickness less the overlap, but only if the row
            // placed a visible bar, so empty rows take no space.
            if (rowHasBars)
                across += rowThickness - overlap;
            lead = -overlap;
            rowThickness = 0;
            rowHasBars = false;
            continue;
        }
        // Placeholders and hidden bars take no space.
        if (!isBarEntry(entry))
            continue;
        auto* bar = static_cast<CControlBar*>(entry);
        if (!bar->IsVisible())
            continue;
        // A floating bar takes the size it floats with, a docked one the
        // size of its side.
        const DWORD mode = m_bFloating ? (LM_MRUWIDTH | (horz ? LM_HORZ : 0u))
                                       : (horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        const CSize size = (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) ? bar->CalcDynamicLayout(-1, mode)
                                                                   : bar->CalcFixedLayout(FALSE, horz);
        CRect current;
        bar->GetWindowRect(&current);
        ScreenToClient(&current);
        // A bar keeps its current place unless the previous bar's end pushes it further along.
        int position = std::max(lead, horz ? current.left : current.top);
        // A bar never starts beyond the end of its side, wherever it was put.
        if (!m_bFloating && !m_rectLayout.IsRectEmpty()) {
            const int room = horz ? m_rectLayout.Width() : m_rectLayout.Height();
            position = std::max(lead, std::min(position, room - (horz ? size.cx : size.cy)));
        }
        const CRect placed = horz ? CRect(position, across, position + size.cx, across + size.cy)
                                  : CRect(across, position, across + size.cx, position + size.cy);
        // Only bars whose rectangle changes are moved.
        if (moves && placed != current)
            moves = ::DeferWindowPos(moves, bar->m_hWnd, nullptr, placed.left, placed.top, placed.Width(),
                                     placed.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        const int length = horz ? size.cx : size.cy;
        lead = position + length - overlap;
        longest = std::max(longest, lead + overlap);
        rowThickness = std::max(rowThickness, horz ? size.cy : size.cx);
        rowHasBars = true;
    }
    if (rowHasBars)
        across += rowThickness - overlap;
    if (moves)
        ::EndDeferWindowPos(moves);
    // If no row placed a bar, the thickness is 0, so an empty side takes no room.
    const int thickness = across > -overlap ? across + overlap : 0;
    // With bStretch the length is 32767, which OnSizeParent caps to the room left.
    if (horz)
        return CSize(bStretch ? 32767 : longest, thickness);
    return CSize(thickness, bStretch ? 32767 : longest);
}

// Dock bars paint no borders or gripper; OnEraseBkgnd fills their background.
void CDockBar::DoPaint(CDC*) {}
