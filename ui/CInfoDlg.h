#pragma once
// The progress dialog of a long job: a small borderless window with a busy
// clip, a progress bar and a Cancel button. While it is up its owner (the
// main window) is disabled; every progress call lets the pending window
// messages through. Cancelling does not close it: it stays until the
// object goes, when the owner is enabled again, flashed and brought to the
// top. One dialog serves one job: a cancel is never taken back.

#include "CDialog.h"
#include "CIntrProgress.h"
#include "CProgress.h"
#include "ControlClasses.h"

#include <memory>

class CToolBar;

class CInfoDlg : public CDialog, public CIntrProgress {
public:
    // Makes the cancel event; the window comes with Create.
    CInfoDlg();
    ~CInfoDlg() override;

    // Shows the dialog modelessly over the owner (the main window when
    // none is given) and disables the owner. Returns TRUE even when the
    // window cannot be made: the job then runs without it.
    virtual BOOL Create(CWnd* owner);
    // Shows (true) or hides the Cancel button; hidden by default.
    void enableCancel(bool enable);

    // Let pending messages through, then hand the call to the bar.
    int SetStep(int step) override;
    int StepIt() override;
    int SetPos(int position) override;
    void SetRange(int lower, int upper) override;
    void SetText(const wchar_t* text) override;
    // Lets pending messages through, then gives the bar a new position and
    // text together: one repaint where SetPos and SetText make two.
    void showStep(int position, const wchar_t* text);
    // Whether the user pressed Cancel or Esc.
    int IsCancelled() override;
    // The bar that shows the progress and its text.
    const CProgress& bar() const { return m_progress; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enter must not end the job's dialog.
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void pumpMessages() { CIntrProgress::pumpMessages(m_hWnd, true); }
    void restoreOwner();
    void showCancelButton();

    CAnimateCtrl m_animate;
    CProgress m_progress;
    std::unique_ptr<CToolBar> m_toolBar;
    int m_ownerDisabled = 0;
    int m_cancelEnabled = 0;
    int m_cancelled = 0;
    // A handle rather than an object: the owner may go before the dialog.
    HWND m_owner = nullptr;
};
