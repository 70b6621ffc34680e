#pragma once
// The one top-level window: menu, toolbar, status panes, the render view,
// and the window every private message goes to.

#include "CFrameWnd.h"
#include "CStatusBar.h"

#include <string>

class CPaneProgress;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;

    // Repaints the view before it returns: the one way to show a change.
    void redrawView();

protected:
    int OnCreate(LPCREATESTRUCT createStruct);
    LRESULT OnRedrawView(WPARAM, LPARAM);
    LRESULT OnUpdateTitle(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    CStatusBar m_statusBar;
};
