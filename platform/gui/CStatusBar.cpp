/*
 * Keeps the panes in m_panes and draws them itself: SetIndicators fills the list and measures each
 * text, paneRects turns widths and styles into rectangles for the current client size, and
 * DoPaint, GetItemRect and invalidatePane all use those rectangles. Setters repaint only the
 * changed pane, or the whole bar when the layout shifts. Update handlers reach panes through
 * StatusCmdUI, and window text messages read and write the first separator pane.
 */
#include "CStatusBar.h"

#include "CFrameWnd.h"
#include "Resources.h"
#include "CursorApi.h"
#include "TextApi.h"
#include "Win32.h"

#include <algorithm>
#include <cwchar>

namespace {

// Each pane has a 1-pixel sunken frame and a 2-pixel margin inside it; panes
// are 2 pixels apart.
constexpr int kPaneFrame = 1;
constexpr int kPaneMargin = 2;
constexpr int kPaneGap = 2;

// Update-handler object whose m_pOther is the bar and m_nIndex the pane; each call becomes a pane
// style or text change.
class StatusCmdUI : public CCmdUI {
public:
    // Marks the enable as handled and flips SBPS_DISABLED, which DoPaint reads to leave the text
    // out.
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
    }
    // A checked pane is drawn raised through SBPS_POPOUT rather than getting a check mark.
    void SetCheck(int check) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
    }
    void SetText(LPCWSTR text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

} // namespace

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(SB_SETICON, OnSetIcon)
    ON_MESSAGE(SB_GETRECT, OnGetRect)
    ON_MESSAGE(SB_SETTEXTW, OnSetPaneText)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    // Arrow cursor and button-face background; no class styles are given, so double clicks are not
    // delivered as such.
    const LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    return createBarWindow(cls, nullptr, dwStyle | WS_CLIPSIBLINGS, CRect(), pParentWnd, nID);
}

HFONT CStatusBar::font() const {
    return reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Measured with the same font DoPaint draws with, so a pane sized from it fits its text.
int CStatusBar::textWidth(LPCWSTR text) const {
    HDC dc = ::GetDC(m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, font());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    // Every pane is reset, so styles, icons and widths set before are lost; separator panes keep
    // width 0 and empty text.
    m_panes.assign(static_cast<std::size_t>(nIDCount), Pane{});
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane& pane = m_panes[static_cast<std::size_t>(i)];
        pane.id = lpIDArray[i];
        if (pane.id == ID_SEPARATOR)
            continue;
        const auto text = platform::loadResourceString(pane.id);
        // A missing string leaves that pane empty and zero-wide but the loop goes on; only the
        // return value reports it.
        if (!text) {
            ok = FALSE;
            continue;
        }
        pane.text = text->c_str();
        pane.width = textWidth(pane.text);
    }
    // Only index 0 is checked: a separator pane elsewhere stays bordered and fixed-width.
    if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR)
        m_panes[0].style = SBPS_NOBORDERS | SBPS_STRETCH;
    if (m_hWnd)
        Invalidate();
    return ok;
}

// The first pane with the id wins; -1 when none, which the text handlers treat as having no
// message line.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].id : 0;
}

std::vector<CRect> CStatusBar::paneRects() const {
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    std::vector<CRect> rects;
    int fixed = 0;
    int stretchers = 0;
    for (const Pane& pane : m_panes) {
        // Each pane's full width plus the gap after it; separator panes have text width 0, so one
        // without SBPS_STRETCH is only frame and margin.
        fixed += pane.width + 2 * (kPaneFrame + kPaneMargin) + kPaneGap;
        stretchers += (pane.style & SBPS_STRETCH) ? 1 : 0;
    }
    // The stretch pane (the first, when several ask) takes what is left.
    int extra = std::max(0, inside.Width() - fixed + kPaneGap);
    int x = inside.left;
    for (const Pane& pane : m_panes) {
        int width = pane.width + 2 * (kPaneFrame + kPaneMargin);
        // Clearing stretchers hands the extra to this one pane only; later stretch panes keep
        // their own width.
        if ((pane.style & SBPS_STRETCH) && stretchers > 0) {
            width += extra;
            extra = 0;
            stretchers = 0;
        }
        rects.emplace_back(x, inside.top, x + width, inside.bottom);
        x += width + kPaneGap;
    }
    return rects;
}

// The rectangle stays empty for a bad index or before the window exists, since the layout needs
// the client size.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect)
        return;
    ::SetRectEmpty(lpRect);
    if (nIndex < 0 || nIndex >= GetCount() || !m_hWnd)
        return;
    *lpRect = paneRects()[static_cast<std::size_t>(nIndex)];
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    nID = pane.id;
    nStyle = pane.style;
    cxWidth = pane.width;
}

// Widths below zero are stored as zero; the whole bar repaints because every pane after this one
// may move.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    pane.id = nID;
    pane.style = nStyle;
    pane.width = std::max(0, cxWidth);
    if (m_hWnd)
        Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    // Setting the same style does nothing, so repeated update calls cause no repaint.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<std::size_t>(nIndex)].style == nStyle)
        return;
    // Only a change of SBPS_STRETCH moves other panes; other bits affect this pane's look alone.
    const bool relayout = ((m_panes[static_cast<std::size_t>(nIndex)].style ^ nStyle) & SBPS_STRETCH) != 0;
    m_panes[static_cast<std::size_t>(nIndex)].style = nStyle;
    if (!m_hWnd)
        return;
    if (relayout)
        Invalidate();
    else
        invalidatePane(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].text : CString();
}

// Null text counts as empty. Equal text returns TRUE at once without repainting; bUpdate paints
// the pane now rather than at the next paint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    const CString text = lpszNewText ? lpszNewText : L"";
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    if (m_hWnd) {
        invalidatePane(nIndex);
        if (bUpdate)
            UpdateWindow();
    }
    return TRUE;
}

HICON CStatusBar::GetPaneIcon(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].icon : nullptr;
}

// Repaints one pane with its background; the index must be in range, which every caller checks
// first.
void CStatusBar::invalidatePane(int index) {
    const CRect rect = paneRects()[static_cast<std::size_t>(index)];
    InvalidateRect(&rect, TRUE);
}

// Height is the base bar's plus one line of the pane font and frame and margin above and below: a
// font 13 pixels high adds 19.
CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    HDC dc = ::GetDC(m_hWnd);
    const HGDIOBJ old = ::SelectObject(dc, font());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    size.cy += metrics.tmHeight + 2 * (kPaneFrame + kPaneMargin);
    return size;
}

// Disabled panes keep their frame but lose their text; SBPS_POPOUT swaps the light and shadow
// edges so the pane looks raised.
void CStatusBar::DoPaint(CDC* pDC) {
    CControlBar::DoPaint(pDC);
    const std::vector<CRect> rects = paneRects();
    const HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), font());
    pDC->SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        CRect rect = rects[i];
        if (!(pane.style & SBPS_NOBORDERS)) {
            const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
            const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            if (pane.style & SBPS_POPOUT)
                pDC->Draw3dRect(&rect, light, shadow);
            else
                pDC->Draw3dRect(&rect, shadow, light);
        }
        // Text keeps clear of frame and margin at left and right but only of the frame at top and
        // bottom; it is centred vertically and cut with an ellipsis.
        rect.DeflateRect(kPaneFrame + kPaneMargin, kPaneFrame);
        if (pane.style & SBPS_DISABLED)
            continue;
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextW(pDC->GetSafeHdc(), pane.text, -1, &rect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

// One shared update object walks every pane with its index and id, so a handler's Enable, SetCheck
// or SetText lands on the right pane.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    StatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[static_cast<std::size_t>(i)].id;
        // The message line belongs to the frame, not to an update handler.
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Returns FALSE when the bar has no separator pane, and the text is dropped.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    // The bar's window text is the message line, pane 0.
    const int pane = CommandToIndex(ID_SEPARATOR);
    if (pane < 0)
        return FALSE;
    return SetPaneText(pane, reinterpret_cast<LPCWSTR>(lParam));
}

// Copies at most wParam - 1 characters and always ends the buffer with a null: with room 5 and
// text "Ready", "Read" is copied and 4 returned.
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    const int pane = CommandToIndex(ID_SEPARATOR);
    const CString text = pane < 0 ? CString() : GetPaneText(pane);
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    const auto room = static_cast<int>(wParam);
    if (!buffer || room <= 0)
        return 0;
    const int count = std::min(text.GetLength(), room - 1);
    std::wmemcpy(buffer, static_cast<LPCWSTR>(text), static_cast<std::size_t>(count));
    buffer[count] = L'\0';
    return count;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    const int pane = CommandToIndex(ID_SEPARATOR);
    return pane < 0 ? 0 : GetPaneText(pane).GetLength();
}

// wParam is the pane index and lParam the icon; the icon is only stored and handed back by
// GetPaneIcon.
LRESULT CStatusBar::OnSetIcon(WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[static_cast<std::size_t>(index)].icon = reinterpret_cast<HICON>(lParam);
    invalidatePane(index);
    return TRUE;
}

// wParam is the pane index and lParam the RECT to fill; it stays empty before the window exists.
LRESULT CStatusBar::OnGetRect(WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= GetCount() || !lParam)
        return FALSE;
    GetItemRect(index, reinterpret_cast<RECT*>(lParam));
    return TRUE;
}

// Only the low word of wParam is the pane index; the high word is ignored.
LRESULT CStatusBar::OnSetPaneText(WPARAM wParam, LPARAM lParam) {
    return SetPaneText(static_cast<int>(LOWORD(wParam)), reinterpret_cast<LPCWSTR>(lParam));
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // The stretch pane changes width: every pane after it moves.
    Invalidate();
}
