/*
 * Runs dialogs by binding the CDialog object to its window through the creation hook placed around
 * platform::createDialog, so AfxDlgProc can find the object when WM_INITDIALOG arrives. Modal and
 * modeless creation share that path. DoModal then runs platform::runModalDialog, which passes
 * queued messages through the pretranslate chain via modalFilter, and destroys the window once the
 * loop returns. UpdateData drives DoDataExchange and turns a thrown CDataExchangeFailure into
 * FALSE.
 */
#include "CDialog.h"

#include "CWinApp.h"
#include "HelpApi.h"
#include "Win32.h"
#include "WinCommonDialogs.h"

namespace {

// Help contexts of dialogs lie above this base, as the framework numbers them.
constexpr DWORD_PTR kDialogHelpBase = 0x20000;

// Gives the dialog and the windows above it the first look at each message of the modal loop.
bool modalFilter(HWND dialog, MSG* msg) {
    return CWnd::WalkPreTranslateTree(dialog, msg) != FALSE;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    // The creation hook has already put this object in the permanent map, so the lookup finds it;
    // a window with no object gets TRUE, which lets the system set the focus.
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

BOOL CDialog::createModeless(const std::optional<platform::DialogTemplate>& dialogTemplate, CWnd* parent) {
    // Fails when no template was found or this object already has a window.
    if (!dialogTemplate || m_hWnd)
        return FALSE;
    // Without a parent the dialog belongs to the main window, and stays in
    // front of it (a progress window with its Cancel button included).
    if (!parent && !(dialogTemplate->style & WS_CHILD))
        parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    AfxHookWindowCreate(this);
    HWND hwnd = platform::createDialog(*dialogTemplate, parent ? parent->m_hWnd : nullptr, AfxDlgProc,
                                       reinterpret_cast<LPARAM>(this));
    AfxUnhookWindowCreate();
    // Succeeds only if the hook bound this object to the new window.
    return hwnd && m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    // A help context set before Create is kept.
    if (!m_nIDHelp)
        m_nIDHelp = templateId;
    return createModeless(platform::findDialogTemplate(templateId), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent) {
    return createModeless(platform::readDialogTemplate(dialogTemplate), parent);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent) {
    if (!dialogTemplate)
        return FALSE;
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return TRUE;
}

std::optional<platform::DialogTemplate> CDialog::modalTemplate() const {
    if (m_lpDialogTemplate)
        return platform::readDialogTemplate(m_lpDialogTemplate);
    return platform::findDialogTemplate(m_nIDTemplate);
}

INT_PTR CDialog::DoModal() {
    const auto dialogTemplate = modalTemplate();
    if (!dialogTemplate || m_hWnd)
        return -1;
    HWND owner = platform::modalOwner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    m_nModalResult = -1;
    m_modal = true;
    AfxHookWindowCreate(this);
    HWND hwnd = platform::createDialog(*dialogTemplate, owner, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    AfxUnhookWindowCreate();
    if (hwnd && m_hWnd == hwnd)
        m_nModalResult = platform::runModalDialog(hwnd, owner, modalFilter);
    m_modal = false;
    // Runs whether or not the loop ran, so the same object can call DoModal again.
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    // Stored first, so the result stands even when there is no window.
    m_nModalResult = result;
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    // The earlier lockout window is saved and restored after the exchange, even when the exchange
    // threw.
    const HWND lockedBefore = AfxSetLockoutNotifyWindow(m_hWnd);
    BOOL ok = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        ok = FALSE;
    }
    AfxSetLockoutNotifyWindow(lockedBefore);
    // Example: a bad number in an edit control leaves that control focused with all its text
    // selected, ready to be typed over.
    if (!ok && dx.m_hWndLastControl && ::IsWindow(dx.m_hWndLastControl)) {
        ::SetFocus(dx.m_hWndLastControl);
        if (dx.m_bEditLastControl)
            ::SendMessageW(dx.m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    return ok;
}

void CDialog::NextDlgCtrl() const {
    SendMessage(WM_NEXTDLGCTL, FALSE, 0);
}

void CDialog::PrevDlgCtrl() const {
    SendMessage(WM_NEXTDLGCTL, TRUE, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages go to IsDialogMessage, which handles Tab, the arrow keys, Enter and
    // Escape.
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnHelpInfo(HELPINFO*) {
    // Example: m_nIDHelp 100 gives 0x20000 + 100 = 0x20064; m_nIDHelp 0 gives context 0.
    const DWORD_PTR context = m_nIDHelp ? kDialogHelpBase + m_nIDHelp : 0;
    // A nonzero reply means a WM_COMMANDHELP handler has dealt with the request.
    if (!SendMessage(WM_COMMANDHELP, 0, static_cast<LPARAM>(context)))
        ::HtmlHelpW(m_hWnd, nullptr, HH_HELP_CONTEXT, context);
    return TRUE;
}
