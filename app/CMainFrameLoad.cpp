// Load Volume: the open dialog, then the dataset it names.
#include "CMainFrame.h"

#include "COpenDialog.h"
#include "CVolRenderApp.h"
#include "SliceFormats.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr const wchar_t* kLoadVolumeTitle = L" Load Volume";

} // namespace

void CMainFrame::OnLoadVolume()
{
    // Refused while the flight recorder runs; the guard also brings the grid back in line with the
    // channels.
    if (refusedWhileRecorderRuns())
        return;
    CVolRenderApp& app = theVolRenderApp();
    const int loaded = app.getVolChannelMngr().getNrVolChannels();
    const std::wstring filter = sliceFileFilter();
    // The first argument is true only when at least one channel is loaded and there is room for
    // another: with 0 loaded, or with maxNrVolumes loaded, it is false.
    COpenDialog dialog(loaded >= 1 && loaded < CVolRenderApp::maxNrVolumes, nullptr, nullptr, 0, filter.c_str(),
                       nullptr);
    if (!showOpenDialog(dialog))
        return;
    // An unchecked central crop passes 100 percent and an unchecked resize passes a factor of 1,
    // so disabled options reach openDataset as neutral values.
    app.openDataset(dialog.GetPathName().GetStdString(), dialog.m_nrDigits,
                    dialog.m_centralXy ? dialog.m_centralXyPercent : 100,
                    dialog.m_centralZ ? dialog.m_centralZPercent : 100, dialog.m_resize ? dialog.m_resizeFactor : 1,
                    dialog.m_convertTo8Bit != 0, dialog.m_markDiscrete != 0, dialog.m_append);
}

void CMainFrame::OnClose()
{
    CVolRenderApp& app = theVolRenderApp();
    // While a dataset opens or the recorder runs, the app is only asked to close later, and the
    // window stays open for now.
    if (app.isOpeningDataset()) {
        app.closeWhenDatasetOpened();
        return;
    }
    if (app.isFlightRecorderRunning()) {
        app.closeWhenFlightRecorderStopped();
        return;
    }
    BitmapMenu<CFrameWnd>::OnClose();
}

bool CMainFrame::showOpenDialog(COpenDialog& dialog)
{
    CVolRenderApp& app = theVolRenderApp();
    dialog.m_ofn.lpstrTitle = kLoadVolumeTitle;
    dialog.m_ofn.nFilterIndex = 1;
    // The buffer is zero-filled and takes at most 1023 characters, so the folder is always
    // terminated and a longer data folder is cut short. The buffer outlives DoModal, which reads
    // it.
    wchar_t initialFolder[1024] = {};
    const std::wstring dataDir = app.getUserSettings().getDataDir();
    dataDir.copy(initialFolder, std::min(dataDir.size(), std::size(initialFolder) - 1));
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    // The resize preference presets the resize box and its factor before the dialog is shown.
    if (app.getPreferences().getDefaultResize()) {
        dialog.m_resize = 1;
        dialog.m_resizeFactor = app.getPreferences().getDefaultResizeFactor();
    }
    return dialog.DoModal() == IDOK;
}
