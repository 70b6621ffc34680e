// The main frame's part in the flight recorder: the road between its
// dialog and the application's recorder.
#include "CMainFrame.h"
#include "CVolRenderApp.h"

void CMainFrame::sendFlightRecorderCommand(int command, const FlightRecorderData& record)
{
    if (auto* app = dynamic_cast<CVolRenderApp*>(AfxGetApp())) {
        app->sendFlightRecorderCommand(command, record);
    }
}

void CMainFrame::notifyFlightRecorderDlg(int, const FlightRecorderData&)
{
}

bool CMainFrame::isFlightRecorderDlgVisible() const
{
    return false;
}
