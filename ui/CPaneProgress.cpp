#include "CPaneProgress.h"

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CStatusBar.h"
#include "CWinApp.h"
#include "IconApi.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr UINT kJobIcon = 140;
constexpr UINT kControlId = 1;
// The main frame rebuilds its caption from the loaded data on this message.
constexpr UINT kUpdateTitle = WM_USER + 0x0A;

CFrameWnd* mainFrame() {
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

CStatusBar* statusBar() {
    CFrameWnd* frame = mainFrame();
    return frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CPaneProgress, CProgressCtrl)
END_MESSAGE_MAP()

CPaneProgress::CPaneProgress(int progressPane, int textPane, const wchar_t* text, bool chain)
    : m_textPane(textPane), m_icon(LoadIconW(nullptr, MAKEINTRESOURCEW(kJobIcon))) {
    if (CStatusBar* bar = statusBar()) {
        if (text)
            m_prefix = text;
        CRect rect;
        bar->GetItemRect(progressPane, &rect);
        if (progressPane == m_textPane)
            m_textPane = -1;
        else
            bar->SendMessage(SB_SETICON, static_cast<WPARAM>(m_textPane), reinterpret_cast<LPARAM>(m_icon));
        m_created = Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, rect, bar, kControlId);
    }
    if (chain) {
        m_infoDlg.Create(nullptr);
        m_infoDlg.SetText(text);
    }
}

CPaneProgress::~CPaneProgress() {
    if (CStatusBar* bar = statusBar(); bar && m_textPane >= 0) {
        bar->SetPaneText(m_textPane, L"", TRUE);
        bar->SendMessage(SB_SETICON, static_cast<WPARAM>(m_textPane), 0);
    }
    if (m_icon)
        DestroyIcon(m_icon);
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(kUpdateTitle);
}

int CPaneProgress::SetStep(int step) {
    if (dialogUp())
        m_infoDlg.SetStep(step);
    return m_created ? CProgressCtrl::SetStep(step) : 0;
}

void CPaneProgress::SetRange(int lower, int upper) {
    if (dialogUp())
        m_infoDlg.SetRange(lower, upper);
    if (m_created)
        SetRange32(lower, upper);
}

int CPaneProgress::StepIt() {
    CStatusBar* bar = statusBar();
    if (m_textPane < 0 || !bar)
        return 0;
    const int previous = CProgressCtrl::StepIt();
    showPercent(*bar, previous, GetPos(), false);
    return previous;
}

int CPaneProgress::SetPos(int position) {
    CStatusBar* bar = statusBar();
    if (m_textPane < 0 || !bar)
        return 0;
    showPercent(*bar, position, position, true);
    return CProgressCtrl::SetPos(position);
}

void CPaneProgress::showPercent(CStatusBar& bar, int position, int dialogPosition, bool moveDialog) {
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    if (upper <= lower)
        return;
    // A load steps once a slice, hundreds of times a second, and each text
    // written costs a repaint sent to the screen, of the pane, the caption
    // or the dialog: a text is written only where it changes, and a step
    // moves the dialog's bar with its text, in one repaint.
    const CString text = percentText(position, lower, upper);
    if (bar.GetPaneText(m_textPane) != text)
        bar.SetPaneText(m_textPane, text, TRUE);
    showAsTitle(text);
    if (dialogUp()) {
        const wchar_t* shown = m_infoDlg.bar().text();
        if (moveDialog || !shown || std::wcscmp(shown, text) != 0)
            m_infoDlg.showStep(dialogPosition, text);
    }
}

void CPaneProgress::SetText(const wchar_t* text) {
    if (text)
        m_prefix = text;
    if (dialogUp() && text)
        m_infoDlg.SetText(text);
    if (CStatusBar* bar = statusBar(); bar && m_textPane >= 0) {
        showAsTitle(m_prefix);
        bar->SetPaneText(m_textPane, m_prefix, TRUE);
    }
}

CString CPaneProgress::percentText(int position, int lower, int upper) const {
    // In doubles throughout: the position + 1 of the last int must not
    // overflow. A position past either end shows 0% or 100%, not a
    // percentage no job can have.
    const double factor = 100.0 / (static_cast<double>(upper) - lower);
    const double percent = std::clamp(factor * (static_cast<double>(position) + 1.0), 0.0, 100.0);
    CString text;
    text.Format(L"%s%d%%", static_cast<LPCWSTR>(m_prefix), static_cast<int>(percent));
    return text;
}

void CPaneProgress::showAsTitle(LPCWSTR text) {
    if (CFrameWnd* frame = mainFrame())
        if (CDocument* document = frame->GetActiveDocument(); document && document->GetTitle() != text)
            document->SetTitle(text);
}
