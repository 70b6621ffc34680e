/*
 * Implements the application's main frame window. OnCreate builds the main toolbar, the status bar
 * and three sizable docking bars in order, then the tool windows, then docks the bars and restores
 * their stored layout. After that it adds a hidden toolbar that only supplies menu images. The
 * message map sends commands and the program's private messages to handlers. Status panes use
 * static text formatters, and their widths come from measuring each formatter's widest output.
 * Much state is read from theVolRenderApp(): the volume channel manager and the scene.
 * DestroyWindow saves the bar layout before OnDestroy tears the bars and dialogs down.
 */
#include "CMainFrame.h"

#include "AppResources.h"
#include "CDocument.h"
#include "CPaneProgress.h"
#include "CVolRenderApp.h"
#include "CView.h"
#include "Files.h"
#include "GdiApi.h"
#include "GlScene.h"
#include "HelpApi.h"
#include "PrivateMessages.h"
#include "RegistryStore.h"
#include "Resources.h"
#include "ScreenLayout.h"
#include "ShellApi.h"
#include "TextApi.h"
#include "VersionInfo.h"
#include "Wgl.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

// The framework's bar layout of the frame.
constexpr wchar_t kBarProfile[] = L"BarProfile";

// Document title while the channel manager holds no sets.
const std::wstring kNoDataTitle = L"< No Data Loaded >";

// Style and text-area width of each status pane; pane 0 takes the rest.
struct PaneLayout {
    UINT style;
    int width;
};
// Indexed by pane number, with nrPanes entries. The widths are in pixels and serve as a floor that
// createStatusBar widens to fit the measured text. Pane 0 has width 0 and SBPS_STRETCH, so it
// absorbs whatever space the other panes leave.
constexpr PaneLayout kPaneLayout[CMainFrame::nrPanes] = {
    {SBPS_STRETCH | SBPS_NOBORDERS, 0}, {SBPS_NORMAL, 150}, {SBPS_NORMAL, 270}, {SBPS_NORMAL, 160},
    {SBPS_NORMAL, 90},  {SBPS_NORMAL, 150}, {SBPS_NORMAL, 60}};

// The buttons that the cutting/clipping drop-down stands for: hidden on the
// toolbar, reached through the drop-down menu.
constexpr UINT kDropDownOnlyButtons[] = {ID_RESET_SHAPE, ID_SHAPE_BOX,   ID_SHAPE_SPHERE,
                                         ID_SHAPE_CYLINDER, ID_SHAPE_WEDGE, ID_SHAPE_PRISM};

// The caller writes the opening parenthesis. Each value is padded to four characters, so (512,
// 512, 64) becomes " 512,  512,   64)".
void putIntegerTriple(std::wostringstream& out, const CglXYZ<std::int32_t>& v)
{
    out << std::setw(4) << v.x << L", " << std::setw(4) << v.y << L", " << std::setw(4) << v.z << L")";
}

// std::fixed and the precision stay set on the stream after the call. 1.5 prints as " 1.50", and
// -888.88 as "-888.88", which overflows the width of five.
void putPositionTriple(std::wostringstream& out, const CglXYZ<float>& v)
{
    out << std::fixed << std::setprecision(2) << std::setw(5) << v.x << L", " << std::setw(5) << v.y << L", "
        << std::setw(5) << v.z << L")";
}

// The width a status pane needs for a text in the bar's font, the default
// GUI font: the fonts it maps to are wider than the ones the pane widths were
// chosen for.
int widthToHold(CStatusBar& bar, const std::wstring& text)
{
    // Empty text measures as zero, so the table width wins in createStatusBar's max.
    if (text.empty())
        return 0;
    HDC dc = ::GetDC(bar.m_hWnd);
    // The old object is selected back before the DC is released, so the window's DC is returned as
    // it was found.
    const HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(bar.m_hWnd, dc);
    return size.cx;
}

// The widest text a pane shows: its format at the widest values it meets
// (an eight is as wide as any digit).
std::wstring widestPaneText(int pane)
{
    // Position values overflow setw(5) to seven characters with a sign, and each eight fills a
    // full digit width, so the measured text is at least as wide as real values in this range.
    const CglXYZ<float> position(-888.88f, -888.88f, -888.88f);
    const CglXYZ<std::int32_t> dims(8888, 8888, 8888);
    switch (pane) {
    case CMainFrame::paneDataSize:
        return CMainFrame::dataSizeText(dims, dims);
    case CMainFrame::paneCameraPos:
        return CMainFrame::cameraPosText(position);
    case CMainFrame::paneViewAngle:
        return CMainFrame::viewAngleText(888.0f);
    case CMainFrame::paneObjectPos:
        return CMainFrame::objectPosText(position);
    case CMainFrame::paneFps:
        // Gives " FPS: 888.8", the widest the frame-rate pane expects.
        return CMainFrame::fpsText(888.8f);
    // Panes without a formatter measure as zero and keep their table width.
    default:
        return {};
    }
}

} // namespace

const std::vector<UINT> CMainFrame::cuttingModeCommands = {ID_CUTTING_NONE, ID_CUTTING_CUT, ID_CUTTING_CLIP};
// updateCuttingModeButtons walks this map to show the one button whose mode equals the selected
// channel's mode.
const std::map<UINT, int> CMainFrame::cuttingModeByCommand = {
    {ID_CUTTING_NONE, cuttingNone}, {ID_CUTTING_CUT, cuttingCut}, {ID_CUTTING_CLIP, cuttingClip}};
const std::vector<UINT> CMainFrame::cuttingShapeCommands = {ID_SHAPE_BOX, ID_SHAPE_SPHERE, ID_SHAPE_CYLINDER,
                                                            ID_SHAPE_WEDGE, ID_SHAPE_PRISM};

// Lets the framework create the frame from its runtime class information, as the document template
// requires.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, BitmapMenu<CFrameWnd>)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, onToolbarDropDown)

    ON_COMMAND(ID_LOAD_VOLUME, OnLoadVolume)
    ON_UPDATE_COMMAND_UI(ID_LOAD_VOLUME, onUpdateLoadVolume)
    ON_COMMAND(ID_SAVE_IMAGE, OnSaveScreenCapture)
    ON_UPDATE_COMMAND_UI(ID_SAVE_IMAGE, OnUpdateSaveScreenCapture)
    ON_COMMAND_RANGE(ID_MOVE_LIGHT, ID_MOVE_LIGHT, onInteractionMode)
    ON_COMMAND_RANGE(ID_MOVE_CAMERA, ID_MOVE_CAMERA, onInteractionMode)
    ON_COMMAND_RANGE(ID_MOVE_OBJECT, ID_MOVE_OBJECT, onInteractionMode)
    ON_UPDATE_COMMAND_UI(ID_MOVE_LIGHT, onUpdateInteractionMode)
    ON_UPDATE_COMMAND_UI(ID_MOVE_CAMERA, onUpdateInteractionMode)
    ON_UPDATE_COMMAND_UI(ID_MOVE_OBJECT, onUpdateInteractionMode)
    ON_COMMAND(ID_RESET_CAMERA, onResetCamera)
    ON_COMMAND(ID_RESET_OBJECT, onResetObject)
    ON_COMMAND(ID_RESET_LIGHT, onResetLight)
    ON_UPDATE_COMMAND_UI(ID_RESET_LIGHT, onUpdateResetLight)
    ON_COMMAND_RANGE(ID_BLEND_VOLUME, ID_BLEND_MIP, onBlendMode)
    ON_COMMAND_RANGE(ID_BLEND_MINIP, ID_BLEND_MINIP, onBlendMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_BLEND_VOLUME, ID_BLEND_MIP, onUpdateBlendMode)
    ON_UPDATE_COMMAND_UI(ID_BLEND_MINIP, onUpdateBlendMode)
    ON_COMMAND(ID_LIGHTING_SHADOWS, onShadows)
    ON_UPDATE_COMMAND_UI(ID_LIGHTING_SHADOWS, onUpdateShadows)
    ON_COMMAND(ID_LIGHTING_SURFACE, onSurface)
    ON_UPDATE_COMMAND_UI(ID_LIGHTING_SURFACE, onUpdateSurface)
    ON_COMMAND_RANGE(ID_CUTTING_NONE, ID_CUTTING_CLIP, onCuttingMode)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CUTTING_NONE, ID_CUTTING_CLIP, onUpdateCuttingMode)
    ON_COMMAND_RANGE(ID_SHAPE_BOX, ID_SHAPE_CYLINDER, onCuttingShape)
    ON_COMMAND_RANGE(ID_SHAPE_WEDGE, ID_SHAPE_PRISM, onCuttingShape)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_BOX, ID_SHAPE_CYLINDER, onUpdateCuttingShape)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHAPE_WEDGE, ID_SHAPE_PRISM, onUpdateCuttingShape)
    ON_COMMAND(ID_RESET_SHAPE, onResetCuttingShape)
    ON_COMMAND(ID_SHOW_CUTTING_SHAPE, onShowCuttingShape)
    ON_UPDATE_COMMAND_UI(ID_SHOW_CUTTING_SHAPE, onUpdateShowCuttingShape)
    ON_COMMAND(ID_SHOW_CLIPPING_BOX, onShowClippingBox)
    ON_UPDATE_COMMAND_UI(ID_SHOW_CLIPPING_BOX, onUpdateShowClippingBox)
    ON_COMMAND(ID_SHOW_SCALE_MARKERS, onShowScaleMarkers)
    ON_UPDATE_COMMAND_UI(ID_SHOW_SCALE_MARKERS, onUpdateShowScaleMarkers)
    ON_COMMAND(ID_SHOW_AXES, onShowAxes)
    ON_UPDATE_COMMAND_UI(ID_SHOW_AXES, onUpdateShowAxes)
    ON_COMMAND(ID_STEREO_MODE, onStereoMode)
    ON_UPDATE_COMMAND_UI(ID_STEREO_MODE, onUpdateStereoMode)
    ON_COMMAND(ID_CONTROLS_HELP, onControlsHelp)
    ON_COMMAND(ID_VOLUME_MANAGER, onVolumeManager)
    ON_UPDATE_COMMAND_UI(ID_VOLUME_MANAGER, onUpdateVolumeManager)
    ON_COMMAND(ID_TRANS_FUNCT_EDITOR, onTransFunctEditor)
    ON_UPDATE_COMMAND_UI(ID_TRANS_FUNCT_EDITOR, onUpdateTransFunctEditor)
    ON_COMMAND(ID_VIEW_OPTIONS, onViewOptions)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OPTIONS, onUpdateViewOptions)
    ON_COMMAND(ID_LIGHTING_OPTIONS, onLightingOptions)
    ON_UPDATE_COMMAND_UI(ID_LIGHTING_OPTIONS, onUpdateLightingOptions)
    ON_COMMAND(ID_EXPORT_I3M, onExportI3m)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_I3M, onUpdateExportI3m)
    ON_COMMAND(ID_EXPORT_VXM, onExportVxm)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_VXM, onUpdateExportVxm)
    ON_COMMAND(ID_FLIGHT_RECORDER, onFlightRecorder)
    ON_UPDATE_COMMAND_UI(ID_FLIGHT_RECORDER, onUpdateFlightRecorder)
    ON_COMMAND(ID_PAGE_LAYOUT, onPageLayout)
    ON_COMMAND(ID_MOVEMENTS, onMovements)
    ON_UPDATE_COMMAND_UI(ID_MOVEMENTS, onUpdateMovements)
    ON_COMMAND(ID_ANNOTATIONS, onAnnotations)
    ON_UPDATE_COMMAND_UI(ID_ANNOTATIONS, onUpdateAnnotations)
    ON_COMMAND(ID_VOLUME_PROPERTIES, onVolumeProperties)
    ON_UPDATE_COMMAND_UI(ID_VOLUME_PROPERTIES, onUpdateVolumeProperties)
    ON_COMMAND(ID_PREFERENCES, onPreferences)
    // The framework's help: the help file's contents, F1 and context help.
    ON_COMMAND(ID_HELP_FINDER, CFrameWnd::OnHelpFinder)
    ON_COMMAND(ID_HELP, CFrameWnd::OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, CFrameWnd::OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, CFrameWnd::OnUpdateContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, CFrameWnd::OnHelpFinder)

    ON_MESSAGE(UWM_REDRAW_VIEW, onRedrawView)
    ON_MESSAGE(UWM_TRANS_FUNCT_CHANGED, onTransFunctChanged)
    ON_MESSAGE(UWM_CAMERA_POS_CHANGED, onCameraPosChanged)
    ON_MESSAGE(UWM_VIEW_ANGLE_CHANGED, onViewAngleChanged)
    ON_MESSAGE(UWM_OBJECT_POS_CHANGED, onObjectPosChanged)
    ON_MESSAGE(UWM_UPDATE_TITLE, onUpdateTitle)
    ON_MESSAGE(UWM_STEP_MOVE, onStepMove)
    ON_MESSAGE(UWM_DATASET_LOADED, onDatasetLoaded)
    ON_MESSAGE(UWM_VIEW_ANGLE_EDITED, onViewAngleEdited)
    ON_MESSAGE(UWM_KEY_FRAME_APPLIED, onKeyFrameApplied)
    ON_MESSAGE(UWM_FPS, onFps)
    ON_MESSAGE(UWM_HIGHLIGHT_PLANE, onHighlightPlane)
    ON_MESSAGE(UWM_RESET_HIGHLIGHT_PLANE, onResetHighlightPlane)
    ON_MESSAGE(UWM_LIGHT_SOURCE_CHANGED, onLightSourceChanged)
    ON_MESSAGE(UWM_LIGHT_MOVED, onLightMoved)
    ON_MESSAGE(UWM_TRANS_FUNCT_RANGE_CHANGED, onTransFunctRangeChanged)
    ON_MESSAGE(UWM_FRAME_INTERPOLATED, onFrameInterpolated)
    ON_MESSAGE(UWM_CUBE_SIZE_CHANGED, onCubeSizeChanged)
    ON_MESSAGE(UWM_BCKGRND_CHANGED, onBckgrndChanged)
    ON_MESSAGE(UWM_VOL_CHANNEL_SELECTED, onVolChannelSelected)
    ON_MESSAGE(UWM_VOL_CHANNEL_ACTIVE, onVolChannelActive)
    ON_MESSAGE(UWM_ALL_VOL_CHANNELS_ACTIVE, onAllVolChannelsActive)
    ON_MESSAGE(UWM_ALL_VOL_CHANNELS_INACTIVE, onAllVolChannelsInactive)
    ON_MESSAGE(UWM_VOL_CHANNEL_LABEL, onVolChannelLabel)
    ON_MESSAGE(UWM_VOL_CHANNEL_WEIGHT, onVolChannelWeight)
    ON_MESSAGE(UWM_RESET_VOL_CHANNEL_WEIGHTS, onResetVolChannelWeights)
    ON_MESSAGE(UWM_VOL_CHANNEL_COLOR, onVolChannelColor)
    ON_MESSAGE(UWM_DATASET_CLEARED, onDatasetCleared)
    ON_MESSAGE(UWM_VOL_CHANNEL_CUTTING_MODE, onVolChannelCuttingMode)
    ON_MESSAGE(UWM_TOGGLE_CUTTING_MODES, onToggleCuttingModes)
    ON_MESSAGE(UWM_TRANS_FUNCT_PREVIEW_BAR_MOVED, onTransFunctPreviewBarMoved)
    ON_MESSAGE(UWM_PLANE_DRAG_START, onPlaneDragStart)
    ON_MESSAGE(UWM_PLANE_DRAG_END, onPlaneDragEnd)
    ON_MESSAGE(UWM_PLANE_BUTTON_STATE, onPlaneButtonState)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Drops the sunken client edge so the view meets the frame's border directly.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // The view covers the client area: no background, and the icon comes
    // when the application shows the window.
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT createStruct)
{
    // With no stored placement value for the first side, this counts as a first start, and
    // firstShowCommand uses that to maximise.
    m_firstStart = !registryValueExists(AppConstants::applicationKey, mainWndPersistKey,
                                        persist_wnd::sideNames[0]);
    restorePlacement(this);
    if (BitmapMenu<CFrameWnd>::OnCreate(createStruct) == -1)
        return -1;
    DragAcceptFiles(TRUE);
    // A failure in any of these three makes OnCreate return -1, which makes the framework abandon
    // the window.
    if (!createMainToolBar() || !createStatusBar() || !createDockingBars())
        return -1;
    // A tool window that cannot be made leaves the frame without the rest
    // of its set-up, but running.
    if (!createToolWindows())
        return 0;
    dockBarsAndRestoreLayout();
    // A tool window that cannot be made ends the creation here, which still
    // succeeds.
    if (!createAnnotationsDlg() || !createMovementsDlg())
        return 0;

    // Created after the layout was restored, and destroyed before it is
    // saved: the layout never holds this bar, which shares the toolbar id.
    if (!m_menuImageToolBar.Create(this, 0, AFX_IDW_TOOLBAR) || !m_menuImageToolBar.LoadToolBar(IDR_MENU_IMAGES))
        return 0;
    // Both toolbars are handed to the bitmap menu base. DestroyWindow removes them again before
    // either bar is destroyed.
    addToolBar(&m_toolBar);
    addToolBar(&m_menuImageToolBar);
    // Runs last, once the frame and its tool windows exist, so the welcome page opens over a
    // complete window.
    checkLaunchVersion();
    return 0;
}

int CMainFrame::firstShowCommand() const
{
    // Maximised only on the first start and only when the desktop manages window placement;
    // otherwise the frame uses its restored placement.
    return m_firstStart && platform::desktopManagesWindows() ? SW_SHOWMAXIMIZED : SW_SHOW;
}

bool CMainFrame::createMainToolBar()
{
    const DWORD style =
        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, style) || !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return false;
    CToolBarCtrl& control = m_toolBar.GetToolBarCtrl();
    // Drop-down buttons draw their arrow, and a button that does not fit the bar is hidden instead
    // of being shown cut off.
    control.SetExtendedStyle(control.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_HIDECLIPPEDBUTTONS);

    // Every button of the cutting/clipping group opens the drop-down as a
    // whole; only the button of the selected channel's mode is shown.
    const int showIndex = m_toolBar.CommandToIndex(ID_SHOW_CUTTING_SHAPE);
    // Every drop-down button takes this one style, built from the show-shape button's current
    // style plus the whole-button drop-down flags.
    const UINT dropDownStyle = m_toolBar.GetButtonStyle(showIndex) | TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN;
    // Keeps each button's command id and image and replaces only its style. An id the toolbar
    // lacks gives index -1 and is skipped.
    auto setDropDownStyle = [&](UINT id) {
        const int index = m_toolBar.CommandToIndex(id);
        if (index < 0)
            return;
        UINT buttonId = 0;
        UINT buttonStyle = 0;
        int image = 0;
        m_toolBar.GetButtonInfo(index, buttonId, buttonStyle, image);
        m_toolBar.SetButtonInfo(index, buttonId, dropDownStyle, image);
    };
    setDropDownStyle(ID_SHOW_CUTTING_SHAPE);
    control.HideButton(ID_SHOW_CUTTING_SHAPE);
    for (UINT id : cuttingModeCommands)
        setDropDownStyle(id);
    // Of the three mode buttons, this leaves visible the one that matches the selected channel.
    updateCuttingModeButtons();
    for (UINT id : kDropDownOnlyButtons) {
        setDropDownStyle(id);
        control.HideButton(static_cast<int>(id));
    }
    // A missing string gives an empty tip rather than an error.
    const std::wstring dropDownTip = platform::loadResourceString(IDS_CUTTING_SHAPE_DROPDOWN).value_or(L"");
    for (UINT id : cuttingModeCommands)
        m_toolBar.setCustomTooltip(id, dropDownTip);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

bool CMainFrame::createDockingBars()
{
    struct Bar {
        CSizingControlBarCF& bar;
        const wchar_t* title;
        UINT id;
    };
    const Bar bars[] = {{m_volChannelMngrBar, L" Volume Manager", volChannelMngrBarId},
                        {m_transFunctEditorBar, L" Transfer Function Editor", transFunctEditorBarId},
                        {m_viewOptionsBar, L" View Options", viewOptionsBarId}};
    connectTransFunctEditor();
    // Bar holds references, so each call acts on the frame's member bar. The first failure returns
    // false, and bars made before it stay created.
    for (const Bar& b : bars) {
        if (!b.bar.createBar(b.title, this, b.id, WS_CHILD | WS_VISIBLE | CBRS_TOP))
            return false;
        b.bar.SetBarStyle(b.bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
        b.bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    return true;
}

void CMainFrame::dockBarsAndRestoreLayout()
{
    // The frame must accept docking before DockControlBar can place any bar.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    // One under the other on the left side.
    CRect place;
    GetClientRect(&place);
    // DockControlBar expects a screen rectangle, so the client rectangle is converted first.
    ClientToScreen(&place);
    DockControlBar(&m_volChannelMngrBar, AFX_IDW_DOCKBAR_LEFT, &place);
    CSizingControlBarCF* previous = &m_volChannelMngrBar;
    for (CSizingControlBarCF* bar : {dockingBars()[1], dockingBars()[2]}) {
        previous->GetWindowRect(&place);
        // Aiming each bar at the previous bar's rectangle moved down one pixel puts it in the same
        // column below that bar, not beside it.
        place.OffsetRect(0, 1);
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT, &place);
        previous = bar;
    }
    for (CSizingControlBarCF* bar : dockingBars())
        bar->restoreSizes(kBarProfile);
    LoadBarState(kBarProfile);
    // Whatever was stored: the editor and view options show, the volume
    // manager waits for a load of more than one channel.
    ShowControlBar(&m_volChannelMngrBar, FALSE, FALSE);
    ShowControlBar(&m_transFunctEditorBar, TRUE, FALSE);
    ShowControlBar(&m_viewOptionsBar, TRUE, FALSE);
}

std::array<CSizingControlBarCF*, 3> CMainFrame::dockingBars()
{
    // The order is relied on: dockBarsAndRestoreLayout docks entries 1 and 2 after the volume
    // manager.
    return {&m_volChannelMngrBar, &m_transFunctEditorBar, &m_viewOptionsBar};
}

void CMainFrame::toggleBar(CControlBar& bar)
{
    ShowControlBar(&bar, !bar.IsVisible(), FALSE);
}

bool CMainFrame::createStatusBar()
{
    UINT indicators[nrPanes];
    // Every pane is a separator with no string id, so its text comes only from SetPaneText.
    std::fill(std::begin(indicators), std::end(indicators), ID_SEPARATOR);
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM) ||
        !m_statusBar.SetIndicators(indicators, nrPanes))
        return false;
    for (int pane = 0; pane < nrPanes; ++pane)
        m_statusBar.SetPaneInfo(pane, ID_SEPARATOR, kPaneLayout[pane].style,
                                std::max(kPaneLayout[pane].width, widthToHold(m_statusBar, widestPaneText(pane))));
    // Passing -1 clears every pane before the camera, angle, object and frame-rate panes get their
    // first values.
    clearStatusPane(-1);
    updateCameraPosPane();
    updateViewAnglePane();
    updateObjectPosPane();
    updateFpsPane(0.0f);
    return true;
}

void CMainFrame::checkLaunchVersion()
{
    CVolRenderApp& app = theVolRenderApp();
    VersionInfo info{};
    // The result is not checked. A failed read leaves the value-initialised version at zero, which
    // skips the welcome check.
    readVersionInfo(info, nullptr);
    const DWORD runningMS = info.fixedFileInfo.dwProductVersionMS;
    if (runningMS != 0) {
        DWORD recordedMS = 0;
        DWORD recordedLS = 0;
        app.readHighestVersion(recordedMS, recordedLS);
        // Only the high DWORD is compared, so major and minor decide. Recorded 2.3 and running 2.4
        // shows the page, while a change of build alone does not.
        if (recordedMS < runningMS)
            showWelcomePage();
    }
    // Recorded on every launch, whether or not the page was shown.
    app.writeLastLaunch();
}

void CMainFrame::showWelcomePage()
{
    const CWinApp* app = AfxGetApp();
    // The page is one of the help file's: without the file there is none,
    // and a first start is not greeted by the message that no help is
    // installed.
    if (!app || !app->m_pszHelpFilePath || !PathFileExistsW(app->m_pszHelpFilePath))
        return;
    // The "file::/topic>window" form names a page inside the compiled help file and the window
    // definition to show it in.
    const std::wstring topic = std::wstring(app->m_pszHelpFilePath) + L"::/welcomeScreen_direct.htm>welcomeScreen";
    ::HtmlHelpW(m_hWnd, topic.c_str(), HH_DISPLAY_TOPIC, 0);
}

BOOL CMainFrame::DestroyWindow()
{
    removeToolBar(&m_toolBar);
    removeToolBar(&m_menuImageToolBar);
    // The menu-image bar shares the toolbar id, so it is destroyed before SaveBarState to keep it
    // out of the stored layout.
    if (m_menuImageToolBar.GetSafeHwnd())
        m_menuImageToolBar.DestroyWindow();
    // Bars whose window was never created have no sizes to store.
    for (CSizingControlBarCF* bar : dockingBars())
        if (bar->GetSafeHwnd())
            bar->storeSizes(kBarProfile);
    SaveBarState(kBarProfile);
    return BitmapMenu<CFrameWnd>::DestroyWindow();
}

void CMainFrame::OnDestroy()
{
    // Runs inside the base DestroyWindow, after the layout has been saved, so destroying the bars
    // here loses nothing.
    for (CSizingControlBarCF* bar : dockingBars())
        if (bar->GetSafeHwnd())
            bar->DestroyWindow();
    destroyFlightRecorderDlg();
    destroyToolWindows();
    destroyAnnotationsDlg();
    destroyMovementsDlg();
    // The placement is saved here and read back by restorePlacement in OnCreate.
    savePlacement(this);
    BitmapMenu<CFrameWnd>::OnDestroy();
}

void CMainFrame::redrawView()
{
    if (CView* view = GetActiveView()) {
        // FALSE skips erasing the background, and UpdateWindow paints at once instead of waiting
        // for the next WM_PAINT.
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
}

// The tool windows that show blending and channel states refresh here once
// they exist; the view always does.
void CMainFrame::refreshToolDialogs()
{
    m_transFunctEditorBar.getDlg().refresh();
    refreshLightingDlg();
    updateAnnotationsDlg();
    redrawView();
}

CPaneProgress* CMainFrame::createPaneProgress(const std::wstring& caption, bool showDialog)
{
    // The object is made with new, so the caller owns it and must delete it.
    return new CPaneProgress(paneProgress, paneMessage, caption.c_str(), showDialog);
}

void CMainFrame::updateCuttingModeButtons()
{
    const VolChannelMngr& mngr = theVolRenderApp().getVolChannelMngr();
    const int selected = mngr.getSelected();
    // No valid selection, such as -1, counts as no cutting, so the "none" button is the one shown.
    const int mode = selected >= 0 && selected < mngr.getNrVolChannels()
                         ? mngr.getVolChannel(selected).getCuttingMode()
                         : cuttingNone;
    CToolBarCtrl& control = m_toolBar.GetToolBarCtrl();
    for (const auto& [id, buttonMode] : cuttingModeByCommand)
        control.HideButton(static_cast<int>(id), buttonMode != mode);
}

std::wstring CMainFrame::dataSizeText(const CglXYZ<std::int32_t>& originalDims, const CglXYZ<std::int32_t>& dims)
{
    std::wostringstream out;
    out << L" Data: (";
    putIntegerTriple(out, originalDims);
    out << L"   Actual: (";
    putIntegerTriple(out, dims);
    return out.str();
}

std::wstring CMainFrame::cameraPosText(const CglXYZ<float>& position)
{
    std::wostringstream out;
    out << L" Cam. pos.: (";
    putPositionTriple(out, position);
    return out.str();
}

std::wstring CMainFrame::viewAngleText(float degrees)
{
    std::wostringstream out;
    // The angle is truncated toward zero and padded to three characters: 45.9 gives " View angle:
    // 45°".
    out << L" View angle: " << std::setw(3) << static_cast<int>(std::trunc(degrees)) << L"\u00B0";
    return out.str();
}

std::wstring CMainFrame::objectPosText(const CglXYZ<float>& position)
{
    std::wostringstream out;
    out << L" Obj. pos.: (";
    putPositionTriple(out, position);
    return out.str();
}

std::wstring CMainFrame::fpsText(float fps)
{
    std::wostringstream out;
    // One decimal in a width of five: 59.94 gives " FPS:  59.9".
    out << L" FPS: " << std::fixed << std::setprecision(1) << std::setw(5) << fps;
    return out.str();
}

void CMainFrame::setPaneText(int pane, const std::wstring& text)
{
    // Before the status bar exists, text updates are dropped.
    if (m_statusBar.GetSafeHwnd())
        m_statusBar.SetPaneText(pane, text.c_str());
}

void CMainFrame::updateDataSizePane()
{
    const VolChannelMngr& mngr = theVolRenderApp().getVolChannelMngr();
    const int selected = mngr.getSelected();
    // Without a valid selected channel, the data-size pane is emptied.
    if (selected < 0 || selected >= mngr.getNrVolChannels()) {
        setPaneText(paneDataSize, L"");
        return;
    }
    const VolumeGeometryInfo& geometry = mngr.getSetForVolChannel(selected).getVolumeGeometryInfo();
    setPaneText(paneDataSize, dataSizeText(geometry.originalDims, geometry.dims));
}

void CMainFrame::updateCameraPosPane()
{
    setPaneText(paneCameraPos, cameraPosText(theVolRenderApp().getScene().getView().getEyePosition()));
}

void CMainFrame::updateViewAnglePane()
{
    setPaneText(paneViewAngle, viewAngleText(theVolRenderApp().getScene().getView().getFovAngle()));
}

// The volume's translation as its model transform leaves it.
void CMainFrame::updateObjectPosPane()
{
    // Zeroed, so without a current GL context the pane reads 0.00 for each coordinate.
    float model[16] = {};
    if (::wglGetCurrentContext()) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // Push and pop keep the caller's modelview matrix. Loading the identity leaves only the
        // volume's own transform, whose column-major elements 12 to 14 are the translation.
        glLoadIdentity();
        theVolRenderApp().getScene().getVolume().applyTransform();
        glGetFloatv(GL_MODELVIEW_MATRIX, model);
        glPopMatrix();
    }
    setPaneText(paneObjectPos, objectPosText(CglXYZ<float>(model[12], model[13], model[14])));
}

void CMainFrame::updateFpsPane(float fps)
{
    setPaneText(paneFps, fpsText(fps));
}

void CMainFrame::clearStatusPane(int pane)
{
    // A non-negative index clears that pane; any negative value clears them all.
    if (pane >= 0) {
        setPaneText(pane, L"");
        return;
    }
    for (int i = 0; i < nrPanes; ++i)
        setPaneText(i, L"");
}

void CMainFrame::updateDocumentTitle()
{
    const CVolRenderApp& app = theVolRenderApp();
    const std::wstring title = app.getVolChannelMngr().getNrSets() == 0 ? kNoDataTitle : app.getDatasetName();
    if (CDocument* document = GetActiveDocument()) {
        document->SetTitle(title.c_str());
        // A nullptr sender makes every view of the document receive the update.
        document->UpdateAllViews(nullptr);
    }
}
