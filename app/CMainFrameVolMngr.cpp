// The main frame's side of the volume manager: the grid shown again from
// the channels after the frame changed them.

#include "CMainFrame.h"

#include "CVolRenderApp.h"

void CMainFrame::rebuildVolChannelGrid()
{
    getVolChannelMngrDlg().rebuildGrid(theVolRenderApp().getVolChannelMngr());
}

void CMainFrame::refreshVolChannelStates()
{
    getVolChannelMngrDlg().updateStatesWeights(theVolRenderApp().getVolChannelMngr());
}

void CMainFrame::refreshVolChannelWeights()
{
    getVolChannelMngrDlg().updateWeights(theVolRenderApp().getVolChannelMngr());
}
