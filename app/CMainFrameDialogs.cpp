// The frame's modal dialogs: the page layout, the volume properties and the
// preferences.

#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CPageLayoutDlg.h"
#include "CPreferencesDlg.h"
#include "CVolRenderApp.h"
#include "CVolumePropertiesDlg.h"
#include "GlTransFunctPreviewBar.h"

void CMainFrame::onPageLayout()
{
    PageLayoutSettings& layout = theVolRenderApp().getPageLayoutSettings();
    CPageLayoutDlg dialog(this);
    dialog.m_leftMargin = layout.m_leftMargin;
    dialog.m_topMargin = layout.m_topMargin;
    dialog.m_imageSize = layout.m_imageSize;
    if (dialog.DoModal() != IDOK)
        return;
    layout.m_leftMargin = dialog.m_leftMargin;
    layout.m_topMargin = dialog.m_topMargin;
    layout.m_imageSize = dialog.m_imageSize;
}

// The colour bar's labels show the channels' data values, which the dialog
// leaves as they were; they are rebuilt all the same, as after any look at
// the channels' properties.
void CMainFrame::onVolumeProperties()
{
    CVolumePropertiesDlg dialog(this);
    dialog.DoModal();
    if (GlTransFunctPreviewBar::getApplyDataMapping()) {
        GlTransFunctPreviewBar::updateTickLabels();
        redrawView();
    }
}

void CMainFrame::onUpdateVolumeProperties(CCmdUI* cmdUI)
{
    cmdUI->Enable(theVolRenderApp().getVolChannelMngr().getNrVolChannels() > 0);
}

void CMainFrame::onPreferences()
{
    CPreferencesDlg dialog(this);
    dialog.DoModal();
    redrawView();
}
