#pragma once
// The progress that long jobs are handed: a progress control over one pane
// of the main frame's status bar, the job's text with the percentage done
// in another pane and in the main window's caption (as the active
// document's title), and a chained progress dialog that shows the same
// progress and offers Cancel. Deleting it clears the pane, enables the main
// window again and asks the frame to rebuild its caption.

#include "CInfoDlg.h"
#include "CString.h"
#include "ControlClasses.h"
#include "IPlgProgress.h"

class CStatusBar;

class CPaneProgress : public CProgressCtrl, public IPlgProgress {
public:
    // textPane -1: no text anywhere. text may be null. With chain, the
    // progress dialog comes up at once.
    CPaneProgress(int progressPane, int textPane, const wchar_t* text, bool chain);
    ~CPaneProgress() override;
    CPaneProgress(const CPaneProgress&) = delete;
    CPaneProgress& operator=(const CPaneProgress&) = delete;

    // Whether the dialog offers Cancel for the stage that follows.
    void enableCancel(bool enable) { m_infoDlg.enableCancel(enable); }
    const CInfoDlg& infoDlg() const { return m_infoDlg; }

    // Return the control's previous step, or 0 without a control.
    int SetStep(int step) override;
    // Return the control's previous position, or 0 when nothing was done.
    // The pane, the caption and the dialog show every step's percentage;
    // each is written only when its text changes, which happens at most 101
    // times in a range however many steps it has, and the dialog's bar
    // moves with its text.
    int StepIt() override;
    int SetPos(int position) override;
    void SetRange(int lower, int upper) override;
    // A null text keeps the job's text but shows it again.
    void SetText(const wchar_t* text) override;
    int IsCancelled() override { return m_infoDlg.IsCancelled(); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool dialogUp() const { return ::IsWindow(m_infoDlg.GetSafeHwnd()) != FALSE; }
    // The text with the percentage done at the position, which counts the
    // item being worked on: position 0 of 4 is 25%.
    CString percentText(int position, int lower, int upper) const;
    // Shows the percentage at the position in the text pane, the caption
    // and the dialog, each where it shows another text, and moves the
    // dialog's bar to dialogPosition with its text (with moveDialog also
    // when the text stays). An empty range shows nothing.
    void showPercent(CStatusBar& bar, int position, int dialogPosition, bool moveDialog);
    // Makes the text the active document's title, so the caption shows it.
    void showAsTitle(LPCWSTR text);

    CInfoDlg m_infoDlg;
    int m_textPane;
    CString m_prefix;
    HICON m_icon;
    int m_created = 0;
};
