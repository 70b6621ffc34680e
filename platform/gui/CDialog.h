#pragma once
// The framework's dialog: a CWnd on a dialog window made from a template of
// the program's resources or from a DLGTEMPLATE in memory, shown modally
// (DoModal: a loop of its own on the one queue, the owner disabled) or
// modeless (Create). Its data moves between members and controls with
// DoDataExchange, run by UpdateData.

#include "CWnd.h"
#include "DataExchange.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Modeless: makes the dialog window (with WM_INITDIALOG) and returns.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
    // Makes the next DoModal use a template in memory.
    BOOL InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
    // Returns the result given to EndDialog: IDOK, IDCANCEL, ... or -1 when
    // the dialog cannot be made or a WM_QUIT ended it.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // The base sends the members to the controls (UpdateData(FALSE)) and
    // lets the dialog set the focus to its first control (TRUE).
    virtual BOOL OnInitDialog();
    // The base takes the controls' data and ends a modal dialog with IDOK
    // when it validates.
    virtual void OnOK();
    virtual void OnCancel();
    // FALSE when a control's text did not validate: the user was told by a
    // message box and the control has the focus.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

    BOOL PreTranslateMessage(MSG* msg) override;

    // The help context of the dialog (its template id unless set otherwise).
    UINT m_nIDHelp = 0;

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // WM_HELP (F1 or context help): the dialog's own WM_COMMANDHELP handler
    // when it has one, else the help viewer with the dialog's help context.
    BOOL OnHelpInfo(HELPINFO* info);

    UINT m_nIDTemplate = 0;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    INT_PTR m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    BOOL createModeless(const std::optional<platform::DialogTemplate>& dialogTemplate, CWnd* parent);
    std::optional<platform::DialogTemplate> modalTemplate() const;
    bool m_modal = false;
};

// The dialog procedure of every CDialog: it runs OnInitDialog and leaves
// every other message to the message maps.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
