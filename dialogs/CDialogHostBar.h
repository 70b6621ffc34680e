#pragma once
// A caption bar whose client area a dialog fills. The derived bar owns the
// dialog, creates it in its OnCreate and lays it out in its OnSize; this
// base sizes the bar to the dialog and destroys the dialog with the bar.

#include "CSizingControlBarG.h"

class CDialogHostBar : public CSizingControlBarCF {
protected:
    // The dialog is a member of the derived bar: only its address is kept
    // here, and it is used only while the bar's window exists.
    explicit CDialogHostBar(CWnd& dialog) : m_hosted(dialog) {}

    // Sizes the bar, docked and floating, to hold a dialog of dialogSize
    // below the caption.
    void fitToDialog(CSize dialogSize);

    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CWnd& m_hosted;
};
