// The application's flight recorder, the road between it and its dialog,
// which the main frame owns, and what the application does for it as its
// host.
#include "CMainFrame.h"
#include "CPaneProgress.h"
#include "CVolRenderApp.h"
#include "StageProgress.h"

// Made at start-up once the registry key is set, and destroyed, saving its
// settings, at exit; made on first use when a test runs without start-up.
FlightRecorder& CVolRenderApp::getFlightRecorder()
{
    if (!m_flightRecorder) {
        m_flightRecorder = std::make_unique<FlightRecorder>(*this);
    }
    return *m_flightRecorder;
}

void CVolRenderApp::sendFlightRecorderCommand(int command, const FlightRecorderData& record)
{
    getFlightRecorder().execute(command, record);
    // Commands sent from within a run's pump return while it still runs.
    if (m_closeAfterRecorder && !isFlightRecorderRunning()) {
        m_closeAfterRecorder = false;
        if (m_pMainWnd)
            m_pMainWnd->PostMessage(WM_CLOSE);
    }
}

void CVolRenderApp::closeWhenFlightRecorderStopped()
{
    if (!isFlightRecorderRunning())
        return;
    m_closeAfterRecorder = true;
    getFlightRecorder().execute(Stop, getFlightRecorder());
}

void CVolRenderApp::notifyFlightRecorderDlg(int event, const FlightRecorderData& record)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        frame->notifyFlightRecorderDlg(event, record);
    }
}

bool CVolRenderApp::isFlightRecorderDlgVisible() const
{
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    return frame && frame->isFlightRecorderDlgVisible();
}

HWND CVolRenderApp::getFlightRecorderDlgWindow() const
{
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    return frame ? frame->getFlightRecorderDlg().GetSafeHwnd() : nullptr;
}

bool CVolRenderApp::isFlightRecorderRunning() const { return m_flightRecorder && m_flightRecorder->isRunning(); }

std::unique_ptr<CPaneProgress> CVolRenderApp::openProgressStage(const StageObserver& observer, const std::wstring& text,
                                                                bool cancelEnabled, int lower, int upper, int step)
{
    return openStage(observer, text, cancelEnabled, lower, upper, step);
}

bool CVolRenderApp::writeImageFile(Gdiplus::Image& image, const std::wstring& path, int format, LONG jpegQuality)
{
    return saveImage(&image, path, format, jpegQuality);
}
