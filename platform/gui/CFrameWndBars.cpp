// The frame's control bars: layout, docking sides, floating tool frames,
// idle updates, prompts in the message bar and the bars' saved state.

#include "CFrameWnd.h"

#include "BarProfile.h"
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
    if (CMiniDockFrameWnd* frame = floatingFrameOf(bar))
        frame->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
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
// bar's placeholder is its id like a bar's.
std::vector<DWORD> arrayIds(const CDockBar& dock) {
    std::vector<DWORD> ids;
    for (int i = 1; i < dock.m_arrBars.GetSize(); ++i) {
        const void* entry = dock.m_arrBars[i];
        if (!entry)
            ids.push_back(0);
        else if (isBarEntry(entry))
            ids.push_back(static_cast<DWORD>(static_cast<const CControlBar*>(entry)->GetDlgCtrlID()));
        else
            ids.push_back(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(entry)));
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

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    const LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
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

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    // The frame fits its one bar: the dock bar measures it, then the frame
    // takes that size around its client area.
    m_wndDockBar.m_bLayoutQuery = FALSE;
    const BOOL horz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, horz);
    m_inLayout = true;
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rect(0, 0, std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_inLayout = false;
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        if (isBarEntry(m_wndDockBar.m_arrBars[i])) {
            CString title;
            static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i])->GetWindowText(title);
            SetWindowText(title);
            break;
        }
    }
}

void CMiniDockFrameWnd::OnSize(UINT type, int cx, int cy) {
    Default();
    if (m_inLayout || type == SIZE_MINIMIZED || !m_wndDockBar.m_hWnd)
        return;
    // The desktop (or the program) sized the frame: a bar of dynamic size
    // takes the new client size as its floating size, within its limits,
    // and the frame then fits the bar again.
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        if (!isBarEntry(m_wndDockBar.m_arrBars[i]))
            continue;
        auto* bar = static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i]);
        if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
            bar->CalcDynamicLayout(cx, LM_HORZ);
            bar->CalcDynamicLayout(cy, LM_HORZ | LM_LENGTHY);
        }
        break;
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

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT hitTest, CPoint point) {
    if (hitTest == HTCAPTION) {
        for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
            auto* bar = isBarEntry(m_wndDockBar.m_arrBars[i]) ? static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i])
                                                              : nullptr;
            if (bar && bar->m_pDockContext) {
                bar->m_pDockContext->ToggleDocking();
                return;
            }
        }
    }
    CFrameWnd::OnNcLButtonDblClk(hitTest, point);
}
