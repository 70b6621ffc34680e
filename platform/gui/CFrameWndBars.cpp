// The frame's control bars: layout, docking sides, floating tool frames,
// idle updates, prompts in the message bar and the bars' saved state.

#include "CFrameWnd.h"

#include "BarProfile.h"
#include "LocalLoop.h"
#include "Registry.h"
#include "Resources.h"
#include "ScreenLayout.h"
#include "Win32.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct DockSide {
    UINT id;
    DWORD style;
};
// Created in this order, so that the top and bottom sides span the whole
// width and the left and right ones the height between them.
constexpr DockSide kDockSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};

// The tool frame a floating bar lives in, else null.
CMiniDockFrameWnd* floatingFrameOf(const CControlBar* bar) {
    if (!bar->IsFloating())
        return nullptr;
    return dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(bar->m_pDockBar->m_hWnd)));
}

CDockBar* dockBarOf(CFrameWnd* frame, UINT id) {
    return dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(id))));
}

} // namespace

std::vector<HWND> CFrameWnd::floatingFrames() const {
    std::vector<HWND> frames;
    for (const CControlBar* bar : m_listControlBars) {
        if (!bar->IsDockBar() || !static_cast<const CDockBar*>(bar)->m_bFloating || !bar->m_hWnd)
            continue;
        const HWND frame = ::GetParent(bar->m_hWnd);
        if (frame && ::IsWindowVisible(frame))
            frames.push_back(frame);
    }
    return frames;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.remove(pBar);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (CControlBar* bar : m_listControlBars) {
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// ---- docking ----

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    for (const DockSide& side : kDockSides) {
        if (!(dwDockStyle & side.style) || dockBarOf(this, side.id))
            continue;
        auto* dock = new CDockBar;
        dock->m_bAutoDelete = TRUE;
        dock->m_pDockSite = this;
        if (!dock->Create(this, WS_CHILD | WS_VISIBLE | side.style, side.id)) {
            delete dock;
            continue;
        }
        AddControlBar(dock);
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    CDockBar* dock = nullptr;
    if (nDockBarID) {
        dock = dockBarOf(this, nDockBarID);
    } else {
        for (const DockSide& side : kDockSides) {
            if ((pBar->m_dwDockStyle & side.style) && (pBar->m_dwStyle & side.style)) {
                dock = dockBarOf(this, side.id);
                break;
            }
        }
        for (const DockSide& side : kDockSides) {
            if (!dock && (pBar->m_dwDockStyle & side.style))
                dock = dockBarOf(this, side.id);
        }
    }
    if (dock)
        DockControlBar(pBar, dock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    if (!pBar || !pDockBar)
        return;
    CMiniDockFrameWnd* oldFrame = floatingFrameOf(pBar);
    pDockBar->DockControlBar(pBar, lpRect);
    // Docked again, the bar has no other place to come back to.
    if (!pDockBar->m_bFloating)
        for (CControlBar* bar : m_listControlBars)
            if (bar->IsDockBar() && !static_cast<CDockBar*>(bar)->m_bFloating)
                static_cast<CDockBar*>(bar)->removePlaceHolder(pBar);
    // A bar that joined the tool frame of others floats with them.
    if (pDockBar->m_bFloating)
        if (auto* frame = dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(pDockBar->m_hWnd))))
            frame->RecalcLayout();
    if (pBar->m_pDockContext && !pDockBar->m_bFloating) {
        pBar->m_pDockContext->m_uMRUDockID = static_cast<DWORD>(pDockBar->GetDlgCtrlID());
        pBar->GetWindowRect(&pBar->m_pDockContext->m_rectMRUDockPos);
    }
    // A floating tool frame left without bars goes away.
    if (oldFrame && oldFrame != this) {
        if (oldFrame->m_wndDockBar.GetDockedCount() == 0)
            oldFrame->DestroyWindow();
        else
            oldFrame->RecalcLayout();
    }
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar)
        return;
    // A bar that shares its tool frame with others leaves it for one of its
    // own.
    CMiniDockFrameWnd* mini = floatingFrameOf(pBar);
    if (mini && mini->m_wndDockBar.GetDockedCount() > 1)
        mini = nullptr;
    // A docked bar remembers where it was laid out, so that a double click
    // docks it there again.
    if (pBar->m_pDockContext && pBar->m_pDockBar && !pBar->m_pDockBar->m_bFloating) {
        pBar->m_pDockContext->m_uMRUDockID = static_cast<DWORD>(pBar->m_pDockBar->GetDlgCtrlID());
        pBar->GetWindowRect(&pBar->m_pDockContext->m_rectMRUDockPos);
    }
    if (!mini) {
        mini = new CMiniDockFrameWnd;
        if (!mini->Create(this, dwStyle | (pBar->m_dwStyle & CBRS_FLOAT_MULTI))) {
            delete mini;
            return;
        }
    }
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY);
    const CDockBar* oldDock = pBar->m_pDockBar;
    if (oldDock != &mini->m_wndDockBar)
        DockControlBar(pBar, &mini->m_wndDockBar, nullptr);
    if (pBar->m_pDockContext)
        pBar->m_pDockContext->m_ptMRUFloatPos = point;
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mini->RecalcLayout();
    if (pBar->GetStyle() & WS_VISIBLE)
        mini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

namespace {

// Shows or hides a bar (and the tool frame it floats in) without laying
// anything out.
void showBarNow(CControlBar* bar, BOOL show) {
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    bar->DelayShow(show);  // clears a pending change
    if (CMiniDockFrameWnd* frame = floatingFrameOf(bar)) {
        // The frame takes its bar's size before it is shown, so that the
        // desktop never shows it at another.
        if (show)
            frame->RecalcLayout();
        frame->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    }
}

} // namespace

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (!pBar)
        return;
    CMiniDockFrameWnd* frame = floatingFrameOf(pBar);
    if (bDelay) {
        pBar->DelayShow(bShow);
        DelayRecalcLayout();
    } else {
        showBarNow(pBar, bShow);
        if (frame)
            frame->RecalcLayout();
        RecalcLayout();
    }
}

// ---- saved state ----

namespace {

std::wstring sectionName(LPCWSTR profile, const wchar_t* suffix) {
    return std::wstring(profile ? profile : L"") + suffix;
}

// The entries of one dock bar's array as ids: 0 ends a row; a hidden
// bar's placeholder is its id like a bar's. A row that only the lack of
// room ended goes on: the next start breaks it where its room lacks then.
std::vector<DWORD> arrayIds(const CDockBar& dock) {
    std::vector<DWORD> ids;
    for (int i = 1; i < dock.m_arrBars.GetSize(); ++i) {
        const void* entry = dock.m_arrBars[i];
        if (!entry) {
            if (!dock.isWrapBreak(i))
                ids.push_back(0);
        } else if (isBarEntry(entry)) {
            ids.push_back(static_cast<DWORD>(static_cast<const CControlBar*>(entry)->GetDlgCtrlID()));
        } else {
            ids.push_back(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(entry)));
        }
    }
    return ids;
}

// A floating frame's stored place when enough of it (its top-left corner
// area) lies on a monitor, else a place inside the frame.
CPoint onSomeScreen(CPoint stored, const CFrameWnd& frame) {
    const CRect grip(stored, CSize(32, 16));
    for (const platform::Monitor& monitor : platform::monitors()) {
        CRect common;
        if (common.IntersectRect(&grip, &monitor.work) && common == grip)
            return stored;
    }
    CRect rect;
    frame.GetWindowRect(&rect);
    return CPoint(rect.left + 40, rect.top + 40);
}

} // namespace

void CFrameWnd::SaveBarState(LPCWSTR lpszProfileName) const {
    int index = 0;
    for (const CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd)
            continue;
        const std::wstring name = sectionName(lpszProfileName, L"-Bar") + std::to_wstring(index++);
        platform::BarProfileSection::remove(name);
        platform::BarProfileSection section(name, true);
        section.writeInt(L"BarID", bar->GetDlgCtrlID());
        section.writeInt(L"Visible", bar->IsVisible() ? 1 : 0);
        if (bar->IsDockBar()) {
            const auto* dock = static_cast<const CDockBar*>(bar);
            section.writeIds(L"Bars", arrayIds(*dock));
            if (dock->m_bFloating) {
                CRect rect;
                ::GetWindowRect(::GetParent(dock->m_hWnd), &rect);
                section.writeInt(L"Floating", 1);
                section.writeInt(L"XPos", rect.left);
                section.writeInt(L"YPos", rect.top);
                section.writeInt(L"Horz", (dock->m_dwStyle & CBRS_ORIENT_HORZ) ? 1 : 0);
            }
        } else {
            CRect rect;
            bar->GetWindowRect(&rect);
            if (bar->m_pDockBar && !bar->m_pDockBar->m_bFloating) {
                CRect dockRect;
                bar->m_pDockBar->GetWindowRect(&dockRect);
                rect.OffsetRect(-dockRect.left, -dockRect.top);
            }
            section.writeInt(L"XPos", rect.left);
            section.writeInt(L"YPos", rect.top);
        }
    }
    platform::BarProfileSection summary(sectionName(lpszProfileName, L"-Summary"), true);
    summary.writeInt(L"Bars", index);
}

void CFrameWnd::LoadBarState(LPCWSTR lpszProfileName) {
    const platform::BarProfileSection summary(sectionName(lpszProfileName, L"-Summary"), false);
    const int count = std::clamp(summary.readInt(L"Bars", 0), 0, 0xFFFF);
    struct Saved {
        UINT id;
        bool visible;
        bool floating;
        bool horz;
        CPoint pos;
        std::vector<DWORD> bars;
        bool isDock;
    };
    std::vector<Saved> saved;
    for (int i = 0; i < count; ++i) {
        const platform::BarProfileSection section(sectionName(lpszProfileName, L"-Bar") + std::to_wstring(i), false);
        if (!section.exists())
            continue;
        Saved s{};
        s.id = static_cast<UINT>(section.readInt(L"BarID", 0));
        s.visible = section.readInt(L"Visible", 1) != 0;
        s.floating = section.readInt(L"Floating", 0) != 0;
        s.horz = section.readInt(L"Horz", 1) != 0;
        s.pos = CPoint(section.readInt(L"XPos", 0), section.readInt(L"YPos", 0));
        s.isDock = section.readIds(L"Bars", s.bars);
        saved.push_back(std::move(s));
    }
    // Rebuild each side's rows first, with the bars where they were in
    // them; floating bars get a tool frame of their own.
    for (const Saved& s : saved) {
        if (!s.isDock)
            continue;
        CDockBar* dock = nullptr;
        if (s.floating) {
            const auto first = std::find_if(s.bars.begin(), s.bars.end(), [&](DWORD id) { return GetControlBar(id); });
            if (first == s.bars.end())
                continue;
            CControlBar* bar = GetControlBar(*first);
            FloatControlBar(bar, onSomeScreen(s.pos, *this), s.horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            dock = bar->m_pDockBar;
        } else {
            dock = dockBarOf(this, s.id);
        }
        if (!dock)
            continue;
        // The side's rows are built anew; bars it holds that the state does
        // not name keep a row of their own at its end.
        dock->unwrapRows();
        std::vector<CControlBar*> unnamed;
        for (int i = 0; i < dock->m_arrBars.GetSize(); ++i) {
            auto* bar = isBarEntry(dock->m_arrBars[i]) ? static_cast<CControlBar*>(dock->m_arrBars[i]) : nullptr;
            if (bar && std::find(s.bars.begin(), s.bars.end(), static_cast<DWORD>(bar->GetDlgCtrlID())) == s.bars.end())
                unnamed.push_back(bar);
        }
        dock->m_arrBars.RemoveAll();
        dock->m_arrBars.Add(nullptr);
        for (DWORD id : s.bars) {
            CControlBar* bar = id ? GetControlBar(id) : nullptr;
            if (id == 0) {
                dock->m_arrBars.Add(nullptr);
            } else if (bar && !bar->IsDockBar() && dock->FindBar(bar) < 0) {
                if (bar->m_pDockBar && bar->m_pDockBar != dock)
                    bar->m_pDockBar->RemoveControlBar(bar);
                dock->takeBar(bar);
                dock->m_arrBars.Add(bar);
            }
        }
        dock->m_arrBars.Add(nullptr);
        for (CControlBar* bar : unnamed) {
            if (bar->m_pDockBar == dock && dock->FindBar(bar) < 0)
                dock->m_arrBars.Add(bar);
        }
        dock->tidyRows();
    }
    for (const Saved& s : saved) {
        CControlBar* bar = GetControlBar(s.id);
        if (!bar || bar->IsDockBar())
            continue;
        if (bar->m_pDockBar && !bar->m_pDockBar->m_bFloating)
            bar->SetWindowPos(nullptr, s.pos.x, s.pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // All bars take their visibility before the one layout below, so
        // that rows share their length once, as they were saved.
        showBarNow(bar, s.visible);
    }
    for (const CControlBar* bar : m_listControlBars)
        if (CMiniDockFrameWnd* frame = bar->IsDockBar() ? nullptr : floatingFrameOf(bar))
            frame->RecalcLayout();
    // A tool frame whose bars all went elsewhere (a state that names a bar
    // twice) goes away.
    std::vector<HWND> empty;
    for (const CControlBar* bar : m_listControlBars) {
        if (bar->IsDockBar() && static_cast<const CDockBar*>(bar)->m_bFloating &&
            static_cast<const CDockBar*>(bar)->GetDockedCount() == 0 && bar->m_hWnd)
            empty.push_back(::GetParent(bar->m_hWnd));
    }
    for (HWND frame : empty)
        ::DestroyWindow(frame);
    RecalcLayout();
}

// ---- floating tool frames ----

namespace {

int frameBorder() {
    return ::GetSystemMetrics(SM_CXFRAME);
}

int captionHeight() {
    return ::GetSystemMetrics(SM_CYSMCAPTION);
}

// The corners of the border take this much of each side.
int cornerReach() {
    return captionHeight() + frameBorder();
}

} // namespace

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    const LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
    // No WS_CAPTION or WS_THICKFRAME: those would make the desktop frame
    // the window (a title bar that moves it and maximises it). The frame's
    // own border sizes it along its four sides until its bar allows the
    // corners too (MFS_4THICKFRAME).
    const DWORD style = WS_POPUP | WS_SYSMENU | MFS_4THICKFRAME;
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, L"", style, CRect(0, 0, 100, 100), pParent, 0))
        return FALSE;
    m_wndDockBar.m_pDockSite = dynamic_cast<CFrameWnd*>(pParent);
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    // Bars that float together (CBRS_FLOAT_MULTI) may join this frame.
    m_wndDockBar.m_dwStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    // The main frame keeps the floating side with its bars, for its state.
    if (m_wndDockBar.m_pDockSite)
        m_wndDockBar.m_pDockSite->AddControlBar(&m_wndDockBar);
    return TRUE;
}

CRect CMiniDockFrameWnd::frameAround(const CRect& client) {
    CRect rect = client;
    rect.InflateRect(frameBorder(), frameBorder() + captionHeight(), frameBorder(), frameBorder());
    return rect;
}

CRect CMiniDockFrameWnd::closeButtonRect() const {
    CRect window;
    GetWindowRect(&window);
    const int side = captionHeight() - 4;
    const int right = window.Width() - frameBorder() - 2;
    const int top = frameBorder() + (captionHeight() - side) / 2;
    return CRect(right - side, top, right, top + side);
}

CControlBar* CMiniDockFrameWnd::firstBar() const {
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (isBarEntry(m_wndDockBar.m_arrBars[i]))
            return static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i]);
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    // Without a bar in sight the frame is hidden: it keeps its size for the
    // bar's return.
    if (CControlBar* bar = firstBar(); !bar || !bar->IsVisible())
        return;
    // The frame fits its one bar: the dock bar measures it, then the frame
    // takes that size around its client area.
    m_wndDockBar.m_bLayoutQuery = FALSE;
    const BOOL horz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, horz);
    m_inLayout = true;
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect rect = frameAround(CRect(0, 0, std::max<int>(size.cx, 1), std::max<int>(size.cy, 1)));
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_inLayout = false;
    if (CControlBar* bar = firstBar()) {
        CString title;
        bar->GetWindowText(title);
        CString shown;
        GetWindowText(shown);
        if (title != shown) {
            SetWindowText(title);
            RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        }
    }
}

void CMiniDockFrameWnd::OnSize(UINT type, int cx, int cy) {
    Default();
    if (m_inLayout || type == SIZE_MINIMIZED || !m_wndDockBar.m_hWnd)
        return;
    // The program sized the frame (its border dragged): a bar of dynamic
    // size takes the new client size as its floating size, within its
    // limits, and the frame then fits the bar again.
    if (CControlBar* bar = firstBar(); bar && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        bar->CalcDynamicLayout(cx, LM_HORZ);
        bar->CalcDynamicLayout(cy, LM_HORZ | LM_LENGTHY);
    }
    RecalcLayout();
}

void CMiniDockFrameWnd::OnClose() {
    // Closing the tool frame hides its bar; the bar lives on.
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        auto* bar = isBarEntry(m_wndDockBar.m_arrBars[i]) ? static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i])
                                                          : nullptr;
        if (bar && bar->m_pDockSite)
            bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
    }
}

void CMiniDockFrameWnd::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    RECT* rect = calcValidRects ? &params->rgrc[0] : reinterpret_cast<RECT*>(params);
    if (!rect)
        return;
    rect->left += frameBorder();
    rect->top += frameBorder() + captionHeight();
    rect->right = std::max(rect->left, rect->right - frameBorder());
    rect->bottom = std::max(rect->top, rect->bottom - frameBorder());
}

void CMiniDockFrameWnd::OnNcPaint() {
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    CWindowDC dc(this);
    // A raised border in the face colour, the caption band with the bar's
    // title, and the close button at its right end.
    CRect r = window;
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_3DDKSHADOW));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    r.DeflateRect(1, 1);
    for (int i = 2; i < frameBorder(); ++i) {
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
        r.DeflateRect(1, 1);
    }
    CRect caption(r.left, r.top, r.right, r.top + captionHeight());
    dc.FillSolidRect(&caption, ::GetSysColor(COLOR_ACTIVECAPTION));
    const CRect close = closeButtonRect();
    CString title;
    GetWindowText(title);
    CRect text(caption.left + 3, caption.top, close.left - 2, caption.bottom);
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
    dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(oldFont);
    dc.FillSolidRect(&close, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&close, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
    CPen* oldPen = dc.SelectObject(&pen);
    const CRect cross(close.left + 3, close.top + 3, close.right - 3, close.bottom - 3);
    for (int d = 0; d < 2; ++d) {
        dc.MoveTo(cross.left + d, cross.top);
        dc.LineTo(cross.right + d, cross.bottom);
        dc.MoveTo(cross.right - 1 + d, cross.top);
        dc.LineTo(cross.left - 1 + d, cross.bottom);
    }
    dc.SelectObject(oldPen);
}

LRESULT CMiniDockFrameWnd::OnNcHitTest(CPoint point) {
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(point))
        return HTNOWHERE;
    const CPoint at(point.x - window.left, point.y - window.top);
    if (closeButtonRect().PtInRect(at))
        return HTCLOSE;
    const int border = frameBorder();
    const bool left = at.x < border;
    const bool right = at.x >= window.Width() - border;
    const bool top = at.y < border;
    const bool bottom = at.y >= window.Height() - border;
    if (!left && !right && !top && !bottom)
        return at.y < border + captionHeight() ? HTCAPTION : HTCLIENT;
    if (!(GetStyle() & MFS_4THICKFRAME)) {
        const int reach = cornerReach();
        const bool nearLeft = at.x < reach;
        const bool nearRight = at.x >= window.Width() - reach;
        const bool nearTop = at.y < reach;
        const bool nearBottom = at.y >= window.Height() - reach;
        if ((top || left) && nearTop && nearLeft)
            return HTTOPLEFT;
        if ((top || right) && nearTop && nearRight)
            return HTTOPRIGHT;
        if ((bottom || left) && nearBottom && nearLeft)
            return HTBOTTOMLEFT;
        if ((bottom || right) && nearBottom && nearRight)
            return HTBOTTOMRIGHT;
    }
    return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT hitTest, CPoint point) {
    switch (hitTest) {
    case HTCAPTION:
        // The caption drags the bar: onto a side of the frame to dock it,
        // elsewhere to float it there.
        if (CControlBar* bar = firstBar(); bar && bar->m_pDockContext) {
            bar->m_pDockContext->StartDrag(point);
            return;
        }
        break;
    case HTCLOSE:
        if (closeButtonReleasedOnIt())
            SendMessage(WM_CLOSE);
        return;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTBOTTOM:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        sizeByBorder(hitTest, point);
        return;
    default:
        break;
    }
    Default();
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT hitTest, CPoint point) {
    if (hitTest == HTCAPTION) {
        if (CControlBar* bar = firstBar(); bar && bar->m_pDockContext) {
            bar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CFrameWnd::OnNcLButtonDblClk(hitTest, point);
}

namespace {

// Takes the messages of a local loop while the frame has the capture:
// calls step with each mouse move and the release (true for the release)
// and dispatches the rest; false when Esc, the right button or the loss of
// the capture ended it. what: the loop as LocalLoop names it.
template <typename Step>
bool trackButton(HWND capture, const char* what, Step step) {
    ::SetCapture(capture);
    bool released = false;
    platform::LocalLoop loop(what, capture);
    for (;;) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (loop.ended() || ::GetCapture() != capture)
            break;
        // A release that came before the capture was taken is a
        // non-client one; it ends the loop all the same.
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            CPoint now;
            ::GetCursorPos(&now);
            step(now);
            if (msg.message != WM_MOUSEMOVE) {
                released = true;
                break;
            }
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            break;
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (::GetCapture() == capture)
        ::ReleaseCapture();
    return released;
}

} // namespace

void CMiniDockFrameWnd::sizeByBorder(UINT hitTest, CPoint start) {
    CRect initial;
    GetWindowRect(&initial);
    const bool left = hitTest == HTLEFT || hitTest == HTTOPLEFT || hitTest == HTBOTTOMLEFT;
    const bool right = hitTest == HTRIGHT || hitTest == HTTOPRIGHT || hitTest == HTBOTTOMRIGHT;
    const bool top = hitTest == HTTOP || hitTest == HTTOPLEFT || hitTest == HTTOPRIGHT;
    const bool bottom = hitTest == HTBOTTOM || hitTest == HTBOTTOMLEFT || hitTest == HTBOTTOMRIGHT;
    const HWND self = m_hWnd;
    // The frame follows the pointer; the bar's limits decide its size, and
    // the edge that is not dragged stays where it was.
    const auto sizeTo = [&](const CRect& wanted) {
        SetWindowPos(nullptr, wanted.left, wanted.top, wanted.Width(), wanted.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        if (!::IsWindow(self))
            return;
        CRect got;
        GetWindowRect(&got);
        const int x = left ? wanted.right - got.Width() : wanted.left;
        const int y = top ? wanted.bottom - got.Height() : wanted.top;
        if (x != got.left || y != got.top)
            SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const bool done = trackButton(m_hWnd, "the sizing of a tool frame", [&](CPoint now) {
        CRect wanted = initial;
        const CSize by = now - start;
        if (left)
            wanted.left = std::min<int>(initial.left + by.cx, initial.right - 1);
        if (right)
            wanted.right = std::max<int>(initial.right + by.cx, initial.left + 1);
        if (top)
            wanted.top = std::min<int>(initial.top + by.cy, initial.bottom - 1);
        if (bottom)
            wanted.bottom = std::max<int>(initial.bottom + by.cy, initial.top + 1);
        sizeTo(wanted);
    });
    if (!done && ::IsWindow(self))
        sizeTo(initial);
}

bool CMiniDockFrameWnd::closeButtonReleasedOnIt() {
    CRect window;
    GetWindowRect(&window);
    bool onIt = true;
    const bool released = trackButton(m_hWnd, "the press on a tool frame's close button", [&](CPoint now) {
        onIt = closeButtonRect().PtInRect(CPoint(now.x - window.left, now.y - window.top)) != FALSE;
    });
    return released && onIt;
}
