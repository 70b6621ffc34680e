#pragma once
// The one top-level window: the menu (drawn with the toolbars' images), the
// main toolbar, the seven status panes, the render view, and the window
// every private message goes to. Commands are in CMainFrameCommands.cpp,
// the private messages in CMainFrameMessages.cpp.

#include "BitmapMenu.h"
#include "CAnnotationsDlg.h"
#include "CCustomTooltipToolbar.h"
#include "CFlightRecorderDlg.h"
#include "CFrameWnd.h"
#include "CLightingOptionsDlg.h"
#include "CMovementsDlg.h"
#include "CPersistWnd.h"
#include "CSizingControlBarG.h"
#include "CStatusBar.h"
#include "CViewOptionsBar.h"
#include "CToolBar.h"
#include "CTransFunctEditorBar.h"
#include "CVolChannelMngrBar.h"
#include "CglXYZ.h"
#include "CommandIds.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCmdUI;
class CMenu;
class COpenDialog;
class CPaneProgress;
struct FlightRecorderData;

class CMainFrame : public BitmapMenu<CFrameWnd>, public CPersistWnd<&mainWndPersistKey, 1, 800, 500> {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // The cutting-mode commands in order, their modes, and the cutting-shape
    // commands in the order of their shape types 0 to 4.
    static const std::vector<UINT> cuttingModeCommands;
    static const std::map<UINT, int> cuttingModeByCommand;
    static const std::vector<UINT> cuttingShapeCommands;

    // The status panes.
    enum Pane { paneMessage, paneProgress, paneDataSize, paneCameraPos, paneViewAngle, paneObjectPos, paneFps, nrPanes };

    // Repaints the view before it returns: the one way to show a change.
    // Nothing while the frame has no active view yet.
    void redrawView();
    // After a change of blending or of channel activity: brings the tool
    // windows up to date, then redraws.
    void refreshToolDialogs();
    // The flight recorder dialog's road to the recorder and back
    // (CMainFrameFlightRec.cpp).
    void sendFlightRecorderCommand(int command, const FlightRecorderData& record);
    void notifyFlightRecorderDlg(int event, const FlightRecorderData& record);
    bool isFlightRecorderDlgVisible() const;
    // A progress bar on pane 1 with its icon in pane 0; with showDialog the
    // progress dialog comes up too. The caller deletes it when the job ends.
    CPaneProgress* createPaneProgress(const std::wstring& caption, bool showDialog);
    // Shows the one cutting-mode button of the selected channel's mode (mode
    // 0 without a selection) and hides the other two.
    void updateCuttingModeButtons();

    void updateDataSizePane();
    // How the application shows the frame: maximised at the first start
    // (no placement kept yet) where a window manager can do it, so that the
    // bars' dialogs stand whole beside the view on a small screen; as it
    // was placed otherwise.
    int firstShowCommand() const;
    void updateCameraPosPane();
    void updateViewAnglePane();
    void updateObjectPosPane();
    void updateFpsPane(float fps);
    // One pane, or all of them for -1, to the empty text.
    void clearStatusPane(int pane);
    // "< No Data Loaded >" or the file name of channel 0.
    void updateDocumentTitle();

    // Save Image: the view as a BMP, JPEG or PNG file.
    // Step 4 of Save Image once the user chose a path and a filter (1 BMP,
    // 2 JPEG, 3 PNG): the chosen folder becomes the data folder, then the
    // image is saved in the filter's format whatever the extension.
    static void saveScreenCaptureAs(const std::wstring& path, int filterIndex);

    // Load Volume: the open dialog, then the dataset it names
    // (CMainFrameLoad.cpp).
    void OnLoadVolume();
    // A close during a load waits for the load, which it cancels.
    void OnClose();
    // Presets the dialog from the settings and runs it: true on OK.
    static bool showOpenDialog(COpenDialog& dialog);

    // The pane texts of the formats the panes use; exposed for their users
    // and tests.
    static std::wstring dataSizeText(const CglXYZ<std::int32_t>& originalDims, const CglXYZ<std::int32_t>& dims);
    static std::wstring cameraPosText(const CglXYZ<float>& position);
    static std::wstring viewAngleText(float degrees);
    static std::wstring objectPosText(const CglXYZ<float>& position);
    static std::wstring fpsText(float fps);

    // The docking bars and their ids.
    enum BarId : UINT { volChannelMngrBarId = 1561, transFunctEditorBarId = 1562, viewOptionsBarId = 1563 };
    CVolChannelMngrBar& getVolChannelMngrBar() { return m_volChannelMngrBar; }
    CVolChannelMngrDlg& getVolChannelMngrDlg() { return m_volChannelMngrBar.getDlg(); }
    CTransFunctEditorBar& getTransFunctEditorBar() { return m_transFunctEditorBar; }
    CTransFunctEditorDlg& getTransFunctEditorDlg() { return m_transFunctEditorBar.getDlg(); }
    // The editor range of a channel, (0, 1) for one the editor has not shown.
    void getTransFunctRange(int volChanIdx, float& lo, float& hi);
    CViewOptionsBar& getViewOptionsBar() { return m_viewOptionsBar; }
    CLightingOptionsDlg& getLightingOptionsDlg() { return m_lightingOptionsDlg; }
    CAnnotationsDlg& getAnnotationsDlg() { return m_annotationsDlg; }
    CFlightRecorderDlg& getFlightRecorderDlg() { return m_flightRecorderDlg; }
    CMovementsDlg& getMovementsDlg() { return m_movementsDlg; }
    // The colour bar that follows the editor range redraws with its drag
    // (CMainFrameAnnotations.cpp).
    static void colourBarRangeChanging();
    static void colourBarRangeChangeEnded();

    CStatusBar& getStatusBar() { return m_statusBar; }
    CCustomTooltipToolbar& getToolBar() { return m_toolBar; }
    // The cutting/clipping drop-down while it is open, else null.
    CMenu* getDropDownMenu() const { return m_dropDownMenu; }

    BOOL DestroyWindow() override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT createStruct);
    void OnDestroy();
    void onToolbarDropDown(NMHDR* header, LRESULT* result);

    // Commands (CMainFrameCommands.cpp).
    void OnSaveScreenCapture();
    void OnUpdateSaveScreenCapture(CCmdUI* cmdUI);
    void onExportI3m();
    void onUpdateExportI3m(CCmdUI* cmdUI);
    void onExportVxm();
    void onUpdateExportVxm(CCmdUI* cmdUI);
    void onInteractionMode(UINT id);
    void onUpdateInteractionMode(CCmdUI* cmdUI);
    void onResetCamera();
    void onResetObject();
    void onResetLight();
    void onUpdateResetLight(CCmdUI* cmdUI);
    void onBlendMode(UINT id);
    void onUpdateBlendMode(CCmdUI* cmdUI);
    void onShadows();
    void onUpdateShadows(CCmdUI* cmdUI);
    void onSurface();
    void onUpdateSurface(CCmdUI* cmdUI);
    void onCuttingMode(UINT id);
    void onUpdateCuttingMode(CCmdUI* cmdUI);
    void onCuttingShape(UINT id);
    void onUpdateCuttingShape(CCmdUI* cmdUI);
    void onResetCuttingShape();
    void onShowCuttingShape();
    void onUpdateShowCuttingShape(CCmdUI* cmdUI);
    void onShowClippingBox();
    void onUpdateShowClippingBox(CCmdUI* cmdUI);
    void onShowScaleMarkers();
    void onUpdateShowScaleMarkers(CCmdUI* cmdUI);
    void onShowAxes();
    void onUpdateShowAxes(CCmdUI* cmdUI);
    void onStereoMode();
    void onUpdateStereoMode(CCmdUI* cmdUI);
    void onControlsHelp();
    void onVolumeManager();
    void onUpdateVolumeManager(CCmdUI* cmdUI);
    void onTransFunctEditor();
    void onUpdateTransFunctEditor(CCmdUI* cmdUI);
    void onViewOptions();
    void onUpdateViewOptions(CCmdUI* cmdUI);
    void onLightingOptions();
    void onUpdateLightingOptions(CCmdUI* cmdUI);
    void onAnnotations();
    void onUpdateAnnotations(CCmdUI* cmdUI);
    void onFlightRecorder();
    void onUpdateFlightRecorder(CCmdUI* cmdUI);
    // The modal dialogs (CMainFrameDialogs.cpp).
    void onPageLayout();
    void onVolumeProperties();
    void onUpdateVolumeProperties(CCmdUI* cmdUI);
    void onPreferences();
    void onMovements();
    void onUpdateMovements(CCmdUI* cmdUI);

    // Private messages (CMainFrameMessages.cpp).
    LRESULT onRedrawView(WPARAM, LPARAM);
    LRESULT onTransFunctChanged(WPARAM, LPARAM);
    LRESULT onCameraPosChanged(WPARAM, LPARAM);
    LRESULT onViewAngleChanged(WPARAM, LPARAM);
    LRESULT onObjectPosChanged(WPARAM, LPARAM);
    LRESULT onUpdateTitle(WPARAM, LPARAM);
    LRESULT onStepMove(WPARAM key, LPARAM target);
    LRESULT onDatasetLoaded(WPARAM, LPARAM);
    LRESULT onViewAngleEdited(WPARAM, LPARAM);
    LRESULT onKeyFrameApplied(WPARAM, LPARAM);
    LRESULT onFps(WPARAM fpsTimesTen, LPARAM);
    LRESULT onHighlightPlane(WPARAM plane, LPARAM planeType);
    LRESULT onResetHighlightPlane(WPARAM, LPARAM planeType);
    LRESULT onLightSourceChanged(WPARAM, LPARAM);
    LRESULT onLightMoved(WPARAM, LPARAM);
    LRESULT onTransFunctRangeChanged(WPARAM, LPARAM);
    LRESULT onFrameInterpolated(WPARAM, LPARAM);
    LRESULT onCubeSizeChanged(WPARAM, LPARAM);
    LRESULT onBckgrndChanged(WPARAM, LPARAM);
    LRESULT onVolChannelSelected(WPARAM idx, LPARAM);
    LRESULT onVolChannelActive(WPARAM idx, LPARAM active);
    LRESULT onAllVolChannelsActive(WPARAM, LPARAM);
    LRESULT onAllVolChannelsInactive(WPARAM, LPARAM);
    LRESULT onVolChannelLabel(WPARAM idx, LPARAM label);
    LRESULT onVolChannelWeight(WPARAM idx, LPARAM percent);
    LRESULT onResetVolChannelWeights(WPARAM, LPARAM);
    LRESULT onVolChannelColor(WPARAM idx, LPARAM color);
    LRESULT onDatasetCleared(WPARAM, LPARAM);
    LRESULT onVolChannelCuttingMode(WPARAM idx, LPARAM mode);
    LRESULT onToggleCuttingModes(WPARAM, LPARAM);
    // While the flight recorder runs its frames, dataset and channel
    // commands are refused: true then, with the channel grid shown again
    // as the channels are (CMainFrameRecorderGuard.cpp).
    bool refusedWhileRecorderRuns();
    void onUpdateLoadVolume(CCmdUI* cmdUI);
    LRESULT onTransFunctPreviewBarMoved(WPARAM, LPARAM);
    LRESULT onPlaneDragStart(WPARAM plane, LPARAM);
    LRESULT onPlaneDragEnd(WPARAM plane, LPARAM);
    LRESULT onPlaneButtonState(WPARAM plane, LPARAM state);

    DECLARE_MESSAGE_MAP()

private:
    bool createMainToolBar();
    bool createStatusBar();
    // Creates the three docking bars (hidden contents until their dialogs
    // come), docks them on the left and restores their sizes and the
    // layout; the editor and view options show, the volume manager not.
    bool createDockingBars();
    void dockBarsAndRestoreLayout();
    // The three bars in their order of creation.
    std::array<CSizingControlBarCF*, 3> dockingBars();
    void toggleBar(CControlBar& bar);
    // The transfer-function editor (CMainFrameTransFunct.cpp): its link to
    // the application, and taking up the selected channel when there is one.
    void connectTransFunctEditor();
    void editSelectedTransFunct();
    // Creates the modeless tool windows, hidden (CMainFrameViewLight.cpp).
    bool createToolWindows();
    // The flight recorder's window, made hidden with the frame
    // (CMainFrameFlightRec.cpp).
    bool createFlightRecorderDlg();
    void destroyFlightRecorderDlg();
    void destroyToolWindows();
    // The lighting window's enabling after a change of the lighting modes,
    // and its controls after the lighting changed elsewhere; both only
    // while it is visible.
    void refreshLightingDlg();
    void updateLightingControls();
    // The annotations window (CMainFrameAnnotations.cpp): made hidden with
    // the frame, brought up to date only while it is visible.
    bool createAnnotationsDlg();
    void destroyAnnotationsDlg();
    bool isAnnotationsDlgVisible() const;
    void updateAnnotationsDlg();
    static bool colourBarFollowsRange();
    // The movements window (CMainFrameMovements.cpp): made hidden with the
    // frame; its controls follow the scene only while it is visible.
    bool createMovementsDlg();
    void destroyMovementsDlg();
    bool isMovementsDlgVisible() const;
    void refreshMovementsDlg();
    // Opens the welcome page when the running version is newer than any
    // that launched before, then records this launch.
    void checkLaunchVersion();
    void showWelcomePage();
    // The camera, object and view-angle panes after the scene moved as a
    // whole (key frames, background changes).
    void updateScenePanes();
    // The refresh after channels were switched on or off.
    void refreshAfterActiveChange();
    // The volume manager's grid shown again from the channels
    // (CMainFrameVolMngr.cpp).
    void rebuildVolChannelGrid();
    void refreshVolChannelStates();
    void refreshVolChannelWeights();
    // Pane text without redrawing anything else.
    void setPaneText(int pane, const std::wstring& text);

    CStatusBar m_statusBar;
    CCustomTooltipToolbar m_toolBar;
    // Never shown: it only gives the menu the images of the lighting items.
    CToolBar m_menuImageToolBar;
    CMenu* m_dropDownMenu = nullptr;
    // No placement was kept when the frame was made.
    bool m_firstStart = false;
    CVolChannelMngrBar m_volChannelMngrBar;
    CTransFunctEditorBar m_transFunctEditorBar;
    CViewOptionsBar m_viewOptionsBar;
    CFlightRecorderDlg m_flightRecorderDlg;
    CLightingOptionsDlg m_lightingOptionsDlg;
    CAnnotationsDlg m_annotationsDlg;
    CMovementsDlg m_movementsDlg;
};
