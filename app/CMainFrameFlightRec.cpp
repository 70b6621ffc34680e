// The main frame's part in the flight recorder: the road between its
// dialog and the application's recorder, and the dialog's window, made
// hidden with the frame and shown or hidden by its command.
#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CVolRenderApp.h"
#include "FlightRecorderDlgHost.h"

namespace {

class AppFlightRecorderDlgHost : public FlightRecorderDlgHost {
public:
    void sendFlightRecorderCommand(int command, const FlightRecorderData& record) override
    {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->sendFlightRecorderCommand(command, record);
    }
    std::wstring getDatasetName() const override { return theVolRenderApp().getDatasetName(); }
    UserSettings& getUserSettings() override { return theVolRenderApp().getUserSettings(); }
};

AppFlightRecorderDlgHost& recorderDlgHost()
{
    static AppFlightRecorderDlgHost host;
    return host;
}

} // namespace

void CMainFrame::sendFlightRecorderCommand(int command, const FlightRecorderData& record)
{
    if (auto* app = dynamic_cast<CVolRenderApp*>(AfxGetApp())) {
        app->sendFlightRecorderCommand(command, record);
    }
}

// The dialog takes every event, also while it is hidden.
void CMainFrame::notifyFlightRecorderDlg(int event, const FlightRecorderData& record)
{
    m_flightRecorderDlg.onFlightRecorderEvent(event, record);
}

bool CMainFrame::isFlightRecorderDlgVisible() const
{
    return m_flightRecorderDlg.GetSafeHwnd() && m_flightRecorderDlg.IsWindowVisible();
}

bool CMainFrame::createFlightRecorderDlg()
{
    m_flightRecorderDlg.setHost(&recorderDlgHost());
    return m_flightRecorderDlg.create(this) != FALSE;
}

void CMainFrame::destroyFlightRecorderDlg()
{
    if (m_flightRecorderDlg.GetSafeHwnd())
        m_flightRecorderDlg.DestroyWindow();
}

void CMainFrame::onFlightRecorder()
{
    if (!m_flightRecorderDlg.GetSafeHwnd())
        return;
    m_flightRecorderDlg.ShowWindow(m_flightRecorderDlg.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMainFrame::onUpdateFlightRecorder(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_flightRecorderDlg.GetSafeHwnd() != nullptr);
    cmdUI->SetCheck(isFlightRecorderDlgVisible() ? 1 : 0);
}
