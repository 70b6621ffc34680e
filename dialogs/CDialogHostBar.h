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
    // The same, and while the bars of its row or column share their length
    // this bar keeps what a dialog of minimumSize needs: the others give up
    // their room first.
    void fitToDialog(CSize dialogSize, CSize minimumSize);
    int minLength() const override;

    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CWnd& m_hosted;
    // The dialog's least size; none by default.
    CSize m_minDialogSize{0, 0};
};
