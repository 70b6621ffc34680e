/*
 * Runs the modeless progress dialog of a long job. Create disables the owner, OnInitDialog builds
 * the toolbar with the Cancel button and starts the busy clip, and every progress call pumps
 * pending messages before forwarding to the bar. OnCancel sets m_cancelled and the event, which
 * IsCancelled reports. OnDestroy, reached from the destructor or a failed Create, enables the
 * owner again through restoreOwner.
 */
#include "CInfoDlg.h"
#include "Events.h"
#include "CToolBar.h"
#include "CWinApp.h"

namespace {

constexpr UINT kTemplate = 333;
constexpr UINT kToolBar = 368;
constexpr UINT kBusyClip = 139;
constexpr int kAnimate = 1565;
constexpr int kProgress = 1566;
constexpr COLORREF kBarColor = RGB(0, 200, 200);

} // namespace

BEGIN_MESSAGE_MAP(CInfoDlg, CDialog)
    ON_WM_DESTROY()
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CInfoDlg::CInfoDlg() : CIntrProgress(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CInfoDlg::~CInfoDlg() {
    // The constructor made this event, so the dialog closes it itself; CIntrProgress leaves
    // closing to the creator.
    if (m_cancelEvent) {
        CloseHandle(m_cancelEvent);
        m_cancelEvent = nullptr;
    }
    // Destroying the window here runs OnDestroy, which enables the owner again.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CInfoDlg::Create(CWnd* owner) {
    if (owner)
        m_owner = owner->m_hWnd;
    else if (CWnd* main = AfxGetMainWnd())
        m_owner = main->m_hWnd;
    // Only an owner that was enabled gets disabled, so restoreOwner never enables a window that
    // other code had disabled.
    if (m_owner && ::IsWindowEnabled(m_owner)) {
        ::EnableWindow(m_owner, FALSE);
        m_ownerDisabled = 1;
    }
    // When the window cannot be made, the owner is enabled again at once; TRUE is returned
    // regardless.
    if (!CDialog::Create(kTemplate, owner))
        restoreOwner();
    return TRUE;
}

void CInfoDlg::enableCancel(bool enable) {
    m_cancelEnabled = enable ? 1 : 0;
    showCancelButton();
}

void CInfoDlg::showCancelButton() {
    // Before OnInitDialog there is no toolbar, so the choice waits in m_cancelEnabled until
    // OnInitDialog applies it.
    if (m_toolBar)
        m_toolBar->SendMessage(TB_HIDEBUTTON, IDCANCEL, m_cancelEnabled ? FALSE : TRUE);
}

int CInfoDlg::SetStep(int step) {
    // Pumping first lets the window repaint and see Cancel clicks while the job keeps the thread
    // busy.
    pumpMessages();
    return m_progress.SetStep(step);
}

int CInfoDlg::StepIt() {
    pumpMessages();
    return m_progress.StepIt();
}

int CInfoDlg::SetPos(int position) {
    pumpMessages();
    return m_progress.SetPos(position);
}

void CInfoDlg::SetRange(int lower, int upper) {
    pumpMessages();
    m_progress.SetRange(lower, upper);
}

void CInfoDlg::SetText(const wchar_t* text) {
    pumpMessages();
    m_progress.SetText(text);
}

void CInfoDlg::showStep(int position, const wchar_t* text) {
    pumpMessages();
    m_progress.showStep(position, text);
}

int CInfoDlg::IsCancelled() {
    // Unlike the base, the event is not tested: the answer is m_cancelled. Without a window,
    // nothing is pumped.
    if (::IsWindow(m_hWnd))
        pumpMessages();
    return m_cancelled;
}

void CInfoDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kAnimate, m_animate);
    DDX_Control(dx, kProgress, m_progress);
}

BOOL CInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(CWnd::FromHandle(m_owner));

    m_toolBar = std::make_unique<CToolBar>();
    m_toolBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR);
    m_toolBar->LoadToolBar(kToolBar);
    m_toolBar->SetBarStyle(CBRS_ALIGN_RIGHT | CBRS_FLYBY | CBRS_TOOLTIPS);
    m_toolBar->EnableToolTips(TRUE);
    m_toolBar->ShowWindow(SW_SHOW);
    // Places the toolbar along the top of the client area.
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    showCancelButton();

    m_progress.setBarColor(kBarColor);
    m_progress.setVertical(0);
    // The control's auto-play style starts the clip once it is open.
    m_animate.SendMessage(ACM_OPENW, 0, kBusyClip);
    return TRUE;
}

void CInfoDlg::OnCancel() {
    // Esc reaches here too, whether or not the button is shown.
    if (!m_toolBar)
        return;
    // The button is disabled, so the cancel is final and a second click does nothing.
    m_toolBar->SendMessage(TB_ENABLEBUTTON, IDCANCEL, FALSE);
    m_cancelled = 1;
    // The event lets code that waits on it, rather than polling, learn of the cancel.
    if (m_cancelEvent)
        SetEvent(m_cancelEvent);
}

void CInfoDlg::OnDestroy() {
    // The owner is enabled before the dialog is destroyed, so it can be activated when this window
    // goes.
    restoreOwner();
    if (m_toolBar) {
        m_toolBar->DestroyWindow();
        m_toolBar.reset();
    }
    // Opening a null clip closes the animation.
    m_animate.SendMessage(ACM_OPENW, 0, 0);
    CDialog::OnDestroy();
}

void CInfoDlg::restoreOwner() {
    if (m_ownerDisabled && m_owner)
        ::EnableWindow(m_owner, TRUE);
    ::FlashWindow(m_owner, TRUE);
    ::BringWindowToTop(m_owner);
    // Cleared so a second call, from OnDestroy after a failed Create or from the destructor, does
    // not enable the owner again.
    m_ownerDisabled = 0;
}
