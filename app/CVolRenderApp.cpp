/*
 * Runs the application object's life. The constructor makes it the object that theVolRenderApp
 * returns. InitInstance registers resources and dialogs, builds the scene and lets
 * ProcessShellCommand make the frame, document and view; only after that succeeds is m_glReady
 * set, then stored state is applied and the command-line file opened. ExitInstance saves settings
 * and releases OpenGL resources only when m_glReady is set. The destructor frees the scene and
 * pending records and withdraws the service registrations.
 */
#include "CVolRenderApp.h"

#include "AppResources.h"
#include "CAboutDlg.h"
#include "Bitmap.h"
#include "CDib.h"
#include "CDocTemplate.h"
#include "CDravoCommandLineInfo.h"
#include "CMainFrame.h"
#include "CRenderView.h"
#include "CVolRenderDoc.h"
#include "GlScene.h"
#include "IconApi.h"
#include "ImportDialogs.h"
#include "LargePages.h"
#include "LightingContext.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "MessageBoxDialog.h"
#include "Module.h"
#include "PrivateMessages.h"
#include "RenderContext.h"
#include "Resources.h"
#include "SceneViewBackground.h"
#include "StringConversion.h"
#include "TransferFunction.h"
#include "TransFunctFile.h"
#include "VolumeExport.h"
#include "Wgl.h"
#include "WindowApi.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Set by the constructor and cleared by the destructor; while it is null, theVolRenderApp throws.
CVolRenderApp* runningApp = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CVolRenderApp, CWinApp)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CVolRenderApp::CVolRenderApp()
    : CWinApp(L"Dravo")
{
    runningApp = this;
    EnableHtmlHelp();
}

CVolRenderApp::~CVolRenderApp()
{
    // The background object holds a reference to *m_scene, so it must go before the scene is
    // deleted.
    m_sceneBackground.reset();
    delete m_scene;
    delete m_pendingTransFunct;
    delete m_pendingLightingContext;
    // Null withdraws the registrations, so nothing is left pointing at a destroyed object.
    registerAppServices(nullptr);
    registerImportUi(nullptr);
    // Cleared only when it still names this object, so destroying another instance leaves the
    // current one reachable.
    if (runningApp == this)
        runningApp = nullptr;
}

CVolRenderApp& theVolRenderApp()
{
    if (!runningApp)
        throw std::logic_error("theVolRenderApp() : no application object.");
    return *runningApp;
}

BOOL CVolRenderApp::InitInstance()
{
    // Before the frame is built: its layout and the driver's render targets
    // then reuse the memory they free.
    platform::reuseFreedBlocks();
    // A failing base start-up stops here, before anything is registered or built.
    if (!CWinApp::InitInstance())
        return FALSE;
    // The OpenGL driver loads while the frame and its bars are built.
    platform::prepareWglDisplay();
    registerAppResources();
    // A box installed before (a test's capture) keeps answering.
    if (!platform::messageBoxHandlerReplaced())
        platform::installMessageBoxDialog();
    registerImportDialogs();
    SetRegistryKey(L"VelDran");
    LoadStdProfileSettings(0);
    getFlightRecorder();

    // The template ties document, frame and view together; ProcessShellCommand creates them later.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVolRenderDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CRenderView)));
    m_accelerators = LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME));
    m_fileMngr.setTempFolder(L"c:\\windows\\temp\\Dravo");
    setColorToGrayMode(1);

    // The scene exists before ProcessShellCommand builds the frame and the view.
    createScene();
    m_appDir = platform::programFolder();

    ParseCommandLine(theCommandLineInfo);
    // On failure m_glReady stays false, so ExitInstance neither saves settings nor releases OpenGL
    // resources.
    if (!ProcessShellCommand(theCommandLineInfo))
        return FALSE;
    m_glReady = true;

    // Pending records are only filled when the switch is given together with a file name.
    if (theCommandLineInfo.useLastActiveSettings() && !theCommandLineInfo.getFileName().empty())
        restoreLastActiveState();

    // Runs after the frame exists, because a failed image cube is reported to the frame's view
    // options dialog.
    applyViewBackground();
    loadSceneSettings();
    RenderContext::getInstance()->updateViewport();
    loadLogoImage();

    const auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    // A frame that is not a CMainFrame is shown with SW_SHOW.
    m_pMainWnd->ShowWindow(frame ? frame->firstShowCommand() : SW_SHOW);
    m_pMainWnd->UpdateWindow();
    setMainWindowIcon();
    ::PostMessage(getMainWindow(), UWM_UPDATE_TITLE, 0, 0);

    // The file opens last, after the main window has been shown.
    openCommandLineFile();
    return TRUE;
}

int CVolRenderApp::ExitInstance()
{
    // Without the view's OpenGL context start-up ended before the scene's
    // settings were loaded: saving them would overwrite the stored ones
    // with defaults, and there are no OpenGL resources to release.
    if (m_glReady) {
        saveSceneSettings();
        VolumeExport::deleteRenderTarget();
        GlScene::releaseGlResources();
        saveLastActiveState();
    }
    // The background and the flight recorder are dropped on every exit; the render context only
    // once it was made.
    m_sceneBackground.reset();
    m_flightRecorder.reset();
    TransFunctFile::deleteInstance();
    if (m_glReady)
        RenderContext::destroyInstance();
    return CWinApp::ExitInstance();
}

BOOL CVolRenderApp::ProcessMessageFilter(int code, LPMSG msg)
{
    // Accelerators are tried only when they loaded and a main window exists; a translated message
    // is consumed.
    if (m_accelerators && m_pMainWnd && m_pMainWnd->m_hWnd
        && ::TranslateAcceleratorW(m_pMainWnd->m_hWnd, m_accelerators, msg))
        return TRUE;
    return CWinApp::ProcessMessageFilter(code, msg);
}

void CVolRenderApp::createScene()
{
    // May be called again: the old background goes before the old scene is deleted, and the new
    // background wraps the new scene.
    m_sceneBackground.reset();
    delete m_scene;
    m_scene = new GlScene(0);
    m_scene->setInitialVisibility();
    m_sceneBackground = std::make_unique<SceneViewBackground>(*m_scene);
    registerAppServices(this);
}

void CVolRenderApp::restoreLastActiveState()
{
    // Serves only as the target of the load; a pending copy replaces the previous one only when
    // the load succeeds.
    TransferFunction transFunct(TransferFunction::VA);
    if (loadLastActiveTransFunct(transFunct)) {
        delete m_pendingTransFunct;
        m_pendingTransFunct = new TransferFunction(transFunct);
    }
    LightingContext context;
    // The same rule applies to the lighting context.
    if (loadLastActiveLightingContext(context)) {
        delete m_pendingLightingContext;
        m_pendingLightingContext = new LightingContext(context);
    }
}

// An image cube whose stored name loads no images would show its faces
// bare: the start falls back to the colour fill, keeping the name, as the
// name typed in the view options does when it fails. No box holds up the
// start (nor a program started by a script); the reason goes to standard
// error, as with a damaged settings file.
void CVolRenderApp::applyViewBackground()
{
    // Only an image cube that failed to apply falls through. A successful apply, or any other
    // type, returns here.
    if (m_viewBackgroundSettings.apply() ||
        m_viewBackgroundSettings.getBckgrndType() != ViewBackgroundSettings::imageCube)
        return;
    m_viewBackgroundSettings.setBckgrndType(ViewBackgroundSettings::colorFill);
    // When the main window is not a CMainFrame, the dialog is not told.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->getViewOptionsBar().getDlg().cubeImagesNotLoaded();
    const std::wstring reason = CViewOptionsDlg::missingCubeImageText(m_viewBackgroundSettings.getFailedCubeImage());
    std::fprintf(stderr, "dravo: %s Starting with the colour fill.\n", wstringToUtf8(reason).c_str());
}

void CVolRenderApp::loadSceneSettings()
{
    m_scene->getView().loadSettings();
    ::PostMessage(getMainWindow(), UWM_VIEW_ANGLE_CHANGED, 0, 0);
    m_scene->getLightSource().loadSettings();
    m_scene->getLightingSettings().loadSettings();
    GlScaleBar::loadSettings();
    GlTransFunctPreviewBar::loadSettings();
    GlLegend::loadSettings();
    GlLabels::loadSettings();
    // Runs after all settings have loaded, so the spacing follows the loaded view.
    m_scene->getClipPlanes().updateScaleMarkerSpacing();
}

void CVolRenderApp::saveSceneSettings()
{
    m_scene->getView().saveSettings();
    m_scene->getLightSource().saveSettings();
    m_scene->getLightingSettings().saveSettings();
    GlScaleBar::saveSettings();
    GlTransFunctPreviewBar::saveSettings();
    GlLegend::saveSettings();
    GlLabels::saveSettings();
}

void CVolRenderApp::loadLogoImage()
{
    constexpr UINT kLogoResource = 194;
    // When the resource is missing, no image is set; the hide switch below still applies.
    if (const auto blob = platform::findResourceBlob(RT_RCDATA, kLogoResource)) {
        const std::unique_ptr<Gdiplus::Bitmap> image(
            Gdiplus::Bitmap::FromMemory(blob->data(), static_cast<UINT>(blob->size())));
        GlLogo::setImage(image.get());
    }
    if (theCommandLineInfo.hideLogo())
        m_scene->getLogo().setVisible(false);
}

void CVolRenderApp::OnAppAbout()
{
    CAboutDlg dialog;
    dialog.DoModal();
}

void CVolRenderApp::setMainWindowIcon()
{
    HICON icon = LoadIcon(IDR_MAINFRAME);
    if (!icon)
        return;
    // WM_SETICON returns the previous small icon, which is destroyed unless it is the same handle.
    const auto previous = reinterpret_cast<HICON>(
        ::SendMessage(getMainWindow(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
    if (previous && previous != icon)
        ::DestroyIcon(previous);
}

void CVolRenderApp::openCommandLineFile()
{
    const std::wstring fileName = theCommandLineInfo.getFileName();
    if (fileName.empty())
        return;
    const std::wstring path = resolveFilePath(fileName);
    // A name that resolves to nothing opens nothing. Otherwise the load uses 100 percent central
    // regions, resize factor 1, no 8-bit conversion and no discrete marking, and replaces the
    // dataset instead of appending.
    if (!path.empty())
        openDataset(path, theCommandLineInfo.getNrDigits(), 100, 100, 1, false, false, false);
}

LightingSettings& CVolRenderApp::getLightingSettings()
{
    return m_scene->getLightingSettings();
}

std::wstring CVolRenderApp::getDatasetName() const
{
    // Without channel sets the name is empty; otherwise it is the file name of channel 0.
    if (m_volChannelMngr.getNrSets() == 0)
        return {};
    return m_volChannelMngr.getVolChannel(0).getFileInfo().fileName;
}

bool CVolRenderApp::setInteractionMode(int mode)
{
    // Returns true only when the mode actually changes.
    if (mode == m_interactionMode)
        return false;
    m_interactionMode = mode;
    return true;
}

bool CVolRenderApp::checkInteractionMode()
{
    // Mode 2 with no illumination bit set drops to mode 1.
    if (m_scene->getVolume().getIllumMode().none() && m_interactionMode == 2) {
        m_interactionMode = 1;
        return true;
    }
    return false;
}

void CVolRenderApp::getTransFunctPreviewXRange(int volChanIdx, float& from, float& to) const
{
    // Checked before any output is written; a bad index leaves from and to untouched.
    if (volChanIdx < 0 || volChanIdx >= m_volChannelMngr.getNrVolChannels())
        throw std::out_of_range("CVolRenderApp::getTransFunctPreviewXRange(): unexpected value for volChanIdx.");
    from = 0.0f;
    to = 1.0f;
    // Without a CMainFrame, the range stays 0 to 1.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->getTransFunctRange(volChanIdx, from, to);
}

const CDravoCommandLineInfo& CVolRenderApp::getCommandLineInfo() const
{
    return theCommandLineInfo;
}

HWND CVolRenderApp::getMainWindow() const
{
    // Null until the main window exists.
    return m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
}
