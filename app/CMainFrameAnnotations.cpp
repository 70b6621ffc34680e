// The main frame's side of the annotations window: creating it hidden with
// the frame, showing and hiding it with its command, and keeping its tabs,
// pages and size current while it is visible. Also the colour bar's part
// in the transfer-function editor's range drags.

#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CVolRenderApp.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"

bool CMainFrame::createAnnotationsDlg()
{
    // Installed before the window is made, so the pages it creates can already ask for the blend
    // mode; the lambda reads the application's current mode on each call instead of keeping one.
    CAnnotationPage::setBlendModeSource([] { return theVolRenderApp().getBlendMode(); });
    return m_annotationsDlg.create(this) != FALSE;
}

void CMainFrame::destroyAnnotationsDlg()
{
    // The window exists only if create succeeded and no earlier destroy ran, so this is a no-op
    // when either is false.
    if (m_annotationsDlg.GetSafeHwnd())
        m_annotationsDlg.DestroyWindow();
}

bool CMainFrame::isAnnotationsDlgVisible() const
{
    // Without a window handle this is false, so IsWindowVisible is never asked of a window that
    // does not exist.
    return m_annotationsDlg.GetSafeHwnd() && m_annotationsDlg.IsWindowVisible();
}

void CMainFrame::updateAnnotationsDlg()
{
    if (isAnnotationsDlgVisible())
        m_annotationsDlg.updateSize();
}

void CMainFrame::onAnnotations()
{
    // A failed create leaves the command doing nothing; onUpdateAnnotations also disables it then.
    if (!m_annotationsDlg.GetSafeHwnd())
        return;
    m_annotationsDlg.ShowWindow(m_annotationsDlg.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMainFrame::onUpdateAnnotations(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_annotationsDlg.GetSafeHwnd() != nullptr);
    cmdUI->SetCheck(isAnnotationsDlgVisible() ? 1 : 0);
}

LRESULT CMainFrame::onTransFunctPreviewBarMoved(WPARAM, LPARAM)
{
    if (isAnnotationsDlgVisible())
        m_annotationsDlg.updatePreviewBarOrientation();
    return 0;
}

LRESULT CMainFrame::onTransFunctRangeChanged(WPARAM, LPARAM)
{
    if (!isAnnotationsDlgVisible())
        return 0;
    // Only the visible pages run their update handlers; passing FALSE keeps controls that have no
    // handler enabled.
    for (CAnnotationPage* page : m_annotationsDlg.getTabs().getListedPages())
        if (page->IsWindowVisible())
            page->UpdateDialogControls(page, FALSE);
    return 0;
}

bool CMainFrame::colourBarFollowsRange()
{
    const GlTransFunctPreviewBar& bar = theVolRenderApp().getScene().getTransFunctPreviewBar();
    return bar.isVisible() && GlTransFunctPreviewBar::getApplyTransFunctRange();
}

void CMainFrame::colourBarRangeChanging()
{
    // The drag affects the view only while the colour bar is shown and set to take the editor
    // range.
    if (!colourBarFollowsRange())
        return;
    GlScene::startTransFunctRangeInteraction();
    GlTransFunctPreviewBar::updateTickLabels();
    // Reached through the main window because this method is static; the dynamic_cast gives null
    // when no CMainFrame is the main window, and then nothing is redrawn.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->redrawView();
}

void CMainFrame::colourBarRangeChangeEnded()
{
    // Ended before the follow check, so the interaction closes even when the colour bar no longer
    // follows the range.
    if (GlScene::getOperation() == 31)
        GlScene::endOverlayInteraction();
    if (!colourBarFollowsRange())
        return;
    GlTransFunctPreviewBar::updateTickLabels();
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->redrawView();
}
