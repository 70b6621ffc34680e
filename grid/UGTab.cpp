/*
 * Keeps up to 64 sheet tabs in parallel arrays indexed by display position: label, measured width,
 * id and four colours, plus a count, the current index and a horizontal scroll offset. Every
 * change to the labels, the font or the count remeasures as needed and calls computeScrollLimit,
 * so maxScrollOffset matches the tabs, then repaints. Painting lays the tabs out left to right
 * from the arrows' right end, shifted left by scrollOffset. The press and right-press handlers
 * walk that same layout to find the tab under the pointer. Dragging the strip's right edge writes
 * a new width into the grid info and asks the control to lay out again.
 */
#include "UGTab.h"

#include "CDC.h"
#include "CursorApi.h"
#include "InputApi.h"
#include "UGCtrl.h"
#include "UGTipsAndHelp.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WindowApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUGTab, CUGChildWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Child-window id of the arrow scroll bar; the bar's WM_HSCROLL messages reach OnHScroll.
constexpr UINT kArrowsId = 100;
// Width of the band at the client area's right edge where a press starts resizing the strip.
constexpr int kSizingEdge = 7;
// Narrowest strip width onTabAreaSizing stores, however far left the edge is dragged.
constexpr int kMinStripWidth = 40;
} // namespace

// Only help messages are answered here, for the control's current cell whatever the point, since
// the strip has no cells; every other message goes to the base window.
LRESULT CUGTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (m_ctrl && ugtips::handleHelp(ugtips::TipWindow{*this, *m_ctrl, UG_TAB, ugtips::currentCellOf(*m_ctrl)}, message,
                                     lParam, &result))
        return result;
    return CUGChildWnd::WindowProc(message, wParam, lParam);
}

CUGTab::CUGTab() {
    // The strip's own 14-pixel Arial label font, used until setTabStripFont supplies another.
    ownFont.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    labelFont = &ownFont;
    // Room for the two arrow buttons of a horizontal scroll bar; tabs start to the right of it.
    arrowsWidth = 2 * GetSystemMetrics(SM_CXHSCROLL);
}

BOOL CUGTab::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPCHILDREN;
    return CUGChildWnd::PreCreateWindow(cs);
}

int CUGTab::OnCreate(LPCREATESTRUCT cs) {
    if (CUGChildWnd::OnCreate(cs) == -1)
        return -1;
    RECT client;
    GetClientRect(&client);
    // The arrow bar sits at the left end; OnSize later sets its height and moves it one pixel
    // down.
    arrows.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{0, 0, arrowsWidth, client.bottom}, this, kArrowsId);
    return 0;
}

void CUGTab::OnSize(UINT type, int cx, int cy) {
    CUGChildWnd::OnSize(type, cx, cy);
    RECT client;
    GetClientRect(&client);
    // Starting one pixel down leaves the top row free for the black line OnPaint draws over the
    // arrows; the guard covers a resize that arrives before OnCreate made the bar.
    if (arrows.GetSafeHwnd())
        arrows.MoveWindow(0, 1, arrowsWidth, client.bottom - 1);
    // A wider or narrower client changes how much of the tab row fits, so the scroll limit is
    // recomputed.
    computeScrollLimit();
}

int CUGTab::clientWidth() const {
    // Yields 0 before the window exists.
    RECT client{};
    if (GetSafeHwnd())
        GetClientRect(&client);
    return client.right;
}

// ---- tabs --------------------------------------------------------------------------

int CUGTab::measure(const CString& label) {
    // Without a window there is no device context to measure with, so a tab gets a nominal 10
    // pixels until a later call such as setTabLabel or setTabStripFont remeasures it.
    if (!GetSafeHwnd())
        return 10;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(labelFont);
    // Ten pixels of padding beyond the text; drawTab writes the text 10 pixels in from the tab's
    // left.
    const int width = dc.GetTextExtent(label).cx + 10;
    dc.SelectObject(old);
    return width;
}

int CUGTab::computeScrollLimit() {
    // With no tabs the limit is left as it was, and 1 reports that nothing was computed.
    if (tabCount == 0)
        return 1;
    int total = 0;
    for (int i = 0; i < tabCount; ++i)
        total += widths[i];
    const int available = clientWidth() - arrowsWidth;
    // Twenty pixels of slack past the last tab when the tabs overflow. Example: widths totalling
    // 300, a client 250 wide and arrows 34 wide leave 216 pixels, so the limit is 300 - 216 + 20 =
    // 104.
    maxScrollOffset = total <= available ? 0 : total - available + 20;
    return 0;
}

void CUGTab::repaint() {
    if (GetSafeHwnd()) {
        // Erasing and painting at once makes a change show before the caller continues.
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CUGTab::setDefaultColours(int index) {
    textColors[index] = GetSysColor(COLOR_WINDOWTEXT);
    backColors[index] = GetSysColor(COLOR_BTNFACE);
    // Selected tabs default to black text on white, whatever the system colours are.
    selTextColors[index] = RGB(0, 0, 0);
    selBackColors[index] = RGB(255, 255, 255);
}

int CUGTab::appendTab(const wchar_t* label, int id) {
    // A full strip rejects the tab with 1 and changes nothing. Unlike the other editors, appending
    // does not repaint, so the tab shows at the next paint or updateTabs.
    if (tabCount >= kMaxTabs)
        return 1;
    labels[tabCount] = label ? label : L"";
    widths[tabCount] = measure(labels[tabCount]);
    ids[tabCount] = id;
    setDefaultColours(tabCount);
    ++tabCount;
    computeScrollLimit();
    return 0;
}

int CUGTab::insertTabAt(int index, const wchar_t* label, int id) {
    // An index equal to tabCount means the end and is handed to appendTab.
    if (index < 0 || index > tabCount || tabCount >= kMaxTabs)
        return 1;
    if (index == tabCount)
        return appendTab(label, id);
    // Shifting from the end downward copies each slot before it is overwritten; all seven arrays
    // move together, so one tab's data stays at one index.
    for (int i = tabCount; i > index; --i) {
        labels[i] = labels[i - 1];
        widths[i] = widths[i - 1];
        ids[i] = ids[i - 1];
        textColors[i] = textColors[i - 1];
        backColors[i] = backColors[i - 1];
        selTextColors[i] = selTextColors[i - 1];
        selBackColors[i] = selBackColors[i - 1];
    }
    labels[index] = label ? label : L"";
    widths[index] = measure(labels[index]);
    ids[index] = id;
    setDefaultColours(index);
    ++tabCount;
    // The tab that was current has moved one place right, so the index follows it; inserting
    // exactly at the current index also pushes current past the new tab.
    if (currentTab >= index)
        ++currentTab;
    computeScrollLimit();
    repaint();
    return 0;
}

int CUGTab::removeTab(int id) {
    const int index = getTabIndex(id);
    if (index < 0)
        return 1;
    // Closes the gap by copying each later slot down one place.
    for (int i = index; i + 1 < tabCount; ++i) {
        labels[i] = labels[i + 1];
        widths[i] = widths[i + 1];
        ids[i] = ids[i + 1];
        textColors[i] = textColors[i + 1];
        backColors[i] = backColors[i + 1];
        selTextColors[i] = selTextColors[i + 1];
        selBackColors[i] = selBackColors[i + 1];
    }
    --tabCount;
    // Frees the string of the vacated last slot; its other entries stay until the next add
    // overwrites them.
    labels[tabCount].Empty();
    // Removing the current tab makes the first one current and scrolls it into view; removing a
    // tab to its left keeps the same tab current at an index one lower.
    if (index == currentTab) {
        currentTab = 0;
        if (tabCount > 0)
            selectTab(ids[0]);
    } else if (index < currentTab) {
        --currentTab;
    }
    computeScrollLimit();
    repaint();
    return 0;
}

// Brings the tab into view: its left end no further left than the
// scrolled-off part, its right end inside the strip where the strip allows.
int CUGTab::selectTab(int id) {
    // x runs from -5 plus the widths of the tabs before; for the first tab it is raised to 0.
    // Example: with widths 60 and 80, selecting the second tab gives x = 55.
    int x = -5;
    for (int i = 0; i < tabCount; ++i) {
        if (ids[i] == id) {
            currentTab = i;
            x = std::max(x, 0);
            // room is the strip width (the grid's stored tab width when known) less twice this
            // tab's width. Example: a strip of 300 and a tab of 80 give room 140; with
            // scrollOffset 0, x = 55 is neither left of 0 nor past 130, so the offset stays.
            const int room = (m_info ? m_info->m_tabWidth : clientWidth()) - 2 * widths[i];
            if (x < scrollOffset)
                scrollOffset = x;
            else if (room + scrollOffset - 10 < x)
                scrollOffset = x - room + 10;
            // The limit check comes last and overrides both adjustments above.
            if (maxScrollOffset < x)
                scrollOffset = maxScrollOffset;
            repaint();
            return 0;
        }
        x += widths[i];
    }
    // 1 when no tab has the id; the current tab and the scroll offset are untouched.
    return 1;
}

int CUGTab::getTabId(int index) const { return index >= 0 && index < tabCount ? ids[index] : -1; }

// With duplicate ids the first in display order answers, so every id lookup reaches only that tab.
int CUGTab::getTabIndex(int id) const {
    for (int i = 0; i < tabCount; ++i)
        if (ids[i] == id)
            return i;
    return -1;
}

int CUGTab::setTabLabel(int id, const wchar_t* label) {
    const int index = getTabIndex(id);
    if (index < 0)
        return 1;
    labels[index] = label ? label : L"";
    widths[index] = measure(labels[index]);
    computeScrollLimit();
    repaint();
    return 0;
}

int CUGTab::getTabLabel(int id, CString* out) const {
    const int index = getTabIndex(id);
    if (index < 0 || !out)
        return 1;
    *out = labels[index];
    return 0;
}

CString CUGTab::getTabLabelByIndex(int index) const {
    return index >= 0 && index < tabCount ? labels[index] : CString();
}

namespace {

// Shared by the four colour setters: looks up the id and writes one slot of the given array, or
// returns 1 for an unknown id. None of the setters repaints, so a colour shows at the next paint.
int setColour(const CUGTab& tabs, COLORREF* colours, int id, COLORREF colour) {
    const int index = tabs.getTabIndex(id);
    if (index < 0)
        return 1;
    colours[index] = colour;
    return 0;
}

} // namespace

int CUGTab::setTabBackgroundColor(int id, COLORREF colour) { return setColour(*this, backColors, id, colour); }

int CUGTab::setTabForegroundColor(int id, COLORREF colour) { return setColour(*this, textColors, id, colour); }

int CUGTab::setTabSelectedBackColor(int id, COLORREF colour) { return setColour(*this, selBackColors, id, colour); }

int CUGTab::setTabSelectedTextColor(int id, COLORREF colour) { return setColour(*this, selTextColors, id, colour); }

int CUGTab::setTabStripFont(CFont* font) {
    // Only the pointer is kept, so the font must outlive its use here; a null font keeps the
    // current one but still remeasures every tab and repaints.
    if (font)
        labelFont = font;
    for (int i = 0; i < tabCount; ++i)
        widths[i] = measure(labels[i]);
    computeScrollLimit();
    repaint();
    return 0;
}

void CUGTab::updateTabs() { repaint(); }

void CUGTab::onTabAreaSizing(int x) {
    if (!m_ctrl || !m_info)
        return;
    // The new strip width is the pointer's x in strip client coordinates, at least 40.
    m_info->m_tabWidth = std::max(x, kMinStripWidth);
    // m_tabSizing is 1 only while adjustLayout runs, which marks that layout pass as coming from
    // the drag.
    m_ctrl->m_tabSizing = 1;
    m_ctrl->adjustLayout();
    m_ctrl->m_tabSizing = 0;
}

// ---- input -------------------------------------------------------------------------

void CUGTab::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Each arrow press moves the tabs by 5 pixels; a step right is taken only while the offset is
    // more than 5 below the limit, so it never passes maxScrollOffset.
    if (code == SB_LINELEFT && scrollOffset > 0) {
        scrollOffset -= 5;
        repaint();
    } else if (code == SB_LINERIGHT && scrollOffset < maxScrollOffset - 5) {
        scrollOffset += 5;
        repaint();
    }
    CUGChildWnd::OnHScroll(code, pos, bar);
}

// Every tab whose span holds x is chosen in turn: spans overlap by two
// pixels, so a press there reports both neighbours, the right one last.
void CUGTab::OnLButtonDown(UINT flags, CPoint point) {
    // overSizingEdge comes from the last OnMouseMove; capture keeps moves arriving while the edge
    // is dragged outside the window.
    if (overSizingEdge) {
        SetCapture();
        sizing = 1;
    } else {
        const int width = clientWidth();
        int start = arrowsWidth - scrollOffset;
        for (int i = 0; i < tabCount; ++i) {
            if (point.x >= start && point.x <= start + widths[i] + 2) {
                currentTab = i;
                // A tab whose left end, less 5 pixels, lies under the arrows scrolls right just
                // enough, with the offset floored at 0; a tab whose end plus 19 pixels passes the
                // client width scrolls left, capped at the limit.
                if (start - 5 < arrowsWidth)
                    scrollOffset = std::max(0, scrollOffset - (arrowsWidth - (start - 5)));
                const int end = start + widths[i] + 19;
                if (end > width)
                    scrollOffset = std::min(maxScrollOffset, scrollOffset + end - width);
                repaint();
                // The control is told the tab's id, not its index.
                if (m_ctrl)
                    m_ctrl->onSheetTabSelected(ids[i]);
            }
            start += widths[i];
        }
    }
    CUGChildWnd::OnLButtonDown(flags, point);
}

void CUGTab::OnLButtonUp(UINT flags, CPoint point) {
    // Sizing ends on release; OnMouseMove has already applied each intermediate width.
    if (sizing) {
        ReleaseCapture();
        sizing = 0;
    }
    CUGChildWnd::OnLButtonUp(flags, point);
}

void CUGTab::OnMouseMove(UINT, CPoint point) {
    if (sizing)
        onTabAreaSizing(point.x);
    else
        overSizingEdge = point.x > clientWidth() - kSizingEdge ? 1 : 0;
}

BOOL CUGTab::OnSetCursor(CWnd*, UINT, UINT) {
    // Returning TRUE keeps default cursor handling from replacing the cursor set here.
    SetCursor(overSizingEdge && m_info ? m_info->m_sizeWECursor : LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void CUGTab::OnRButtonDown(UINT, CPoint point) {
    if (!m_ctrl || !m_info || !m_info->m_menuEnabled)
        return;
    int found = -1;
    int start = arrowsWidth - scrollOffset;
    // Unlike a left press, the first tab whose span holds x wins, so the left neighbour answers in
    // the overlap. found stays -1 past the last tab, and the menu is still shown, for no tab.
    for (int i = 0; i < tabCount && found < 0; ++i) {
        if (point.x >= start && point.x <= start + widths[i] + 2)
            found = i;
        start += widths[i];
    }
    POINT screen = point;
    ClientToScreen(&screen);
    // The control receives the menu position in screen coordinates.
    m_ctrl->showContextMenu(found, 0, &screen, UG_TAB);
}

// ---- painting ----------------------------------------------------------------------

void CUGTab::drawTab(CDC* dc, int x, int top, int bottom, int index, bool current) {
    const int right = x + widths[index];
    const COLORREF back = current ? selBackColors[index] : backColors[index];
    CBrush brush;
    brush.CreateSolidBrush(back);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // A trapezoid wider at the top: the top edge runs from x to right + 9 and the bottom edge from
    // x + 7 to right + 2, so neighbours overlap along the slanted sides.
    const POINT shape[4] = {{x, top}, {x + 7, bottom}, {right + 2, bottom}, {right + 9, top}};
    dc->Polygon(shape, 4);
    dc->SelectObject(oldBrush);
    if (current) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, back);
        CPen* oldPen = dc->SelectObject(&pen);
        // For the current tab, a line in its own back colour over the top edge hides the outline
        // there, so the tab looks open towards the grid.
        dc->MoveTo(x + 1, top);
        dc->LineTo(right + 9, top);
        dc->SelectObject(oldPen);
    }
    dc->SetTextColor(current ? selTextColors[index] : textColors[index]);
    // Text starts 10 pixels in, past the slant; the TRANSPARENT mode set by OnPaint keeps the tab
    // colour behind it.
    dc->TextOut(x + 10, top + 1, labels[index]);
}

void CUGTab::OnPaint() {
    CPaintDC dc(this);
    // The paint DC is made before this check, so the update region is validated even when painting
    // is off.
    if (!m_info || !m_info->m_paintEnabled)
        return;
    const int saved = dc.SaveDC();
    dc.SelectObject(labelFont);
    dc.SetBkMode(TRANSPARENT);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    const int top = client.top, bottom = client.bottom - 1;
    int x = arrowsWidth - scrollOffset;
    int currentX = x;
    // The other tabs are drawn in order, each overlapping its left neighbour; the current tab's x
    // is remembered and it is drawn last, on top of both neighbours.
    for (int i = 0; i < tabCount; ++i) {
        if (i == currentTab)
            currentX = x;
        else
            drawTab(&dc, x, top, bottom, i, false);
        x += widths[i];
    }
    // With no tabs currentTab is 0, and nothing is drawn.
    if (currentTab < tabCount)
        drawTab(&dc, currentX, top, bottom, currentTab, true);
    // Six one-pixel columns at the right edge, from the outermost inward, draw the raised sizing
    // edge.
    const COLORREF edge[6] = {RGB(0, 0, 0),          GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE),
                              GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255),      GetSysColor(COLOR_BTNFACE)};
    for (int i = 0; i < 6; ++i)
        dc.FillSolidRect(client.right - 1 - i, client.top, 1, client.bottom - client.top, edge[i]);
    if (arrows.GetSafeHwnd()) {
        arrows.Invalidate(FALSE);
        arrows.UpdateWindow();
    }
    // A black line along the top of the arrows, in the pixel row OnSize left free above the bar.
    dc.FillSolidRect(0, client.top, arrowsWidth + 1, 1, RGB(0, 0, 0));
    dc.RestoreDC(saved);
}
