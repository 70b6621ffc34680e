#include "CMainFrame.h"

#include "CView.h"
#include "PrivateMessages.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_MESSAGE(UWM_REDRAW_VIEW, OnRedrawView)
    ON_MESSAGE(UWM_UPDATE_TITLE, OnUpdateTitle)
    ON_COMMAND(kSaveImageCommand, OnSaveScreenCapture)
    ON_UPDATE_COMMAND_UI(kSaveImageCommand, OnUpdateSaveScreenCapture)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CFrameWnd::OnCreate(createStruct) == -1)
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 1))
        return -1;
    return 0;
}

void CMainFrame::redrawView()
{
    if (CView* view = GetActiveView()) {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
}

LRESULT CMainFrame::OnRedrawView(WPARAM, LPARAM)
{
    redrawView();
    return 0;
}

LRESULT CMainFrame::OnUpdateTitle(WPARAM, LPARAM)
{
    OnUpdateFrameTitle(TRUE);
    return 0;
}
