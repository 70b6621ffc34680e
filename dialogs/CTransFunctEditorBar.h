#pragma once
// The docking bar " Transfer Function Editor": a caption bar whose client
// area the editor dialog fills. Its docked and floating sizes start at the
// dialog's size plus the caption.

#include "CDialogHostBar.h"
#include "CTransFunctEditorDlg.h"

class CTransFunctEditorBar : public CDialogHostBar {
public:
    CTransFunctEditorBar() : CDialogHostBar(m_dlg) {}
    CTransFunctEditorDlg& getDlg() { return m_dlg; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CTransFunctEditorDlg m_dlg;
};
