#pragma once
// The docking bar " View Options": hosts the view options dialog, sized to
// it at creation and filling the bar's client area afterwards.

#include "CDialogHostBar.h"
#include "CViewOptionsDlg.h"

class CViewOptionsBar : public CDialogHostBar {
public:
    CViewOptionsBar() : CDialogHostBar(m_dlg) {}
    CViewOptionsDlg& getDlg() { return m_dlg; }

    // The bar's own update first, then the dialog's controls' enabling.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    CViewOptionsDlg m_dlg;
};
