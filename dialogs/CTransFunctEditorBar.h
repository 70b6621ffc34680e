#pragma once
// The docking bar " Transfer Function Editor": a caption bar whose client
// area the editor dialog fills. Its docked and floating sizes start at the
// dialog's size plus the caption.

#include "CSizingControlBarG.h"
#include "CTransFunctEditorDlg.h"

class CTransFunctEditorBar : public CSizingControlBarCF {
public:
    CTransFunctEditorDlg& getDlg() { return m_dlg; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CTransFunctEditorDlg m_dlg;
};
