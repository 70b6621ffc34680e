// The main frame while the flight recorder plays, cycles or writes a movie:
// the loop applies every frame's channel states and pumps messages between
// frames, so a dataset or channel command arriving in the pump would change
// the channels under the running frames. Such commands are disabled and,
// should one arrive anyway, refused.
#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CVolRenderApp.h"

bool CMainFrame::refusedWhileRecorderRuns()
{
    CVolRenderApp& app = theVolRenderApp();
    if (!app.isFlightRecorderRunning())
        return false;
    // The grid changed its own cell before it told the frame.
    getVolChannelMngrDlg().updateStatesWeightsCutClip(app.getVolChannelMngr());
    return true;
}

void CMainFrame::onUpdateLoadVolume(CCmdUI* cmdUI) { cmdUI->Enable(!theVolRenderApp().isFlightRecorderRunning()); }
