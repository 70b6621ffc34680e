#pragma once
// The docking bar " Volume Manager": a caption bar whose client area the
// volume manager dialog fills. Its docked and floating sizes start at the
// dialog's size plus the caption.

#include "CDialogHostBar.h"
#include "CVolChannelMngrDlg.h"

class CVolChannelMngrBar : public CDialogHostBar {
public:
    CVolChannelMngrBar() : CDialogHostBar(m_dlg) {}
    ~CVolChannelMngrBar() override;
    CVolChannelMngrDlg& getDlg() { return m_dlg; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CVolChannelMngrDlg m_dlg;
};
