// The entry of every load and its inverse: scan the picked file, load what
// fits into a copy of the channel manager, and only then replace the loaded
// dataset; clearing puts the scene back into its no-data state.
#include "CVolRenderApp.h"

#include "CWnd.h"
#include "ColourConversion.h"
#include "DatasetFiles.h"
#include "DatasetStrings.h"
#include "FileNames.h"
#include "Files.h"
#include "GlScene.h"
#include "GlVolumeData.h"
#include "InvalidVxmFile.h"
#include "LoadProgress.h"
#include "LightingContext.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "PrivateMessages.h"
#include "RenderContext.h"
#include "SceneFrame.h"
#include "StringConversion.h"

#include <algorithm>

namespace {

void reportLoadError(const std::string& text)
{
    AfxMessageBox(formatString(IDS_LOAD_ERROR, (L"\r\n" + utf8ToWstring(text)).c_str()).c_str(), MB_OK | MB_ICONERROR);
}

} // namespace

bool CVolRenderApp::openDataset(const std::wstring& path, int nrDigits, int centralXyPercent, int centralZPercent,
                                int resizeFactor, bool convertTo8Bit, bool markDiscrete, bool append)
{
    // The flight recorder's running frames hold the loaded channels.
    if (m_openingDataset || isFlightRecorderRunning())
        return false;
    struct Opening {
        CVolRenderApp& app;
        explicit Opening(CVolRenderApp& a) : app(a) {
            app.m_openingDataset = true;
            app.m_closeAfterOpening = false;
        }
        ~Opening() {
            app.m_openingDataset = false;
            LoadProgress::cancelAll(false);
            if (app.m_closeAfterOpening && app.m_pMainWnd)
                app.m_pMainWnd->PostMessage(WM_CLOSE);
            app.m_closeAfterOpening = false;
        }
    } opening(*this);
    return openDatasetNow(path, nrDigits, centralXyPercent, centralZPercent, resizeFactor, convertTo8Bit,
                          markDiscrete, append);
}

void CVolRenderApp::closeWhenDatasetOpened()
{
    if (!m_openingDataset)
        return;
    m_closeAfterOpening = true;
    LoadProgress::cancelAll(true);
    // The load may be waiting in one of its dialogs (a RAW description, an
    // 8-bit window) or in a message box over one: each is cancelled, the
    // innermost first, so that the load ends without an answer.
    std::vector<HWND> waiting;
    const HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND w = GetActiveWindow(); w && w != main; w = GetWindow(w, GW_OWNER))
        waiting.push_back(w);
    for (HWND w : waiting)
        PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
}

bool CVolRenderApp::openDatasetNow(const std::wstring& path, int nrDigits, int centralXyPercent,
                                   int centralZPercent, int resizeFactor, bool convertTo8Bit, bool markDiscrete,
                                   bool append)
{
    m_fileMngr.setNrDigits(nrDigits);
    m_userSettings.setDataDir(getFolder(path).GetStdString());

    DatasetScan scan;
    switch (scanDataset(path, scan)) {
    case scanOk:
        break;
    // A file the program cannot open is said to be one, whichever way it
    // was named (dropped, typed or on the command line).
    case scanUnsupported:
        reportLoadError("This file extension ('" + wstringToUtf8(getFileExt(path).GetStdString()) +
                        "') is not supported.");
        return false;
    case scanBadVxm:
        reportLoadError(InvalidVxmFile(path).what());
        return false;
    default:
        return false;
    }

    const int loadedBefore = append ? m_volChannelMngr.getNrVolChannels() : 0;
    const int freePlaces = maxNrVolumes - loadedBefore;
    VolChannelMngr working;
    if (append)
        working = m_volChannelMngr;
    // Until the new dataset is complete the loaded one stays, GPU sets and
    // all: the new sets come after its sets.
    const int gpuSetsBefore = GlVolumeData::getNrSets();
    m_loadedBackground.reset();
    m_loadedLabelTexts.clear();

    int loaded = 0;
    const int result = loadScanned(working, scan, freePlaces, centralXyPercent, centralZPercent, resizeFactor,
                                   convertTo8Bit, markDiscrete, loaded);
    if (result != loadOk) {
        while (GlVolumeData::getNrSets() > gpuSetsBefore)
            GlVolumeData::dropLastSet();
        m_fileMngr.clear();
        m_loadedBackground.reset();
        m_loadedLabelTexts.clear();
        // The loaders wrote their lookup tables into the layers of the
        // channels that are still loaded.
        for (int i = 0; i < m_volChannelMngr.getNrVolChannels(); ++i)
            GlVolumeData::updateTransFunctTex(m_volChannelMngr, i);
        return false;
    }

    if (!append)
        clearDataset();
    if (m_loadedBackground) {
        m_viewBackgroundSettings.setBckgrndType(0);
        m_viewBackgroundSettings.setBckgrndColor(RGBtoColorref(*m_loadedBackground));
        m_loadedBackground.reset();
    }
    applyLoadedLabelTexts();
    m_volChannelMngr = working;
    m_volChannelMngr.select(loadedBefore);
    onDatasetLoaded();

    if (loaded != scan.count)
        AfxMessageBox(formatString(IDS_MAX_VOLUMES_PARTLY, maxNrVolumes, loaded, scan.count,
                                   loaded == 1 ? L"has" : L"have")
                          .c_str(),
                      MB_OK | MB_ICONINFORMATION);
    return true;
}

// A file's label k goes to index k; while the scene holds fewer than k
// labels it goes at the end, so that a file with only its second text
// set still loads.
void CVolRenderApp::applyLoadedLabelTexts()
{
    for (int k = 0; k < static_cast<int>(m_loadedLabelTexts.size()); ++k) {
        const std::wstring& text = m_loadedLabelTexts[static_cast<std::size_t>(k)];
        if (text.empty())
            continue;
        int idx = k;
        if (GlLabels::getNrLabels() < GlLabels::maxNrLabels) {
            idx = std::min(k, GlLabels::getNrLabels());
            GlLabels::addLabel(idx, std::wstring());
        }
        GlLabels::setString(idx, text);
        GlLabels::setVisible(idx, true);
    }
    m_loadedLabelTexts.clear();
}

int CVolRenderApp::loadScanned(VolChannelMngr& mngr, const DatasetScan& scan, int freePlaces, int centralXyPercent,
                               int centralZPercent, int resizeFactor, bool convertTo8Bit, bool markDiscrete,
                               int& loaded)
{
    if (scan.fileType == imgFileVxm) {
        if (scan.count > freePlaces) {
            AfxMessageBox(formatString(IDS_MAX_VOLUMES_REFUSED, maxNrVolumes, scan.count).c_str(),
                          MB_OK | MB_ICONINFORMATION);
            return loadFailed;
        }
        loaded = scan.count;
        return loadMultiChannelDataset(mngr, scan.files.front());
    }
    if (!scan.isList) {
        loaded = scan.count;
        return loadSingleVolume(mngr, scan.files.front(), centralXyPercent, centralZPercent, resizeFactor,
                                convertTo8Bit, markDiscrete, 0, 0);
    }
    loaded = std::min(scan.count, freePlaces);
    int taken = 0;
    if (scan.hasPlainSeries) {
        // The plain series is never discrete data.
        const int result = loadSingleVolume(mngr, scan.files.front(), centralXyPercent, centralZPercent, resizeFactor,
                                            convertTo8Bit, false, 1, loaded);
        if (result != loadOk)
            return result;
        taken = 1;
    }
    const int remaining = loaded - taken;
    for (int g = 0; g * 4 < remaining; ++g) {
        const int n = std::min(remaining - 4 * g, 4);
        const std::vector<std::wstring> paths(scan.files.begin() + taken, scan.files.begin() + taken + n);
        const int result = loadVolumeGroup(mngr, g == 0, paths, centralXyPercent, centralZPercent, resizeFactor,
                                           convertTo8Bit, markDiscrete, taken + 1, loaded);
        if (result != loadOk)
            return result;
        taken += n;
    }
    return loadOk;
}

// The loaded dataset's GPU sets come first, one for each of its channel
// sets: a replacing load, which clears at its commit, has put the sets of
// the new dataset behind them.
void CVolRenderApp::clearDataset()
{
    const int nrGpuSets = m_volChannelMngr.getNrSets();
    m_volChannelMngr.clear();
    GlVolumeData::dropFirstSets(nrGpuSets);
    GlTransFunctPreviewBar::setVolChannelIdx(-1);
    m_scene->getTransFunctPreviewBar().setVisible(false);
    m_scene->getLegend().setVisible(false);
    getFlightRecorder().reset();
    if (getIllumMode().any())
        setIllumMode(IllumMode());
    m_scene->resetObject();
    m_scene->getClipPlanes().updateScaleMarkerSpacing();
    rebuildShaders();
    // The frame redraws the view once it has followed the change: a second
    // redraw would render the same frame again.
    if (HWND main = getMainWindow())
        ::SendMessage(main, UWM_DATASET_CLEARED, 0, 0);
}

void CVolRenderApp::onDatasetLoaded()
{
    const int active = m_volChannelMngr.getNrActiveVolChannels();
    GlVolumeData::updateGeometry(m_volChannelMngr);
    if (m_pendingLightingContext) {
        m_scene->setLightingContext(*m_pendingLightingContext);
        delete m_pendingLightingContext;
        m_pendingLightingContext = nullptr;
    }
    if (active > 1) {
        // Several channels blend as a volume and have no surface lighting.
        setBlendMode(0);
        IllumMode illum = getIllumMode();
        if (illum.test(0)) {
            illum.reset(0);
            setIllumMode(illum);
        }
    }
    m_scene->resetObject();
    m_scene->getClipPlanes().updateScaleMarkerSpacing();
    // The colour bar shows the first active channel; the legend lists the
    // new channels.
    const std::vector<VolChannelMngr::StructIdx> activeChannels = m_volChannelMngr.getActiveStructIdxs();
    GlTransFunctPreviewBar::setVolChannelIdx(
        activeChannels.empty() ? -1 : m_volChannelMngr.toSingleIdx(activeChannels.front()));
    GlLegend::update();
    rebuildShaders();
    // Key frames never outlive the dataset they were taken from.
    getFlightRecorder().reset();
    if (HWND main = getMainWindow())
        ::SendMessage(main, UWM_DATASET_LOADED, 0, 0);
}

void CVolRenderApp::rebuildShaders()
{
    if (!m_glReady)
        return;
    SceneFrame frame(*m_scene, m_volChannelMngr);
    RenderContext::getInstance()->rebuildShaderPrograms(frame);
}

std::wstring CVolRenderApp::resolveFilePath(const std::wstring& path) const
{
    if (path.empty())
        return {};
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return path;
    const std::vector<std::wstring> matches = findDatasetFiles(path);
    return matches.empty() ? std::wstring() : matches.front();
}
