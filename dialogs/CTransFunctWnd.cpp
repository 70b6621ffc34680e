/*
 * Lets the user edit one curve of a transfer function with the mouse. m_markers holds the active
 * curve's knots as client pixels, and each insert, move and remove changes the knot and its marker
 * at the same index. The mouse handlers step through the idle, pressed, doubleClicked and menuOpen
 * states: a press selects or inserts a marker, a drag moves it, and a release ends the drag and
 * notifies the parent. Painting copies a cached bitmap of the background, histogram and inactive
 * curves, then draws the active curve, the markers and the focus frame. Any change that alters the
 * cached layers calls refresh, which drops the cache so the next paint rebuilds it. File-scope
 * statics hold the drag clock, the last notification tick and the last released marker, shared by
 * every instance.
 */
#include "CTransFunctWnd.h"

#include "CDC.h"
#include "CMemDC.h"
#include "CMenu.h"
#include "ColorDialog.h"
#include "CursorApi.h"
#include "DialogHelpers.h"
#include "InputApi.h"
#include "StringConversion.h"
#include "Time.h"
#include "TransFunctEditorHost.h"
#include "TransFunctMessages.h"
#include "TransferFunction.h"
#include "VolChannel.h"
#include "Win32.h"

#include <algorithm>
#include <cmath>

namespace {

// Menu resource loaded by buildContextMenu; its first submenu is the popup that opens.
constexpr UINT kContextMenuId = 108;
// A released interior marker this far outside the window is removed.
constexpr int kRemoveDistance = 10 * CTransFunctWnd::tolerance;
// Outline thickness of an unselected marker; with tolerance 5 the square is 11 pixels wide,
// leaving a 7-pixel hollow inside.
constexpr int kMarkerPenWidth = 2;

// The drag state shared by the one editor of the program.
int s_lastReleased = -1;
// Tick of the last notification sent during a drag, compared in OnMouseMove by unsigned
// subtraction so a tick-count wrap still works.
DWORD s_lastNotifyTick = 0;
// Clock for the drag throttle; setTickSource swaps it and restores GetTickCount when given null.
CTransFunctWnd::TickSource s_tickSource = &GetTickCount;

// Fractional client coordinates handed to roundToPoint by transFunctToClient.
struct FloatPoint {
    float x;
    float y;
};

// Removes the item with the id and the separator after it.
void removeWithSeparator(CMenu& menu, UINT id)
{
    // The count is read again on each pass because removing items shrinks the menu.
    for (UINT pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (menu.GetMenuItemID(static_cast<int>(pos)) != id)
            continue;
        menu.RemoveMenu(pos, MF_BYPOSITION);
        // After the removal the next item slides into pos; it is removed only when its ID is 0,
        // the ID separators carry.
        if (pos < menu.GetMenuItemCount() && menu.GetMenuItemID(static_cast<int>(pos)) == 0)
            menu.RemoveMenu(pos, MF_BYPOSITION);
        return;
    }
}

float clamp01(float v)
{
    // NaN is mapped to 0 because std::clamp compares false against NaN and would return it
    // unchanged.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

} // namespace

BEGIN_MESSAGE_MAP(CTransFunctWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTransFunctWnd::CTransFunctWnd()
    : m_curveColors{{TransferFunction::R, RGB(255, 0, 0)},       {TransferFunction::G, RGB(0, 255, 0)},
                    {TransferFunction::B, RGB(0, 0, 255)},       {TransferFunction::RGB, RGB(255, 255, 0)},
                    {TransferFunction::L, RGB(255, 255, 255)},   {TransferFunction::Opacity, RGB(255, 0, 255)}},
      m_histogramColor(RGB(100, 100, 100)),
      m_backgroundColor(RGB(0, 0, 0))
{
    m_markers.reserve(32);
}

CTransFunctWnd::~CTransFunctWnd() = default;

void CTransFunctWnd::setTickSource(TickSource source)
{
    // A null source restores the system tick count.
    s_tickSource = source ? source : &GetTickCount;
}

void CTransFunctWnd::resetDragState()
{
    s_lastReleased = -1;
    // With the tick at 0, the first drag move notifies once the clock reads more than
    // notifyInterval.
    s_lastNotifyTick = 0;
}

// Scans the markers from left to right and expects them sorted by x. A marker whose right
// neighbour lies at or left of the point is skipped; otherwise the point either hits the marker
// within tolerance in x or falls strictly between its tolerance zone and the next one's. With
// markers at x 10 and 40: point 12 hits marker 0, point 25 lies between 0 and 1, and point 3 hits
// nothing (index 2).
CTransFunctWnd::Hit CTransFunctWnd::hitTest(const std::vector<CPoint>& markers, CPoint point)
{
    Hit hit;
    const std::size_t n = markers.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int x = markers[i].x;
        const int next = i + 1 < n ? markers[i + 1].x : x + 1;
        if (point.x >= next)
            continue;
        if (point.x >= x - tolerance && point.x <= x + tolerance) {
            hit.index = i;
            hit.yHit = point.y >= markers[i].y - tolerance && point.y <= markers[i].y + tolerance;
            return hit;
        }
        if (point.x > x + tolerance && point.x < next - tolerance) {
            hit.index = i;
            hit.between = true;
            return hit;
        }
    }
    // index == n with both flags false means no hit.
    hit.index = n;
    return hit;
}

CSize CTransFunctWnd::clientSize() const
{
    CRect client(0, 0, 0, 0);
    // Before the window exists the size is 0×0.
    if (::IsWindow(m_hWnd))
        GetClientRect(&client);
    return client.Size();
}

// Maps m_lo..m_hi onto columns 0..cx-1 and y 0..1 onto rows cy-1..0, so y grows upward. For a
// 201×101 client with range 0..1, (0.5, 0.25) gives sx 200 and h1 100, which yields (100, 75).
CPoint CTransFunctWnd::transFunctToClient(float x, float y) const
{
    const CSize size = clientSize();
    const float sx = static_cast<float>(size.cx - 1) / (m_hi - m_lo);
    const float h1 = static_cast<float>(size.cy - 1);
    return roundToPoint(FloatPoint{(x - m_lo) * sx, h1 - y * h1});
}

// Inverse of transFunctToClient: (100, 75) in a 201×101 client maps back to (0.5, 0.25). A client
// one pixel or less wide or high yields m_lo or 0 for that axis instead of dividing by zero.
std::pair<float, float> CTransFunctWnd::clientToTransFunct(CPoint point) const
{
    const CSize size = clientSize();
    const float sx = static_cast<float>(size.cx - 1) / (m_hi - m_lo);
    const float h1 = static_cast<float>(size.cy - 1);
    const float x = sx > 0.0f ? m_lo + static_cast<float>(point.x) / sx : m_lo;
    const float y = h1 > 0.0f ? 1.0f - static_cast<float>(point.y) / h1 : 0.0f;
    return {x, y};
}

// Empty when no function is set or the curve type does not exist; otherwise one point per knot, in
// knot order.
std::vector<CPoint> CTransFunctWnd::getMarkerPoints(int type) const
{
    std::vector<CPoint> points;
    const TransFunctTransform* curve = m_transFunct ? m_transFunct->getTransform(type) : nullptr;
    if (!curve)
        return points;
    for (const auto& [x, y] : curve->getKnots())
        points.push_back(transFunctToClient(x, y));
    return points;
}

void CTransFunctWnd::updateMarkers()
{
    // Must run after knots change other than through insertMarker, moveMarker or removeMarker, and
    // after any range or size change.
    m_markers = getMarkerPoints(m_activeType);
}

void CTransFunctWnd::dropCache()
{
    // With the bitmap gone, hasCachedBackground is false and the next OnPaint rebuilds it.
    m_background.DeleteObject();
}

void CTransFunctWnd::repaint()
{
    // No erase is requested; OnPaint covers the whole client and OnEraseBkgnd does nothing.
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CTransFunctWnd::refresh()
{
    dropCache();
    repaint();
}

void CTransFunctWnd::setVolChannel(VolChannel& channel, int type)
{
    setTransFunct(&channel.getTransFunct(), channel.getHistogram(), type);
}

void CTransFunctWnd::setTransFunct(TransferFunction* transFunct, const std::vector<std::uint64_t>& histogram, int type)
{
    // The function is stored first so that setActiveTransform rebuilds the markers from the new
    // curves.
    m_transFunct = transFunct;
    m_selected = -1;
    setHistogram(histogram);
    setActiveTransform(type);
}

void CTransFunctWnd::clear()
{
    m_transFunct = nullptr;
    m_boxes.clear();
    m_hasHistogram = false;
    m_markers.clear();
    m_selected = -1;
    // The visible range goes back to 0..1.
    m_lo = 0.0f;
    m_hi = 1.0f;
    refresh();
}

void CTransFunctWnd::setActiveTransform(int type)
{
    m_activeType = type;
    m_selected = -1;
    updateMarkers();
    refresh();
}

void CTransFunctWnd::setRange(float lo, float hi)
{
    m_lo = lo;
    m_hi = hi;
    // Without a function the range is only stored; nothing is rebuilt or repainted.
    if (!m_transFunct)
        return;
    updateMarkers();
    refresh();
}

void CTransFunctWnd::updateLayout()
{
    if (m_transFunct)
        updateMarkers();
    refresh();
}

// Bin j gets a box centred at j/(n-1) on the 0..1 axis, with linear height count/max and log
// height log(count)/log(max). For counts {1, 10, 100}: lefts are -0.25, 0.25 and 0.75, linear
// heights 0.01, 0.1 and 1, log heights 0, 0.5 and 1. m_hasHistogram becomes true even when no
// boxes result, which enables the log menu item.
void CTransFunctWnd::setHistogram(const std::vector<std::uint64_t>& counts)
{
    m_boxes.clear();
    m_hasHistogram = true;
    const std::size_t n = counts.size();
    const std::uint64_t m = n ? *std::max_element(counts.begin(), counts.end()) : 0;
    // m > 1 keeps log(m) nonzero as a divisor, and n > 1 keeps n - 1 nonzero.
    if (m > 1 && n > 1) {
        const double logM = std::log(static_cast<double>(m));
        const float width = 1.0f / static_cast<float>(n - 1) + 0.000001f;
        m_boxes.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            const double c = static_cast<double>(counts[j]);
            const float left = (static_cast<float>(j) - 0.5f) / static_cast<float>(n - 1);
            // Counts of 0 or 1 get log height 0, avoiding log(0) and matching log(1) = 0.
            const float logHeight = counts[j] > 1 ? static_cast<float>(std::log(c) / logM) : 0.0f;
            m_boxes.push_back({left, width, static_cast<float>(c / static_cast<double>(m)), logHeight});
        }
    }
    refresh();
}

void CTransFunctWnd::notifyChanged()
{
    if (m_transFunct && ::IsWindow(m_hWnd))
        ::SendMessageW(::GetParent(m_hWnd), UWM_TRANS_FUNCT_CHANGED, 0, 0);
}

bool CTransFunctWnd::insertMarker(std::size_t i, CPoint point)
{
    const auto [x, y] = clientToTransFunct(point);
    // The knot goes in at index i while the marker goes in at i + 1, the gap between markers i and
    // i + 1 reported by hitTest. A nonzero result leaves both lists unchanged.
    if (m_transFunct->getTransform(m_activeType)->insertKnot(static_cast<std::uint32_t>(i), {x, y}) != 0)
        return false;
    m_markers.insert(m_markers.begin() + static_cast<std::ptrdiff_t>(i) + 1, point);
    notifyChanged();
    return true;
}

// End knots keep their x and move only in y. The values are clamped to 0..1 and the marker is
// recomputed from them, so a drag above the window (y 1.2) puts the marker on row 0, where the
// knot is drawn.
void CTransFunctWnd::moveMarker(std::size_t i, CPoint point, bool notify)
{
    TransFunctTransform* curve = m_transFunct->getTransform(m_activeType);
    const std::vector<TransFunctTransform::Knot> knots = curve->getKnots();
    auto [x, y] = clientToTransFunct(point);
    if (i == 0 || i + 1 == knots.size())
        x = knots[i].first;
    x = clamp01(x);
    y = clamp01(y);
    curve->setKnot(static_cast<std::uint32_t>(i), {x, y});
    m_markers[i] = transFunctToClient(x, y);
    if (notify)
        notifyChanged();
}

void CTransFunctWnd::removeMarker(std::size_t i)
{
    // The bound is checked against m_markers only; the knot with the same index is removed next.
    if (i >= m_markers.size())
        return;
    m_markers.erase(m_markers.begin() + static_cast<std::ptrdiff_t>(i));
    m_transFunct->getTransform(m_activeType)->removeKnot(static_cast<std::uint32_t>(i));
    notifyChanged();
}

void CTransFunctWnd::setCursorFor(int state)
{
    // Arrow while a menu is open or a selected marker is being dragged, cross otherwise.
    const bool arrow = state == menuOpen || (state == pressed && m_selected >= 0);
    ::SetCursor(::LoadCursorW(nullptr, arrow ? IDC_ARROW : IDC_CROSS));
}

void CTransFunctWnd::OnLButtonDown(UINT, CPoint point)
{
    // The keys follow the mouse here, so that Shift+F10 or the menu key
    // then opens this window's menu at the marker just chosen.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    // The press that ends a menu left in menuOpen only resets the state and is dropped.
    if (m_mouseState == menuOpen) {
        m_mouseState = idle;
        return;
    }
    // A press during pressed or doubleClicked is ignored.
    if (m_mouseState != idle)
        return;
    m_selected = -1;
    m_yHit = false;
    const CSize size = clientSize();
    if (m_transFunct && point.x >= 0 && point.y >= 0 && point.x < size.cx && point.y < size.cy) {
        const Hit hit = hitTest(m_markers, point);
        m_yHit = hit.yHit;
        // A hit in x alone is enough: the marker jumps to the press point and the parent is
        // notified at once. yHit is kept for a double click.
        if (hit.onMarker(m_markers.size())) {
            m_selected = static_cast<int>(hit.index);
            moveMarker(hit.index, point, true);
            m_dragRunning = true;
            if (m_host)
                m_host->curveDragStarted();
        } else if (hit.between && insertMarker(hit.index, point)) {
            m_selected = static_cast<int>(hit.index) + 1;
        }
    }
    // The state becomes pressed even with nothing selected, so moves do nothing until the release
    // returns to idle.
    m_mouseState = pressed;
    if (m_selected >= 0) {
        setCursorFor(pressed);
        // Capture keeps moves and the release arriving outside the window, which the drag-off
        // removal needs.
        SetCapture();
        repaint();
    }
}

void CTransFunctWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_mouseState != pressed || m_selected < 0 || !m_transFunct)
        return;
    const std::size_t i = static_cast<std::size_t>(m_selected);
    const std::size_t n = m_markers.size();
    const CSize size = clientSize();
    CPoint target = point;
    // End markers keep their column. Interior markers stay at least d pixels inside their
    // neighbours, so knot order holds. d is about 0.1% of the visible range in pixels, at least 1:
    // a width of 500 over 0..1 gives 1, over 0..0.1 gives 5.
    if (i == 0 || i + 1 == n) {
        target.x = m_markers[i].x;
    } else {
        const int d = std::max(1, static_cast<int>(static_cast<float>(size.cx) * 0.001f / (m_hi - m_lo) + 0.5f));
        target.x = std::max(m_markers[i - 1].x + d, std::min(m_markers[i + 1].x - d, target.x));
    }
    target.y = std::clamp(target.y, 0, std::max(0, static_cast<int>(size.cy) - 1));
    const DWORD now = s_tickSource();
    // The subtraction is done in DWORD so a tick wrap still gives the elapsed time; a notification
    // is sent when more than notifyInterval has passed.
    const bool notify = static_cast<DWORD>(now - s_lastNotifyTick) > notifyInterval;
    if (notify)
        s_lastNotifyTick = now;
    moveMarker(i, target, notify);
    repaint();
}

void CTransFunctWnd::OnLButtonUp(UINT, CPoint point)
{
    if (m_mouseState == doubleClicked && m_transFunct) {
        const int n = static_cast<int>(m_markers.size());
        // Windows sends down, up, double-click, up: m_yHit comes from the first press, and
        // s_lastReleased is the marker its release recorded. Only an interior marker is removed.
        if (m_yHit && s_lastReleased > 0 && s_lastReleased < n - 1) {
            removeMarker(static_cast<std::size_t>(s_lastReleased));
            s_lastReleased = -1;
            repaint();
        }
    } else if (m_mouseState == pressed) {
        const CSize size = clientSize();
        const int n = static_cast<int>(m_markers.size());
        // Outside by more than kRemoveDistance, 50 pixels, on any side.
        const bool outside = point.x < -kRemoveDistance || point.x > size.cx - 1 + kRemoveDistance ||
                             point.y < -kRemoveDistance || point.y > size.cy - 1 + kRemoveDistance;
        // End markers are never removed by dragging.
        if (m_selected > 0 && m_selected < n - 1 && outside)
            removeMarker(static_cast<std::size_t>(m_selected));
        // Recorded even when it is -1, so a later double click on nothing removes nothing.
        s_lastReleased = m_selected;
        m_selected = -1;
        if (GetCapture() == this)
            ::ReleaseCapture();
        if (m_dragRunning && m_host)
            m_host->curveDragEnded();
        m_dragRunning = false;
        repaint();
        // Sent at every release, so the final position reaches the parent even when the drag
        // throttle skipped it.
        notifyChanged();
    }
    // Every path returns to idle.
    m_mouseState = idle;
    setCursorFor(idle);
}

void CTransFunctWnd::OnLButtonDblClk(UINT, CPoint)
{
    // This message replaces the second press; OnLButtonUp acts on the state.
    m_mouseState = doubleClicked;
}

BOOL CTransFunctWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (hitTest != HTCLIENT)
        return CWnd::OnSetCursor(wnd, hitTest, message);
    // While doubleClicked the cursor is left as it is.
    if (m_mouseState != doubleClicked)
        setCursorFor(m_mouseState);
    return TRUE;
}

// The remove item is dropped unless the point hits a marker in both x and y, and it is greyed for
// the two end markers. The RGB-from-colour item exists only in RGBA mode, and m_menuPoint is then
// stored for it, snapped to the marker when one is hit.
bool CTransFunctWnd::buildContextMenu(CPoint point, CMenu& menu)
{
    if (!m_transFunct || !menu.LoadMenu(kContextMenuId))
        return false;
    CMenu* sub = menu.GetSubMenu(0);
    const Hit hit = hitTest(m_markers, point);
    const std::size_t n = m_markers.size();
    const bool onMarker = hit.onMarker(n) && hit.yHit;
    if (!onMarker) {
        removeWithSeparator(*sub, cmdRemoveMarker);
    } else if (hit.index > 0 && hit.index + 1 < n) {
        m_selected = static_cast<int>(hit.index);
        sub->EnableMenuItem(cmdRemoveMarker, MF_BYCOMMAND | MF_ENABLED);
    } else {
        sub->EnableMenuItem(cmdRemoveMarker, MF_BYCOMMAND | MF_GRAYED);
    }
    if (m_transFunct->getColorMode() != TransferFunction::RGBA)
        removeWithSeparator(*sub, cmdRgbFromColor);
    else
        m_menuPoint = onMarker ? m_markers[hit.index] : point;
    const TransFunctTransform* curve = m_transFunct->getTransform(m_activeType);
    const bool spline = curve && curve->getModel() == TransFunctTransform::spline;
    sub->CheckMenuItem(cmdUseSplines, MF_BYCOMMAND | (spline ? MF_CHECKED : MF_UNCHECKED));
    sub->EnableMenuItem(cmdLogHistogram, MF_BYCOMMAND | (m_hasHistogram ? MF_ENABLED : MF_GRAYED));
    sub->CheckMenuItem(cmdLogHistogram, MF_BYCOMMAND | (m_logHistogram ? MF_CHECKED : MF_UNCHECKED));
    return true;
}

CPoint CTransFunctWnd::keyboardMenuPoint() const
{
    // Falls back to the marker last released; an index out of range gives (0, 0).
    const int marker = m_selected >= 0 ? m_selected : s_lastReleased;
    return marker >= 0 && static_cast<std::size_t>(marker) < m_markers.size()
               ? m_markers[static_cast<std::size_t>(marker)]
               : CPoint(0, 0);
}

void CTransFunctWnd::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CPoint point = screenPoint;
    // WM_CONTEXTMENU gives (-1, -1) when the menu is asked for from the keyboard, so the point
    // comes from keyboardMenuPoint and is converted to screen.
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        point = keyboardMenuPoint();
        screenPoint = point;
        ClientToScreen(&screenPoint);
    } else {
        ScreenToClient(&point);
    }
    CMenu menu;
    if (!buildContextMenu(point, menu))
        return;
    // menuOpen gives the arrow cursor and makes a left press only reset the state.
    m_mouseState = menuOpen;
    repaint();
    // The handle is copied because this object may be gone once TrackPopupMenu returns.
    const HWND hwnd = m_hWnd;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    // Closing the main window while the menu is open destroys this window
    // and this object with it.
    if (!::IsWindow(hwnd))
        return;
    // The menu has closed, by a choice, by Escape or by a click elsewhere:
    // the next press acts. Left in the menu's state, the window took the
    // first click after Escape for the end of the menu and dropped it.
    if (m_mouseState == menuOpen)
        m_mouseState = idle;
}

// The window is a tab stop: the focus shows as a dotted rectangle.
void CTransFunctWnd::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    repaint();
}

void CTransFunctWnd::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    repaint();
}

BOOL CTransFunctWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only the six menu commands, and only while a function is set, are handled here; any other ID
    // goes to CWnd.
    if (id < cmdRemoveMarker || id > cmdRgbFromColor || !m_transFunct)
        return CWnd::OnCommand(wParam, lParam);
    onMenuCommand(id);
    m_mouseState = idle;
    return TRUE;
}

void CTransFunctWnd::onMenuCommand(UINT id)
{
    switch (id) {
    case cmdRemoveMarker:
        // m_selected > 0 excludes the first marker; buildContextMenu selects only interior
        // markers.
        if (m_selected > 0)
            removeMarker(static_cast<std::size_t>(m_selected));
        m_selected = -1;
        repaint();
        break;
    case cmdResetActive:
    case cmdResetAll:
        m_selected = -1;
        if (id == cmdResetActive)
            m_transFunct->resetTransform(m_activeType);
        else
            m_transFunct->resetAllTransforms();
        // A reset changes the knots and may change the inactive curves in the cache, hence the
        // marker rebuild and the refresh.
        updateMarkers();
        refresh();
        notifyChanged();
        break;
    case cmdUseSplines:
        m_selected = -1;
        if (TransFunctTransform* curve = m_transFunct->getTransform(m_activeType))
            curve->setModel(curve->getModel() == TransFunctTransform::spline ? TransFunctTransform::polyline
                                                                             : TransFunctTransform::spline);
        // Only the active curve changes and it is drawn on each paint, so the cache is kept.
        repaint();
        notifyChanged();
        break;
    case cmdLogHistogram:
        m_selected = -1;
        m_logHistogram = !m_logHistogram;
        // The histogram lives in the cache, so the cache must be redrawn.
        refresh();
        break;
    case cmdRgbFromColor:
        createRgbMarkersFromColor();
        m_selected = -1;
        break;
    default:
        break;
    }
}

void CTransFunctWnd::insertKnotAt(int type, std::size_t i, float x, float y)
{
    // The insertKnot result is ignored here.
    m_transFunct->getTransform(type)->insertKnot(static_cast<std::uint32_t>(i), {clamp01(x), clamp01(y)});
}

void CTransFunctWnd::setKnotAt(int type, std::size_t i, float x, float y)
{
    // Like moveMarker for any curve, without touching m_markers: end knots keep their x.
    TransFunctTransform* curve = m_transFunct->getTransform(type);
    const std::vector<TransFunctTransform::Knot> knots = curve->getKnots();
    if (i == 0 || i + 1 == knots.size())
        x = knots[i].first;
    curve->setKnot(static_cast<std::uint32_t>(i), {clamp01(x), clamp01(y)});
}

void CTransFunctWnd::createRgbMarkersFromColor()
{
    // The dialog starts with the colour the function gives at the menu point's x.
    const float x = clamp01(clientToTransFunct(m_menuPoint).first);
    BYTE rgba[4]{};
    m_transFunct->getRgb(x, rgba);
    CColorDialog dialog(RGB(rgba[0], rgba[1], rgba[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    const COLORREF color = dialog.GetColor();
    // Each channel becomes 0..1, so RGB(255, 128, 0) gives 1, about 0.502, and 0.
    const float values[3] = {GetRValue(color) / 255.0f, GetGValue(color) / 255.0f, GetBValue(color) / 255.0f};
    const int types[3] = {TransferFunction::R, TransferFunction::G, TransferFunction::B};
    // Each of R, G and B is hit-tested against its own markers by x only. A point between markers
    // inserts a knot, a point on a marker sets it, and a miss leaves that curve unchanged.
    for (int k = 0; k < 3; ++k) {
        const std::vector<CPoint> markers = getMarkerPoints(types[k]);
        const Hit hit = hitTest(markers, m_menuPoint);
        if (hit.between)
            insertKnotAt(types[k], hit.index, x, values[k]);
        else if (hit.onMarker(markers.size()))
            setKnotAt(types[k], hit.index, x, values[k]);
    }
    // R, G and B are drawn in the cache when inactive, hence the refresh.
    updateMarkers();
    refresh();
    notifyChanged();
}

// Picks candidate curves by colour mode and keeps those that differ from the active one, appear in
// the draw order for the host's blend mode (0 without a host) and exist.
std::vector<int> CTransFunctWnd::inactiveCurves() const
{
    std::vector<int> candidates;
    switch (m_transFunct->getColorMode()) {
    case TransferFunction::RGBA:
        candidates = {TransferFunction::R, TransferFunction::G, TransferFunction::B, TransferFunction::Opacity};
        break;
    case TransferFunction::LA:
        candidates = {m_activeType == TransferFunction::Opacity ? int(TransferFunction::RGB)
                                                                 : int(TransferFunction::Opacity)};
        break;
    default:
        candidates = {m_activeType == TransferFunction::Opacity ? int(TransferFunction::L)
                                                                 : int(TransferFunction::Opacity)};
        break;
    }
    const std::set<int> drawn = m_transFunct->getDrawOrder(m_host ? m_host->getBlendMode() : 0);
    std::vector<int> curves;
    for (int type : candidates)
        if (type != m_activeType && drawn.count(type) && m_transFunct->getTransform(type))
            curves.push_back(type);
    return curves;
}

// Each column takes its function x and draws the box whose index is round(x·(n−1)). With 3 boxes,
// x 0.3 gives floor(1.1) = 1, the box centred at 0.5. Columns beyond the boxes, for a range
// outside 0..1, are skipped.
void CTransFunctWnd::drawHistogram(CDC& dc, CSize size) const
{
    if (m_boxes.empty() || size.cx < 2 || size.cy < 1)
        return;
    // Every box stands on the base line and the boxes tile the x axis, so a
    // pixel column shows the box under its centre.
    const float n1 = static_cast<float>(m_boxes.size() - 1);
    const float h1 = static_cast<float>(size.cy - 1);
    const float perPixel = (m_hi - m_lo) / static_cast<float>(size.cx - 1);
    for (int c = 0; c < size.cx; ++c) {
        const float x = m_lo + static_cast<float>(c) * perPixel;
        const long j = std::lround(std::floor(x * n1 + 0.5f));
        if (j < 0 || j >= static_cast<long>(m_boxes.size()))
            continue;
        const Box& box = m_boxes[static_cast<std::size_t>(j)];
        const float height = m_logHistogram ? box.logHeight : box.linHeight;
        // Clamped to the last row, so a box of height 0 still fills one pixel.
        const int top = std::min(static_cast<int>(size.cy) - 1, roundToInt(h1 - height * h1));
        dc.FillSolidRect(c, top, 1, size.cy - top, m_histogramColor);
    }
}

void CTransFunctWnd::drawCurve(CDC& dc, int type, CSize size) const
{
    TransFunctTransform* curve = m_transFunct->getTransform(type);
    if (!curve || size.cx < 1)
        return;
    // One sample per column over m_lo..m_hi.
    const std::vector<TransFunctTransform::Knot> samples =
        curve->getCurve(static_cast<std::uint32_t>(size.cx), m_lo, m_hi);
    std::vector<POINT> points;
    points.reserve(samples.size());
    for (const auto& [x, y] : samples)
        points.push_back(transFunctToClient(x, y));
    const auto color = m_curveColors.find(type);
    // A type without a colour is drawn in white.
    CPen pen(PS_SOLID, 1, color != m_curveColors.end() ? color->second : RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    // The old pen is restored before the CPen is destroyed at scope end.
    dc.SelectObject(old);
}

void CTransFunctWnd::drawMarkers(CDC& dc) const
{
    // at throws std::out_of_range for an active type with no colour in m_curveColors.
    const COLORREF color = m_curveColors.at(m_activeType);
    const int side = 2 * tolerance + 1;
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const int left = m_markers[i].x - tolerance;
        const int top = m_markers[i].y - tolerance;
        // The selected marker is a filled square; the others are four bars forming a hollow
        // square.
        if (static_cast<int>(i) == m_selected) {
            dc.FillSolidRect(left, top, side, side, color);
            continue;
        }
        dc.FillSolidRect(left, top, side, kMarkerPenWidth, color);
        dc.FillSolidRect(left, top + side - kMarkerPenWidth, side, kMarkerPenWidth, color);
        dc.FillSolidRect(left, top, kMarkerPenWidth, side, color);
        dc.FillSolidRect(left + side - kMarkerPenWidth, top, kMarkerPenWidth, side, color);
    }
}

void CTransFunctWnd::drawBackground(CDC& target)
{
    // The bitmap is always rebuilt, never reused.
    dropCache();
    const CSize size = clientSize();
    CDC dc;
    dc.CreateCompatibleDC(&target);
    // At least 1×1, so the bitmap is created even for an empty client.
    m_background.CreateCompatibleBitmap(&target, std::max<int>(1, size.cx), std::max<int>(1, size.cy));
    CBitmap* old = dc.SelectObject(&m_background);
    dc.FillSolidRect(0, 0, size.cx, size.cy, m_backgroundColor);
    drawHistogram(dc, size);
    if (m_transFunct)
        for (int type : inactiveCurves())
            drawCurve(dc, type, size);
    // The bitmap is deselected so OnPaint can select it into its own DC.
    dc.SelectObject(old);
}

void CTransFunctWnd::OnPaint()
{
    CPaintDC paint(this);
    Qz::CMemDC dc(&paint, false, true, false);
    const CSize size = clientSize();
    // Rebuilt after any dropCache; otherwise only the live layers are drawn on top of the copy.
    if (!hasCachedBackground())
        drawBackground(dc);
    CDC cache;
    cache.CreateCompatibleDC(&dc);
    CBitmap* old = cache.SelectObject(&m_background);
    dc.BitBlt(0, 0, size.cx, size.cy, &cache, 0, 0, SRCCOPY);
    cache.SelectObject(old);
    if (m_transFunct) {
        // The active curve and markers go over the cached layers, then the focus frame over
        // everything.
        drawCurve(dc, m_activeType, size);
        drawMarkers(dc);
    }
    drawFocusInside(*this, dc, size);
}
