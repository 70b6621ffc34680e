/*
 * A control bar that docks in rows on a frame's dock bar, floats in a mini frame, and is resized
 * by dragging its edges. Bars in one row share the row's length. CalcDynamicLayout marks a share
 * request, and CalcFixedLayout, on the row's first visible sizing bar, spreads the room with
 * shareRowLength and then places the bars with lineUpRow. OnNcCalcSize chooses the draggable edges
 * from the bar's place in its row, and OnNcHitTest and OnNcPaint read them through edgeRectangle.
 * OnWindowPosChanging keeps m_dockSide in step with the parent and marks a bar that was just shown
 * to hold its length.
 */
#include "CSizingControlBar.h"

#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CursorApi.h"
#include "Win32.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_SETTINGCHANGE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CSizingControlBar::CSizingControlBar() = default;

// Registers a class with double clicks, the arrow cursor and a button-face background; the style
// is passed on with WS_CLIPCHILDREN added.
BOOL CSizingControlBar::createBar(LPCWSTR windowName, CWnd* parent, UINT id, DWORD style) {
    const LPCWSTR cls =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    return createBarWindow(cls, windowName, (style & ~CBRS_ALL) | WS_CLIPCHILDREN | (style & CBRS_ALL), CRect(),
                           parent, id);
}

BOOL CSizingControlBar::createBarWithSize(LPCWSTR windowName, CWnd* parent, CSize initialSize, UINT id,
                                          DWORD style) {
    // One size seeds all three states, so the bar opens at that size whether docked across, docked
    // down or floating.
    m_sizeHorz = m_sizeVert = m_sizeFloat = initialSize;
    return createBar(windowName, parent, id, style);
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// Draws nothing here. OnNcPaint calls it after the background and the edges, with the client
// rectangle in window coordinates, so a derived bar can draw its caption.
void CSizingControlBar::paintCaptionArea(CDC*, const CRect&) {}

// ---- where the bar is ----

BOOL CSizingControlBar::isDockedHorizontally() const {
    // m_dockSide is the parent's control ID, set in OnWindowPosChanging, so a floating or
    // parentless bar is neither horizontal nor vertical.
    return m_dockSide == AFX_IDW_DOCKBAR_TOP || m_dockSide == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CSizingControlBar::isDockedVertically() const {
    return m_dockSide == AFX_IDW_DOCKBAR_LEFT || m_dockSide == AFX_IDW_DOCKBAR_RIGHT;
}

BOOL CSizingControlBar::isUndocked() const {
    return !isDockedHorizontally() && !isDockedVertically();
}

// An edge drag runs along the row when the edge crosses the row: left or right on a top or bottom
// dock, and top or bottom on a left or right dock.
BOOL CSizingControlBar::dragsAlongRow() const {
    if (m_dragEdge == HTLEFT || m_dragEdge == HTRIGHT)
        return isDockedHorizontally();
    return isDockedVertically();
}

// Maps 0..3 to the hit codes in the order the hit test and the edge painting try them. Any other
// index gives 0, which edgeRectangle answers with the whole rectangle.
UINT CSizingControlBar::edgeHitCode(int index) {
    static constexpr UINT codes[] = {HTLEFT, HTTOP, HTRIGHT, HTBOTTOM};
    return index >= 0 && index < 4 ? codes[index] : 0;
}

// Sets `edge` to a strip m_edgeWidth wide along the given side, inset by one pixel when edges are
// shown, and returns FALSE when that side is off in m_barStyle. On a horizontal dock, the left and
// right strips lose m_edgeWidth at both ends; on other docks, the top and bottom strips do, so no
// strips overlap at the corners. For example, a 200×100 window with width 4 gives a left strip of
// 0,4,4,96 on a horizontal dock.
BOOL CSizingControlBar::edgeRectangle(const CRect& windowRect, UINT hitCode, CRect& edge) const {
    edge = windowRect;
    if (m_barStyle & BarShowEdges)
        edge.DeflateRect(1, 1);
    const BOOL horz = isDockedHorizontally();
    switch (hitCode) {
    case HTLEFT:
        if (!(m_barStyle & BarEdgeLeft))
            return FALSE;
        edge.right = edge.left + m_edgeWidth;
        if (horz)
            edge.DeflateRect(0, m_edgeWidth);
        break;
    case HTRIGHT:
        if (!(m_barStyle & BarEdgeRight))
            return FALSE;
        edge.left = edge.right - m_edgeWidth;
        if (horz)
            edge.DeflateRect(0, m_edgeWidth);
        break;
    case HTTOP:
        if (!(m_barStyle & BarEdgeTop))
            return FALSE;
        edge.bottom = edge.top + m_edgeWidth;
        if (!horz)
            edge.DeflateRect(m_edgeWidth, 0);
        break;
    case HTBOTTOM:
        if (!(m_barStyle & BarEdgeBottom))
            return FALSE;
        edge.top = edge.bottom - m_edgeWidth;
        if (!horz)
            edge.DeflateRect(m_edgeWidth, 0);
        break;
    default:
        break;
    }
    return TRUE;
}

// ---- the row ----

void CSizingControlBar::rowExtent(int& first, int& last, int& self) const {
    // A row is a run of non-null entries between null separators. For example, in [null, A, B,
    // null, C] bar B (index 2) gives first 1 and last 2. All three values are -1 when the bar is
    // not docked or not found.
    first = last = self = -1;
    if (!m_pDockBar)
        return;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    self = m_pDockBar->FindBar(const_cast<CSizingControlBar*>(this));
    if (self < 0)
        return;
    first = self;
    while (first > 0 && bars[first - 1])
        --first;
    last = self;
    while (last + 1 < bars.GetSize() && bars[last + 1])
        ++last;
}

// Collects the visible sizing bars of this bar's row in row order, skipping other bars and any
// entry isBarEntry rejects; self is this bar's index in the list, or -1.
void CSizingControlBar::rowSizingBars(std::vector<CSizingControlBar*>& bars, int& self) const {
    bars.clear();
    self = -1;
    int first = 0, last = 0, own = 0;
    rowExtent(first, last, own);
    if (own < 0)
        return;
    for (int i = first; i <= last; ++i) {
        void* entry = m_pDockBar->m_arrBars[i];
        if (!isBarEntry(entry) || !static_cast<CControlBar*>(entry)->IsVisible())
            continue;
        if (auto* bar = dynamic_cast<CSizingControlBar*>(static_cast<CControlBar*>(entry))) {
            if (bar == this)
                self = static_cast<int>(bars.size());
            bars.push_back(bar);
        }
    }
}

void CSizingControlBar::rowSizingBars(std::vector<CSizingControlBar*>& bars) const {
    int self = 0;
    rowSizingBars(bars, self);
}

int CSizingControlBar::length() const {
    return isDockedHorizontally() ? m_sizeHorz.cx : m_sizeVert.cy;
}

int CSizingControlBar::minLength() const {
    return isDockedHorizontally() ? m_minSizeHorz.cx : m_minSizeVert.cy;
}

void CSizingControlBar::setLength(int value) {
    if (isDockedHorizontally())
        m_sizeHorz.cx = value;
    else
        m_sizeVert.cy = value;
}

// Fits the row into `available` pixels along it. The first pass sums the least lengths and wraps
// the row when they do not fit. It also raises short sizing bars to their least length, adds their
// lengths to `actual`, finds the greatest thickness, and takes the other bars' lengths off
// `freeLength`. The difference is then spread over the sizing bars. Returns FALSE when this bar
// moved to a new row or is not in one, so the caller skips lineUpRow.
BOOL CSizingControlBar::shareRowLength(int available, BOOL horizontal) {
    int first = 0, last = 0, self = 0;
    rowExtent(first, last, self);
    if (self < 0)
        return FALSE;
    CPtrArray& entries = m_pDockBar->m_arrBars;
    // Starts at 2 because each bar's share below is reduced by 2; for example, three bars with a
    // least length of 100 need 2 + 3×98 = 296.
    int minTotal = 2;
    int actual = 0;
    int freeLength = available;
    int widest = 0;
    bool squeezed = false;
    for (int i = first; i <= last; ++i) {
        void* entry = entries[i];
        if (!isBarEntry(entry) || !static_cast<CControlBar*>(entry)->IsVisible())
            continue;
        auto* bar = static_cast<CControlBar*>(entry);
        auto* sizing = dynamic_cast<CSizingControlBar*>(bar);
        int minimum = 0;
        if (sizing) {
            minimum = sizing->minLength() - 2;
        } else {
            CRect rect;
            bar->GetWindowRect(&rect);
            minimum = (horizontal ? rect.Width() : rect.Height()) - 2;
        }
        minTotal += minimum;
        if (minTotal > available && !squeezed) {
            // What does not fit goes to a row of its own, for as long as
            // the room lacks (the dock bar joins the rows at its next
            // layout); unless that row would leave the view too little
            // room: then the row stays whole and its last bars are cut.
            if (i == self) {
                // This bar is the one that overflows: it takes its least length, and the rest of
                // the row is left untouched.
                setLength(minLength());
                return TRUE;
            }
            // When the overflowing bar comes before this one, the new row starts just after it and
            // takes this bar along, which ends this sharing. When it comes after, that bar and the
            // ones after it move, and the sharing goes on with the bars before it.
            const int at = i < self ? i + 1 : i;
            if (!breakLeavesRoom(at, horizontal)) {
                squeezed = true;
            } else {
                m_pDockBar->wrapRowBefore(at);
                if (i < self)
                    return FALSE;
                break;
            }
        }
        if (sizing) {
            // A bar kept shorter than it may be (a length stored before its
            // dialog needed more) first takes its least length: the row
            // has room for all of them.
            if (sizing->length() < sizing->minLength())
                sizing->setLength(sizing->minLength());
            // Sizing bars add their stored length less the 2-pixel overlap; the other bars have
            // already been taken off freeLength.
            actual += (horizontal ? sizing->m_sizeHorz.cx : sizing->m_sizeVert.cy) - 2;
            widest = std::max(widest, horizontal ? sizing->m_sizeHorz.cy : sizing->m_sizeVert.cx);
        } else {
            freeLength -= minimum;
        }
    }

    // Only sizing bars take part in the spreading: a positive delta is room to give out, and a
    // negative one is length to take back.
    std::vector<CSizingControlBar*> bars;
    rowSizingBars(bars);
    int delta = freeLength - actual;
    // A bar just shown holds its length for this sharing only, even when
    // nothing is to share: a hold left over would make it share the next
    // difference with the bar shown then, whose length would then depend on
    // what was shown before.
    struct ReleaseHolds {
        const std::vector<CSizingControlBar*>& bars;
        ~ReleaseHolds() {
            for (CSizingControlBar* bar : bars)
                bar->m_holdLength = FALSE;
        }
    } releaseHolds{bars};
    // A single sizing bar takes the whole difference and keeps its own thickness.
    if (bars.size() == 1) {
        if (delta != 0)
            bars.front()->setLength(bars.front()->length() + delta);
        return TRUE;
    }
    // With several bars, every one gets the thickness of the thickest.
    for (CSizingControlBar* bar : bars) {
        if (horizontal)
            bar->m_sizeHorz.cy = widest;
        else
            bar->m_sizeVert.cx = widest;
    }
    // Extra or missing length goes one pixel at a time, in turn from the
    // first bar on; a bar just shown keeps its length while others can
    // take the difference.
    while (delta != 0) {
        bool changed = false;
        bool held = false;
        // Each pass moves one pixel per eligible bar in row order; for example, a delta of 5 over
        // three free bars gives them 2, 2 and 1. Held bars are skipped, and so are bars at their
        // least length when shrinking.
        const int step = delta > 0 ? 1 : -1;
        for (CSizingControlBar* bar : bars) {
            held = held || bar->m_holdLength;
            if (bar->m_holdLength || (delta < 0 && bar->length() <= bar->minLength()))
                continue;
            bar->setLength(bar->length() + step);
            delta -= step;
            changed = true;
            if (delta == 0)
                break;
        }
        // Holds are dropped once a pass changes nothing or finishes, so a following pass can draw
        // on the bars that were held.
        if (!changed || delta == 0) {
            for (CSizingControlBar* bar : bars)
                bar->m_holdLength = FALSE;
        }
        if (!changed && !held)
            break;  // every bar is at its minimum
    }
    // A row kept whole without the room for its least lengths: the last
    // bars give up the rest, down to their caption, and show only their
    // upper part, as a column that runs out of room does.
    for (auto bar = bars.rbegin(); squeezed && delta < 0 && bar != bars.rend(); ++bar) {
        const int floor = horizontal ? (*bar)->m_minSizeHorz.cx : (*bar)->m_minSizeVert.cy;
        const int give = std::min((*bar)->length() - floor, -delta);
        if (give > 0) {
            (*bar)->setLength((*bar)->length() - give);
            delta += give;
        }
    }
    return TRUE;
}

BOOL CSizingControlBar::breakLeavesRoom(int at, BOOL horizontal) const {
    // The side's thickness with a row begun at entry `at`, as the dock bar
    // lays its rows out: each row as thick as its thickest bar, rows
    // overlapping by 2 pixels.
    const CPtrArray& entries = m_pDockBar->m_arrBars;
    int thickness = 2;
    int row = 0;
    // i runs from 1 to one past the end. At a null entry, at the end or at `at`, the row so far is
    // added less its 2-pixel overlap; for example, rows 30 and 40 thick give 2 + 28 + 38 = 68.
    for (int i = 1; i <= entries.GetSize(); ++i) {
        if (i == entries.GetSize() || !entries[i] || i == at) {
            thickness += row > 0 ? row - 2 : 0;
            row = 0;
        }
        if (i == entries.GetSize() || !isBarEntry(entries[i]) || !static_cast<CControlBar*>(entries[i])->IsVisible())
            continue;
        auto* bar = static_cast<CControlBar*>(entries[i]);
        int across = 0;
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar)) {
            across = horizontal ? std::max(sizing->m_sizeHorz.cy, sizing->m_minSizeHorz.cy)
                                : std::max(sizing->m_sizeVert.cx, sizing->m_minSizeVert.cx);
        } else {
            CRect rect;
            bar->GetWindowRect(&rect);
            across = horizontal ? rect.Height() : rect.Width();
        }
        row = std::max(row, across);
    }
    const CRect room = layoutRoom();
    // The break is allowed only if the view keeps at least kLeastViewRoom pixels across the side.
    return (horizontal ? room.Height() : room.Width()) - thickness >= kLeastViewRoom;
}

CRect CSizingControlBar::layoutRoom() const {
    // This is the dock bar's last layout rectangle, or the frame's client area while that
    // rectangle is still empty.
    CRect room = m_pDockBar ? m_pDockBar->m_rectLayout : CRect();
    if (room.IsRectEmpty())
        if (CFrameWnd* frame = GetDockingFrame())
            frame->GetClientRect(&room);
    return room;
}

// Places the row's visible bars end to end, overlapping by 2 pixels, in dock-bar coordinates.
// Sizing bars are measured by their stored size rather than their window. Only bars out of place
// are moved, and the frame's layout is redone later if any were.
void CSizingControlBar::lineUpRow() {
    int first = 0, last = 0, self = 0;
    rowExtent(first, last, self);
    if (self < 0)
        return;
    const BOOL horz = isDockedHorizontally();
    CRect dock;
    m_pDockBar->GetWindowRect(&dock);
    // For example, two horizontal bars 100 and 150 wide go to x = -2 and x = 96; vertical bars are
    // set 2 above the running position.
    int position = horz ? -2 : 0;
    bool moved = false;
    for (int i = first; i <= last; ++i) {
        void* entry = m_pDockBar->m_arrBars[i];
        if (!isBarEntry(entry) || !static_cast<CControlBar*>(entry)->IsVisible())
            continue;
        auto* bar = static_cast<CControlBar*>(entry);
        CRect rect;
        bar->GetWindowRect(&rect);
        rect.OffsetRect(-dock.left, -dock.top);
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
            rect = CRect(rect.TopLeft(), horz ? sizing->m_sizeHorz : sizing->m_sizeVert);
        const int lead = horz ? rect.left : rect.top;
        if (lead != position) {
            const CPoint to = horz ? CPoint(position, rect.top - (m_dockSide == AFX_IDW_DOCKBAR_TOP ? 2 : 0))
                                   : CPoint(rect.left, position - 2);
            bar->SetWindowPos(nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            moved = true;
        }
        position += (horz ? rect.Width() : rect.Height()) - 2;
    }
    if (moved)
        if (CFrameWnd* frame = GetDockingFrame())
            frame->DelayRecalcLayout();
}

// ---- layout ----

CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // A stretched bar asks for the full length along the dock and its stored thickness.
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeHorz.cy) : CSize(m_sizeVert.cx, 32767);
    std::vector<CSizingControlBar*> bars;
    rowSizingBars(bars);
    // Delayed shows and hides of the row take effect together, unless the
    // layout only measures.
    if (m_pDockBar && !m_pDockBar->m_bLayoutQuery && !bars.empty()) {
        AFX_SIZEPARENTPARAMS layout{};
        // The handle batches the delayed moves of the whole row; RecalcDelayShow adds each bar's
        // move to it.
        layout.hDWP = ::BeginDeferWindowPos(static_cast<int>(bars.size()));
        for (CSizingControlBar* bar : bars) {
            if (bar->m_nStateFlags & (delayHide | delayShow))
                bar->RecalcDelayShow(&layout);
        }
        if (layout.hDWP)
            ::EndDeferWindowPos(static_cast<HDWP>(layout.hDWP));
    }
    // Only the row's first visible sizing bar does the sharing, for the whole row, and only when a
    // share was requested.
    if (IsVisible() && !isUndocked() && m_rowShareRequested && !bars.empty() && bars.front() == this) {
        const CRect room = layoutRoom();
        // For example, a room 800 wide gives 802 for a horizontal row, and a room 600 high gives
        // 598 for a vertical one.
        const int available = bHorz ? room.Width() + 2 : room.Height() - 2;
        if (shareRowLength(available, bHorz))
            lineUpRow();
    }
    // The request is cleared on every call, whether or not this bar shared the row.
    m_rowShareRequested = FALSE;
    const CSize& size = bHorz ? m_sizeHorz : m_sizeVert;
    const CSize& minimum = bHorz ? m_minSizeHorz : m_minSizeVert;
    // The result is never smaller than the least size in either direction.
    return CSize(std::max(size.cx, minimum.cx), std::max(size.cy, minimum.cy));
}

CSize CSizingControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    // When docked, a length of -1 marks the row for sharing at the next CalcFixedLayout, and the
    // base class gives the size.
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
        if (nLength == -1)
            m_rowShareRequested = TRUE;
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    }
    // Asked for the last width or told to commit, the bar returns the floating size as it is.
    if (nMode & (LM_MRUWIDTH | LM_COMMIT))
        return m_sizeFloat;
    const UINT hit = m_pDockContext ? static_cast<UINT>(m_pDockContext->m_nHitTest) : 0;
    const bool corner = hit == HTTOPLEFT || hit == HTTOPRIGHT || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    // In a corner drag of a floating bar, the size follows the cursor from the mini frame's window
    // edges. For example, a bar 200 wide in a frame whose left is 100, with the cursor at 80,
    // becomes 220 wide. For left and top corners, the drag rectangle's edge stops where the bar
    // would fall below its least floating size.
    if (isUndocked() && corner) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CRect frame, bar;
        if (CWnd* parent = GetParentFrame())
            parent->GetWindowRect(&frame);
        GetWindowRect(&bar);
        CRect& drag = m_pDockContext->m_rectFrameDragHorz;
        if (hit == HTTOPLEFT || hit == HTBOTTOMLEFT) {
            m_sizeFloat.cx = bar.Width() + frame.left - cursor.x;
            drag.left = std::min<int>(cursor.x, frame.left + bar.Width() - m_minSizeFloat.cx);
        }
        if (hit == HTTOPLEFT || hit == HTTOPRIGHT) {
            m_sizeFloat.cy = bar.Height() + frame.top - cursor.y;
            drag.top = std::min<int>(cursor.y, frame.top + bar.Height() - m_minSizeFloat.cy);
        }
        if (hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
            m_sizeFloat.cx = bar.Width() + cursor.x - frame.right;
        if (hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
            m_sizeFloat.cy = bar.Height() + cursor.y - frame.bottom;
    } else if (nMode & LM_LENGTHY) {
        m_sizeFloat.cy = nLength;
    } else {
        m_sizeFloat.cx = nLength;
    }
    m_sizeFloat.cx = std::max(m_sizeFloat.cx, m_minSizeFloat.cx);
    m_sizeFloat.cy = std::max(m_sizeFloat.cy, m_minSizeFloat.cy);
    return m_sizeFloat;
}

// Shrinks the window rectangle to the client area. It takes 3 pixels at the sides and bottom and 5
// at the top, 2 more at the sides and bottom when docked, and m_edgeWidth at each enabled edge
// when edges are shown. It also enables the edge opposite the dock side, such as the bottom edge
// on a top dock.
void CSizingControlBar::layoutClientArea(LPRECT rect, UINT dockSide) {
    CRect& r = *static_cast<CRect*>(rect);
    r.DeflateRect(3, 5, 3, 3);
    if (dockSide != AFX_IDW_DOCKBAR_FLOAT)
        r.DeflateRect(2, 0, 2, 2);
    switch (dockSide) {
    case AFX_IDW_DOCKBAR_TOP:
        m_barStyle |= BarEdgeBottom;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        m_barStyle |= BarEdgeRight;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        m_barStyle |= BarEdgeLeft;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        m_barStyle |= BarEdgeTop;
        break;
    default:
        break;
    }
    if (m_barStyle & BarShowEdges) {
        r.DeflateRect((m_barStyle & BarEdgeLeft) ? m_edgeWidth : 0, (m_barStyle & BarEdgeTop) ? m_edgeWidth : 0,
                      (m_barStyle & BarEdgeRight) ? m_edgeWidth : 0,
                      (m_barStyle & BarEdgeBottom) ? m_edgeWidth : 0);
    }
}

// ---- messages ----

int CSizingControlBar::OnCreate(LPCREATESTRUCT cs) {
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    ::SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &m_liveDrag, 0);
    return 0;
}

void CSizingControlBar::OnSettingChange(UINT flags, LPCWSTR section) {
    CControlBar::OnSettingChange(flags, section);
    ::SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &m_liveDrag, 0);
}

// The client area belongs to the child; the paint DC only validates it.
void CSizingControlBar::OnPaint() {
    CPaintDC dc(this);
}

void CSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    if (!params)
        return;
    // This is done once: after the style is removed, the test no longer matches.
    if (isUndocked()) {
        if (CFrameWnd* frame = GetParentFrame(); frame && dynamic_cast<CMiniDockFrameWnd*>(frame) &&
                                                 (frame->GetStyle() & MFS_4THICKFRAME)) {
            frame->ModifyStyle(MFS_4THICKFRAME, 0);
            if (CWnd* parent = GetParent())
                parent->ModifyStyle(0, WS_CLIPCHILDREN);
        }
    }
    // Edges are rebuilt on every calculation. A bar gets a leading edge when a sizing bar comes
    // before it in the row and a trailing edge when one follows; layoutClientArea then adds the
    // edge opposite the dock side.
    m_barStyle &= ~BarEdgeAll;
    if (!isUndocked() && m_pDockBar) {
        std::vector<CSizingControlBar*> bars;
        int self = -1;
        rowSizingBars(bars, self);
        const BOOL horz = isDockedHorizontally();
        if (self > 0)
            m_barStyle |= horz ? BarEdgeLeft : BarEdgeTop;
        if (self >= 0 && self + 1 < static_cast<int>(bars.size()))
            m_barStyle |= horz ? BarEdgeRight : BarEdgeBottom;
    }
    // The first rectangle is where the window goes; it becomes the client.
    layoutClientArea(&params->rgrc[0], m_dockSide);
}

LRESULT CSizingControlBar::OnNcHitTest(CPoint point) {
    // A floating bar reports no edges.
    if (isUndocked())
        return HTCLIENT;
    CRect window;
    GetWindowRect(&window);
    // The first enabled edge strip that contains the point wins, tried in the order left, top,
    // right, bottom.
    for (int i = 0; i < 4; ++i) {
        const UINT hit = edgeHitCode(i);
        CRect edge;
        if (edgeRectangle(window, hit, edge) && edge.PtInRect(point))
            return hit;
    }
    return HTCLIENT;
}

void CSizingControlBar::OnNcPaint() {
    // Paints the frame into a memory bitmap in window coordinates: the borders, a button-face
    // fill, the enabled edges as 3D rectangles, and then the derived caption.
    CWindowDC windowDc(this);
    CRect client, window;
    GetClientRect(&client);
    ClientToScreen(&client);
    GetWindowRect(&window);
    // The client rectangle in window coordinates, so the copy can leave it out.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);

    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&windowDc, window.Width(), window.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);

    CRect inside = window;
    DrawBorders(&memory, inside);
    memory.FillSolidRect(&inside, ::GetSysColor(COLOR_BTNFACE));
    if (m_barStyle & BarShowEdges) {
        for (int i = 0; i < 4; ++i) {
            CRect edge;
            if (edgeRectangle(window, edgeHitCode(i), edge))
                memory.Draw3dRect(&edge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        }
    }
    paintCaptionArea(&memory, client);

    // Only the non-client part is copied: the client area is the bar's.
    windowDc.IntersectClipRect(&window);
    windowDc.ExcludeClipRect(&client);
    windowDc.BitBlt(0, 0, window.Width(), window.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

void CSizingControlBar::OnWindowPosChanging(WINDOWPOS* pos) {
    if (!pos)
        return;
    // Every move recalculates the non-client area, and with it the edges.
    pos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(pos);
    const HWND parent = ::GetParent(m_hWnd);
    // The parent's control ID is stored as the dock side; any ID other than the four dock-bar IDs
    // counts as undocked.
    m_dockSide = parent ? static_cast<UINT>(::GetDlgCtrlID(parent)) : 0;
    // A docked bar being shown holds its length through the next row sharing, so the other bars
    // make room for it.
    if (!isUndocked() && (pos->flags & SWP_SHOWWINDOW))
        m_holdLength = TRUE;
}

void CSizingControlBar::OnSize(UINT, int cx, int cy) {
    // The first child follows the client size only with BarFillChild.
    if (!(m_barStyle & BarFillChild))
        return;
    if (const HWND child = ::GetWindow(m_hWnd, GW_CHILD))
        ::MoveWindow(child, 0, 0, cx, cy, TRUE);
}

void CSizingControlBar::OnNcLButtonDown(UINT hitTest, CPoint point) {
    // Every other non-client press is taken here: the hit test only gives
    // the edges (and a derived bar's close button, which acts on release).
    if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT && !m_dragging && !isUndocked())
        startEdgeDrag(hitTest, point);
}

void CSizingControlBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        // Drag positions are taken in screen coordinates.
        ClientToScreen(&point);
        dragEdgeTo(point);
    }
    CControlBar::OnMouseMove(flags, point);
}

void CSizingControlBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging)
        stopEdgeDrag();
    CControlBar::OnLButtonUp(flags, point);
}

void CSizingControlBar::OnRButtonDown(UINT flags, CPoint point) {
    // The drag ends where it is; it is not undone.
    if (m_dragging)
        stopEdgeDrag();
    CControlBar::OnRButtonDown(flags, point);
}

void CSizingControlBar::OnCaptureChanged(CWnd* wnd) {
    // Losing the capture to another window, or to none, ends the drag; a capture change to this
    // bar does not.
    if (m_dragging && (!wnd || wnd->m_hWnd != m_hWnd))
        stopEdgeDrag();
    CControlBar::OnCaptureChanged(wnd);
}

void CSizingControlBar::OnLButtonDown(UINT flags, CPoint point) {
    CControlBar::OnLButtonDown(flags, point);
}

void CSizingControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
    CControlBar::OnLButtonDblClk(flags, point);
}

void CSizingControlBar::OnNcMouseMove(UINT hitTest, CPoint point) {
    CControlBar::OnNcMouseMove(hitTest, point);
}

void CSizingControlBar::OnClose() {
    // A bar is hidden through its frame, never closed.
}

LRESULT CSizingControlBar::OnSetText(WPARAM, LPARAM) {
    // After the default handler sets the text, a floating bar copies it to its dock bar and asks
    // the mini frame to lay out again.
    const LRESULT result = Default();
    if (isUndocked() && m_pDockBar) {
        if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(GetParentFrame())) {
            CString text;
            GetWindowText(text);
            m_pDockBar->SetWindowText(text);
            mini->DelayRecalcLayout();
        }
    }
    return result;
}
