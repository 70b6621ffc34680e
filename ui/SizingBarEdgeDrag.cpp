// The sizing bar's edge drag (length between the bars of a row, or the
// thickness of the row) and its sizes in the profile.

#include "BarProfile.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CSizingControlBar.h"
#include "PaintApi.h"
#include "Win32.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool alongX(UINT edge) {
    return edge == HTLEFT || edge == HTRIGHT;
}

} // namespace

// Begins a drag of the edge hitCode. point must be in screen coordinates, since the offset is
// measured against the window rectangle. It fixes the range that dragEdgeTo clamps the pointer
// into, and draws the first XOR line that stopEdgeDrag erases.
void CSizingControlBar::startEdgeDrag(UINT hitCode, CPoint point) {
    SetCapture();
    // No late repaint may disturb the XOR line.
    if (!m_liveDrag)
        RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_dragEdge = hitCode;
    m_dragging = TRUE;

    m_dragLastPos = alongX(hitCode) ? point.x : point.y;
    CRect window, edge;
    GetWindowRect(&window);
    edgeRectangle(window, hitCode, edge);
    // The pointer's distance from the edge's centre, so that the line is drawn on the edge and not
    // under the pointer.
    m_dragEdgeOffset = m_dragLastPos - (alongX(hitCode) ? edge.CenterPoint().x : edge.CenterPoint().y);
    m_dragMin = m_dragMax = m_dragLastPos;

    std::vector<CSizingControlBar*> bars;
    int self = 0;
    rowSizingBars(bars, self);
    if (dragsAlongRow()) {
        // The bars on each side may give up what they have above their
        // minimum.
        const int split = self + ((hitCode == HTRIGHT || hitCode == HTBOTTOM) ? 1 : 0);
        for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
            const int slack = std::max(0, bars[i]->length() - bars[i]->minLength());
            if (i < split)
                m_dragMin -= slack;
            else
                m_dragMax += slack;
        }
    } else {
        // Thickness drag: the row can shrink only to the largest minimum thickness of its bars,
        // and can grow only into the frame's free pane area.
        const BOOL horz = isDockedHorizontally();
        int least = horz ? m_minSizeHorz.cy : m_minSizeVert.cx;
        for (const CSizingControlBar* bar : bars)
            least = std::max(least, horz ? bar->m_minSizeHorz.cy : bar->m_minSizeVert.cx);
        const int slack = std::max(0, (horz ? m_sizeHorz.cy : m_sizeVert.cx) - least);
        CRect free;
        if (CFrameWnd* frame = GetDockingFrame())
            frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free, nullptr, TRUE);
        const int room = std::max(0, (horz ? free.Height() : free.Width()) - 2);
        // Moving a top or left edge toward smaller coordinates thickens the bar, so that direction
        // is bounded by the free room; the other direction thins the bar and is bounded by the
        // slack.
        if (hitCode == HTTOP || hitCode == HTLEFT) {
            m_dragMin -= room;
            m_dragMax += slack;
        } else {
            m_dragMin -= slack;
            m_dragMax += room;
        }
    }
    toggleDragLine();
}

void CSizingControlBar::dragEdgeTo(CPoint& point) {
    const int pos = std::clamp(alongX(m_dragEdge) ? static_cast<int>(point.x) : static_cast<int>(point.y),
                               m_dragMin, m_dragMax);
    const int delta = pos - m_dragLastPos;
    if (delta == 0)
        return;
    toggleDragLine();
    m_dragLastPos = pos;

    CSize size = dockedSize();
    // A positive delta on a left or top edge makes the bar smaller; the default case takes the
    // bottom edge.
    switch (m_dragEdge) {
    case HTLEFT:
        size.cx -= delta;
        break;
    case HTRIGHT:
        size.cx += delta;
        break;
    case HTTOP:
        size.cy -= delta;
        break;
    default:
        size.cy += delta;
        break;
    }
    std::vector<CSizingControlBar*> bars;
    int self = 0;
    rowSizingBars(bars, self);
    const BOOL horz = isDockedHorizontally();
    // Every bar of the row takes the new thickness, so the row keeps one height when horizontal or
    // one width when vertical.
    if (!dragsAlongRow()) {
        for (CSizingControlBar* bar : bars) {
            if (horz)
                bar->m_sizeHorz.cy = size.cy;
            else
                bar->m_sizeVert.cx = size.cx;
        }
    } else if (self >= 0) {
        // The bar on the side the edge moves away from grows; those on the
        // other side give way in turn, nearest first.
        int grower = self;
        // Example: lengths 100, 80 and 60, minimums 20, self 1, right edge, delta 30. before stays
        // false, bar 1 grows to 110, and bar 2 gives 30 and drops to 30. A left edge moved by +30
        // instead makes bar 0 the grower, and the givers then start at self.
        bool before = m_dragEdge == HTTOP || m_dragEdge == HTLEFT;
        if (before && delta > 0)
            --grower;
        if (!before && delta < 0)
            ++grower;
        if (grower != self)
            before = !before;
        const int count = static_cast<int>(bars.size());
        // A grower outside the row, at the outer edge of its first or last bar, changes nothing.
        if (grower >= 0 && grower < count) {
            int d = std::abs(delta);
            bars[static_cast<std::size_t>(grower)]->setLength(bars[static_cast<std::size_t>(grower)]->length() + d);
            for (int i = before ? grower - 1 : grower + 1; d > 0 && i >= 0 && i < count; i += before ? -1 : 1) {
                CSizingControlBar* bar = bars[static_cast<std::size_t>(i)];
                const int give = std::min(d, std::max(0, bar->length() - bar->minLength()));
                bar->setLength(bar->length() - give);
                d -= give;
            }
        }
    }
    toggleDragLine();
    // A live drag draws no line; instead the new sizes show at once through a delayed relayout.
    if (m_liveDrag)
        if (CFrameWnd* frame = GetDockingFrame())
            frame->DelayRecalcLayout();
}

void CSizingControlBar::stopEdgeDrag() {
    toggleDragLine();
    // Cleared first: the WM_CAPTURECHANGED of the release finds no drag.
    m_dragging = FALSE;
    ReleaseCapture();
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

// Draws or erases the drag line by inverting it with the halftone brush. Two calls at the same
// position cancel each other, which is why the start, each move and the stop pair them.
void CSizingControlBar::toggleDragLine() {
    CFrameWnd* frame = GetDockingFrame();
    if (m_liveDrag || !frame)
        return;
    CRect window, line;
    GetWindowRect(&window);
    edgeRectangle(window, m_dragEdge, line);
    // A thickness drag line spans the whole dock bar, less a pixel at each end, since every bar of
    // the row moves with it.
    if (!dragsAlongRow() && m_pDockBar) {
        CRect dock;
        m_pDockBar->GetWindowRect(&dock);
        if (isDockedHorizontally()) {
            line.left = dock.left + 1;
            line.right = dock.right - 1;
        } else {
            line.top = dock.top + 1;
            line.bottom = dock.bottom - 1;
        }
    }
    const int target = m_dragLastPos - m_dragEdgeOffset;
    if (alongX(m_dragEdge))
        line.OffsetRect(target - line.CenterPoint().x, 0);
    else
        line.OffsetRect(0, target - line.CenterPoint().y);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    // The DC covers the frame's whole window, so the screen rectangle is made relative to the
    // frame's top-left corner.
    line.OffsetRect(-frameRect.left, -frameRect.top);

    const HDC hdc = ::GetDCEx(frame->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!hdc)
        return;
    CDC* dc = CDC::FromHandle(hdc);
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    dc->PatBlt(line.left, line.top, line.Width(), line.Height(), PATINVERT);
    dc->SelectObject(old);
    ::ReleaseDC(frame->m_hWnd, hdc);
}

// ---- profile ----

namespace {

// Width and height pairs for the horizontal, vertical and floating sizes, in that order;
// restoreSizes reads entries 2i and 2i+1 for size i.
constexpr const wchar_t* kSizeEntries[6] = {L"sizeHorzCX", L"sizeHorzCY", L"sizeVertCX",
                                            L"sizeVertCY", L"sizeFloatCX", L"sizeFloatCY"};

} // namespace

CString CSizingControlBar::sectionName(LPCWSTR profileName, UINT id) {
    CString name;
    // Example: profile "Bars" and id 59421 give "Bars-SCBar-59421"; a null profile gives
    // "-SCBar-59421".
    name.Format(L"%s-SCBar-%d", profileName ? profileName : L"", static_cast<int>(id));
    // The section name has room for 255 characters.
    return name.GetLength() > 255 ? name.Left(255) : name;
}

void CSizingControlBar::restoreSizes(LPCWSTR profileName) {
    const platform::BarProfileSection section(std::wstring(sectionName(profileName, GetDlgCtrlID()).GetString()),
                                              false);
    if (!section.exists())
        return;
    // A damaged section cannot make a size that overflows a row: every value
    // lies between the minimum and the size of the screen.
    const int screenCx = std::max(1, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int screenCy = std::max(1, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    CSize* sizes[3] = {&m_sizeHorz, &m_sizeVert, &m_sizeFloat};
    const CSize* minimums[3] = {&m_minSizeHorz, &m_minSizeVert, &m_minSizeFloat};
    for (int i = 0; i < 3; ++i) {
        CSize& size = *sizes[i];
        const CSize& minimum = *minimums[i];
        // A missing entry keeps the current value. The upper bound is at least the minimum, so the
        // clamp range is never inverted. With minimum 50 and screen 1920, a stored 5000 becomes
        // 1920 and a stored -3 becomes 50.
        size.cx = std::clamp(section.readInt(kSizeEntries[2 * i], size.cx), static_cast<int>(minimum.cx),
                             std::max<int>(minimum.cx, screenCx));
        size.cy = std::clamp(section.readInt(kSizeEntries[2 * i + 1], size.cy), static_cast<int>(minimum.cy),
                             std::max<int>(minimum.cy, screenCy));
    }
}

void CSizingControlBar::storeSizes(LPCWSTR profileName) {
    platform::BarProfileSection section(std::wstring(sectionName(profileName, GetDlgCtrlID()).GetString()), true);
    const int values[6] = {m_sizeHorz.cx, m_sizeHorz.cy, m_sizeVert.cx, m_sizeVert.cy, m_sizeFloat.cx, m_sizeFloat.cy};
    for (int i = 0; i < 6; ++i)
        section.writeInt(kSizeEntries[i], values[i]);
}

void CSizingControlBar::restoreAllSizes(CFrameWnd* frame, LPCWSTR profileName) {
    if (!frame)
        return;
    // Only CSizingControlBar objects have sizes in the profile; other control bars are skipped.
    for (CControlBar* bar : frame->m_listControlBars)
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
            sizing->restoreSizes(profileName);
}

void CSizingControlBar::storeAllSizes(CFrameWnd* frame, LPCWSTR profileName) {
    if (!frame)
        return;
    for (CControlBar* bar : frame->m_listControlBars)
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
            sizing->storeSizes(profileName);
}
