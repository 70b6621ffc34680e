// What the main frame does on the private messages of the scene, the
// renderer, the tool windows and the dataset loading. Every handler returns
// 0. The tool windows that would refresh here (transfer-function editor,
// volume manager, view options, lighting, annotations, movements) join the
// handlers as they are built; the movements window's own messages are in
// CMainFrameMovements.cpp.

#include "CMainFrame.h"

#include "CVolRenderApp.h"
#include "GlScene.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

VolChannelMngr& volChannelMngr()
{
    return theVolRenderApp().getVolChannelMngr();
}

} // namespace

LRESULT CMainFrame::onRedrawView(WPARAM, LPARAM)
{
    redrawView();
    return 0;
}

LRESULT CMainFrame::onTransFunctChanged(WPARAM, LPARAM)
{
    theVolRenderApp().updateSelectedTransFunctTex();
    if (volChannelMngr().getSelected() >= 0)
        getVolChannelMngrDlg().updateSelectedColor(volChannelMngr());
    redrawView();
    return 0;
}

LRESULT CMainFrame::onCameraPosChanged(WPARAM, LPARAM)
{
    updateCameraPosPane();
    return 0;
}

LRESULT CMainFrame::onViewAngleChanged(WPARAM, LPARAM)
{
    m_viewOptionsBar.getDlg().updateViewAngle();
    updateViewAnglePane();
    return 0;
}

LRESULT CMainFrame::onObjectPosChanged(WPARAM, LPARAM)
{
    updateObjectPosPane();
    return 0;
}

LRESULT CMainFrame::onUpdateTitle(WPARAM, LPARAM)
{
    updateDocumentTitle();
    return 0;
}

LRESULT CMainFrame::onStepMove(WPARAM key, LPARAM target)
{
    theVolRenderApp().getScene().onKeyCommand(static_cast<int>(key), static_cast<int>(target));
    redrawView();
    return 0;
}

LRESULT CMainFrame::onDatasetLoaded(WPARAM, LPARAM)
{
    editSelectedTransFunct();
    rebuildVolChannelGrid();
    if (volChannelMngr().getNrVolChannels() > 1 && !m_volChannelMngrBar.IsVisible())
        SendMessage(WM_COMMAND, ID_VOLUME_MANAGER);
    m_viewOptionsBar.getDlg().updateBackground();
    refreshLightingDlg();
    updateAnnotationsDlg();
    updateDocumentTitle();
    updateDataSizePane();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onViewAngleEdited(WPARAM, LPARAM)
{
    updateViewAnglePane();
    return 0;
}

void CMainFrame::updateScenePanes()
{
    updateCameraPosPane();
    updateObjectPosPane();
    m_viewOptionsBar.getDlg().updateViewAngle();
    updateViewAnglePane();
}

LRESULT CMainFrame::onKeyFrameApplied(WPARAM, LPARAM)
{
    m_transFunctEditorBar.getDlg().reloadTransFunct();
    getVolChannelMngrDlg().updateStatesWeightsCutClip(volChannelMngr());
    updateScenePanes();
    updateCuttingModeButtons();
    updateLightingControls();
    updateAnnotationsDlg();
    refreshMovementsDlg();
    // Toolbar and menu states follow the key frame at once, not at the next
    // idle time.
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    redrawView();
    return 0;
}

LRESULT CMainFrame::onFps(WPARAM fpsTimesTen, LPARAM)
{
    updateFpsPane(static_cast<float>(static_cast<UINT>(fpsTimesTen)) / 10.0f);
    return 0;
}

LRESULT CMainFrame::onHighlightPlane(WPARAM plane, LPARAM planeType)
{
    switch (planeType) {
    case 0:
        GlClipPlanes::setHighlightedPlane(static_cast<int>(plane));
        break;
    case 1:
        GlCuttingShape::setHighlightedPlane(static_cast<int>(plane));
        break;
    default:
        throw std::logic_error("CMainFrame::onHighlightPlane() : unexpected value for planeType.");
    }
    redrawView();
    return 0;
}

LRESULT CMainFrame::onResetHighlightPlane(WPARAM, LPARAM planeType)
{
    switch (planeType) {
    case 0:
        GlClipPlanes::resetHighlightedPlane();
        break;
    case 1:
        GlCuttingShape::resetHighlightedPlane();
        break;
    default:
        throw std::logic_error("CMainFrame::onResetHighlightPlane() : unexpected value for planeType.");
    }
    redrawView();
    return 0;
}

LRESULT CMainFrame::onLightSourceChanged(WPARAM, LPARAM)
{
    theVolRenderApp().getScene().getLightSource().onLightingChanged();
    return 0;
}

// A dragged spot light: the lighting window shows its distance. The view is
// drawn by the drag itself.
LRESULT CMainFrame::onLightMoved(WPARAM, LPARAM)
{
    updateLightingControls();
    return 0;
}

// A new transfer-function range: the annotations tool window updates its
// controls once it exists. The view is not drawn again.
LRESULT CMainFrame::onFrameInterpolated(WPARAM, LPARAM)
{
    getVolChannelMngrDlg().updateStatesWeightsCutClip(volChannelMngr());
    updateScenePanes();
    updateCuttingModeButtons();
    updateLightingControls();
    refreshMovementsDlg();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onCubeSizeChanged(WPARAM, LPARAM)
{
    refreshLightingDlg();
    updateCameraPosPane();
    updateObjectPosPane();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onBckgrndChanged(WPARAM wParam, LPARAM lParam)
{
    return onCubeSizeChanged(wParam, lParam);
}

LRESULT CMainFrame::onVolChannelSelected(WPARAM idx, LPARAM)
{
    volChannelMngr().select(static_cast<int>(idx));
    editSelectedTransFunct();
    updateCuttingModeButtons();
    updateDataSizePane();
    redrawView();
    return 0;
}

void CMainFrame::refreshAfterActiveChange()
{
    refreshVolChannelStates();
    if (volChannelMngr().getSelected() >= 0)
        m_transFunctEditorBar.getDlg().updateActiveState();
    refreshLightingDlg();
    updateAnnotationsDlg();
    redrawView();
}

LRESULT CMainFrame::onVolChannelActive(WPARAM idx, LPARAM active)
{
    if (refusedWhileRecorderRuns())
        return 0;
    if (theVolRenderApp().setVolChannelActive(static_cast<int>(idx), active != 0))
        refreshAfterActiveChange();
    return 0;
}

LRESULT CMainFrame::onAllVolChannelsActive(WPARAM, LPARAM)
{
    if (refusedWhileRecorderRuns())
        return 0;
    if (theVolRenderApp().setAllVolChannelsActive(true))
        refreshAfterActiveChange();
    return 0;
}

LRESULT CMainFrame::onAllVolChannelsInactive(WPARAM, LPARAM)
{
    if (refusedWhileRecorderRuns())
        return 0;
    if (theVolRenderApp().setAllVolChannelsActive(false))
        refreshAfterActiveChange();
    return 0;
}

// The string is the receiver's whatever happens.
LRESULT CMainFrame::onVolChannelLabel(WPARAM idx, LPARAM label)
{
    const std::unique_ptr<std::wstring> text(reinterpret_cast<std::wstring*>(label));
    if (refusedWhileRecorderRuns())
        return 0;
    if (text && theVolRenderApp().setVolChannelLabel(static_cast<int>(idx), *text))
        redrawView();
    return 0;
}

LRESULT CMainFrame::onVolChannelWeight(WPARAM idx, LPARAM percent)
{
    if (refusedWhileRecorderRuns())
        return 0;
    volChannelMngr().setNormActiveWeight(static_cast<int>(idx), static_cast<float>(percent) / 100.0f);
    refreshVolChannelWeights();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onResetVolChannelWeights(WPARAM, LPARAM)
{
    if (refusedWhileRecorderRuns())
        return 0;
    volChannelMngr().resetWeights();
    refreshVolChannelWeights();
    redrawView();
    return 0;
}

// The colour belongs to the channel of the grid row that was picked, which
// need not be the selected one.
LRESULT CMainFrame::onVolChannelColor(WPARAM idx, LPARAM color)
{
    if (refusedWhileRecorderRuns())
        return 0;
    const int channel = static_cast<int>(idx);
    if (channel < 0 || channel >= volChannelMngr().getNrVolChannels())
        return 0;
    volChannelMngr().getVolChannel(channel).getTransFunct().setBaseColor(static_cast<COLORREF>(color));
    if (channel == volChannelMngr().getSelected())
        m_transFunctEditorBar.getDlg().updateBaseColor();
    theVolRenderApp().updateTransFunctTex(channel);
    redrawView();
    return 0;
}

LRESULT CMainFrame::onDatasetCleared(WPARAM, LPARAM)
{
    m_transFunctEditorBar.getDlg().reset();
    ShowControlBar(&m_volChannelMngrBar, FALSE, FALSE);
    refreshLightingDlg();
    rebuildVolChannelGrid();
    updateAnnotationsDlg();
    updateDocumentTitle();
    updateDataSizePane();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onVolChannelCuttingMode(WPARAM idx, LPARAM mode)
{
    if (refusedWhileRecorderRuns())
        return 0;
    // The grid posts -1 for a name it did not recognise; the renderer
    // knows only none, cutting and clipping.
    if (mode < cuttingNone || mode > cuttingClip)
        return 0;
    volChannelMngr().getVolChannel(static_cast<int>(idx)).setCuttingMode(static_cast<int>(mode));
    updateCuttingModeButtons();
    redrawView();
    return 0;
}

LRESULT CMainFrame::onToggleCuttingModes(WPARAM, LPARAM)
{
    if (refusedWhileRecorderRuns())
        return 0;
    theVolRenderApp().toggleCuttingModeForActive();
    getVolChannelMngrDlg().updateCutClip(volChannelMngr());
    updateCuttingModeButtons();
    redrawView();
    return 0;
}
