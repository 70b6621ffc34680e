#pragma once
// The base of the pages that a dialog shows in its tab control. A page
// remembers the size it had when it was first filled, so that its host can
// size the tab area to the largest page however the pages are moved or
// resized later.

#include "CDialog.h"

class CTabDialog : public CDialog {
public:
    CTabDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

    // Takes the page window's size now; pages call it at the end of their
    // first filling from the data, while initialSizeKnown is FALSE.
    void saveInitialSize() {
        CRect rect;
        GetWindowRect(&rect);
        initialSize = rect.Size();
        initialSizeKnown = TRUE;
    }
    // (0, 0) until saveInitialSize has run.
    CSize getInitialSize() const { return initialSize; }

protected:
    BOOL initialSizeKnown = FALSE;
    CSize initialSize{0, 0};
};
