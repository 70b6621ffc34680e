// The annotations window and its tab control.

#include "CAnnotationsDlg.h"

#include "AppServices.h"
#include "IconApi.h"
#include "VolChannelMngr.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CAnnotationsTabCtrl, CTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, onSelChange)
END_MESSAGE_MAP()

void CAnnotationsTabCtrl::createPages()
{
    CWnd* parent = GetParent();
    // Pages are children of the dialog, not of the tab control; showSelectedPage places them over
    // the tab control's display area.
    m_legendPage.create(parent);
    m_labelsPage.create(parent);
    m_colourBarPage.create(parent);
}

CRect CAnnotationsTabCtrl::displayArea()
{
    CRect rect;
    // This is the window rectangle in the dialog's client coordinates, shrunk by AdjustRect(FALSE)
    // to the area below the tabs.
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    AdjustRect(FALSE, &rect);
    return rect;
}

void CAnnotationsTabCtrl::updateTabs()
{
    // Pages update first, because their first update records the initial size that is read below.
    m_legendPage.update();
    m_labelsPage.update();
    m_colourBarPage.update();

    // The selection is remembered as a page pointer, because tab indices change when the tabs are
    // rebuilt.
    CAnnotationPage* remembered = nullptr;
    const int sel = GetCurSel();
    if (sel >= 0 && sel < static_cast<int>(m_listed.size()))
        remembered = m_listed[static_cast<std::size_t>(sel)];

    DeleteAllItems();
    for (CAnnotationPage* page : m_listed)
        page->ShowWindow(SW_HIDE);
    m_listed.clear();

    // Legend needs at least two channels and the colour bar at least one. Labels is always listed,
    // so m_listed is never empty and front() is valid.
    const int n = appServices().getVolChannelMngr().getNrVolChannels();
    auto add = [this](const wchar_t* text, CAnnotationPage& page) {
        InsertItem(static_cast<int>(m_listed.size()), text);
        m_listed.push_back(&page);
    };
    if (n >= 2)
        add(L"Legend", m_legendPage);
    add(L"Labels", m_labelsPage);
    if (n >= 1)
        add(L"Color bar", m_colourBarPage);

    if (!remembered)
        remembered = m_listed.front();
    const auto it = std::find(m_listed.begin(), m_listed.end(), remembered);
    // The remembered page keeps the selection if it is still listed; otherwise the first tab is
    // chosen. For example, Legend selected with two channels becomes Labels at index 0 when only
    // one channel remains.
    SetCurSel(it == m_listed.end() ? 0 : static_cast<int>(it - m_listed.begin()));

    // The control is sized to the largest initial size of any listed page; AdjustRect(TRUE) turns
    // that display area back into a window size.
    CSize needed(0, 0);
    for (CAnnotationPage* page : m_listed) {
        const CSize size = page->getInitialSize();
        needed.cx = std::max(needed.cx, size.cx);
        needed.cy = std::max(needed.cy, size.cy);
    }
    CRect area = displayArea();
    area.right = area.left + needed.cx;
    area.bottom = area.top + needed.cy;
    AdjustRect(TRUE, &area);
    SetWindowPos(nullptr, 0, 0, area.Width(), area.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    showSelectedPage();
}

void CAnnotationsTabCtrl::showSelectedPage()
{
    const CRect area = displayArea();
    for (CAnnotationPage* page : m_listed)
        page->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_HIDEWINDOW);
    const int sel = GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(m_listed.size()))
        return;
    m_listed[static_cast<std::size_t>(sel)]->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(),
                                                          area.Height(), SWP_SHOWWINDOW);
}

void CAnnotationsTabCtrl::onSelChange(NMHDR*, LRESULT* result)
{
    showSelectedPage();
    *result = 0;
}

BEGIN_MESSAGE_MAP(CAnnotationsDlg, CDialog)
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CAnnotationsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, idTabs, m_tabs);
}

BOOL CAnnotationsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(iconId));
    // LoadIconW with no module handle loads a system icon by its id.
    SendDlgItemMessage(static_cast<int>(idIcon), STM_SETICON, reinterpret_cast<WPARAM>(icon));
    m_tabs.createPages();
    restorePlacement(this);
    return TRUE;
}

void CAnnotationsDlg::OnCancel()
{
    // Esc or close hides the window instead of ending the dialog, so it can be shown again with
    // its state intact.
    ShowWindow(SW_HIDE);
}

void CAnnotationsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (show)
        updateSize();
}

void CAnnotationsDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The placement is saved here on destroy and restored in OnInitDialog.
    savePlacement(this);
}

void CAnnotationsDlg::updateSize()
{
    CRect before;
    m_tabs.GetWindowRect(&before);
    m_tabs.updateTabs();
    CRect after;
    m_tabs.GetWindowRect(&after);
    CRect window;
    GetWindowRect(&window);
    // The dialog grows or shrinks by exactly the tab control's change in size, which keeps its
    // margins around the tabs.
    SetWindowPos(nullptr, 0, 0, window.Width() + after.Width() - before.Width(),
                 window.Height() + after.Height() - before.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
