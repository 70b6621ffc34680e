// The main frame's commands and their update rules, and the toolbar's
// cutting/clipping drop-down.

#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CMenu.h"
#include "CVolRenderApp.h"
#include "GlScene.h"
#include "HelpApi.h"

#include <algorithm>
#include <iterator>

namespace {

// The camera command gives 0 and the object command 1; every other id, ID_MOVE_LIGHT among them,
// gives 2.
constexpr int interactionModeOf(UINT id)
{
    switch (id) {
    case ID_MOVE_CAMERA:
        return 0;
    case ID_MOVE_OBJECT:
        return 1;
    default:
        return 2;
    }
}

// Attenuation 1, MIP 2, MinIP 3; any other id gives 0, the one mode that onUpdateBlendMode always
// enables.
constexpr int blendModeOf(UINT id)
{
    switch (id) {
    case ID_BLEND_ATTENUATION:
        return 1;
    case ID_BLEND_MIP:
        return 2;
    case ID_BLEND_MINIP:
        return 3;
    default:
        return 0;
    }
}

// The shape type a shape command stands for, -1 for none.
int shapeTypeOf(UINT id)
{
    const std::vector<UINT>& commands = CMainFrame::cuttingShapeCommands;
    const auto found = std::find(commands.begin(), commands.end(), id);
    // The command's index in cuttingShapeCommands is the shape type, so the third command gives 2.
    return found == commands.end() ? -1 : static_cast<int>(std::distance(commands.begin(), found));
}

// The selected channel, or null without a selection.
VolChannel* selectedVolChannel(VolChannelMngr& mngr)
{
    const int selected = mngr.getSelected();
    // Rejects both "no selection" (negative) and an index at or past the channel count.
    if (selected < 0 || selected >= mngr.getNrVolChannels())
        return nullptr;
    return &mngr.getVolChannel(selected);
}

bool hasIllumination()
{
    // True when at least one illumination mode bit is set.
    return theVolRenderApp().getIllumMode().any();
}

int nrActiveVolChannels()
{
    return theVolRenderApp().getVolChannelMngr().getNrActiveVolChannels();
}

} // namespace

void CMainFrame::onInteractionMode(UINT id)
{
    // The dialogs and the view are refreshed only when the mode really changed.
    if (theVolRenderApp().setInteractionMode(interactionModeOf(id))) {
        refreshMovementsDlg();
        refreshLightingDlg();
        redrawView();
    }
}

void CMainFrame::onUpdateInteractionMode(CCmdUI* cmdUI)
{
    cmdUI->SetRadio(theVolRenderApp().getInteractionMode() == interactionModeOf(cmdUI->m_nID));
    // Only the light item depends on illumination; the camera and object items stay enabled.
    if (cmdUI->m_nID == ID_MOVE_LIGHT)
        cmdUI->Enable(hasIllumination());
}

void CMainFrame::onResetCamera()
{
    theVolRenderApp().getScene().resetCamera();
    redrawView();
}

void CMainFrame::onResetObject()
{
    theVolRenderApp().getScene().resetObject();
    redrawView();
}

void CMainFrame::onResetLight()
{
    theVolRenderApp().getScene().resetLight();
    updateLightingControls();
    redrawView();
}

void CMainFrame::onUpdateResetLight(CCmdUI* cmdUI)
{
    cmdUI->Enable(hasIllumination());
}

void CMainFrame::onBlendMode(UINT id)
{
    if (theVolRenderApp().setBlendMode(blendModeOf(id)))
        refreshToolDialogs();
}

// Several active channels blend as a volume only.
void CMainFrame::onUpdateBlendMode(CCmdUI* cmdUI)
{
    const int mode = blendModeOf(cmdUI->m_nID);
    cmdUI->SetRadio(theVolRenderApp().getBlendMode() == mode);
    // Mode 0 is always enabled; the others need fewer than two active channels, so with two active
    // channels MIP, MinIP and attenuation are greyed.
    cmdUI->Enable(mode == 0 || nrActiveVolChannels() < 2);
}

void CMainFrame::onShadows()
{
    if (theVolRenderApp().toggleIllumMode(illumShadows))
        refreshToolDialogs();
}

void CMainFrame::onUpdateShadows(CCmdUI* cmdUI)
{
    const CVolRenderApp& app = theVolRenderApp();
    // Shadows need at least one active channel and blend mode 0.
    cmdUI->Enable(nrActiveVolChannels() >= 1 && app.getBlendMode() == 0);
    cmdUI->SetCheck(app.getIllumMode().test(illumShadows) ? 1 : 0);
}

void CMainFrame::onSurface()
{
    if (theVolRenderApp().toggleIllumMode(illumSurface))
        refreshToolDialogs();
}

void CMainFrame::onUpdateSurface(CCmdUI* cmdUI)
{
    const CVolRenderApp& app = theVolRenderApp();
    // Unlike shadows, surface needs exactly one active channel: with two it is disabled.
    cmdUI->Enable(nrActiveVolChannels() == 1 && app.getBlendMode() == 0);
    cmdUI->SetCheck(app.getIllumMode().test(illumSurface) ? 1 : 0);
}

void CMainFrame::onCuttingMode(UINT id)
{
    if (refusedWhileRecorderRuns())
        return;
    VolChannel* channel = selectedVolChannel(theVolRenderApp().getVolChannelMngr());
    if (!channel)
        return;
    // map::at throws for an id that is not in cuttingModeByCommand.
    channel->setCuttingMode(cuttingModeByCommand.at(id));
    // The toolbar buttons and the manager's row follow the new mode before the view is redrawn.
    updateCuttingModeButtons();
    getVolChannelMngrDlg().updateSelectedCutClip(theVolRenderApp().getVolChannelMngr());
    redrawView();
}

// On the toolbar these buttons only open the drop-down: they are shown or
// hidden, never checked.
void CMainFrame::onUpdateCuttingMode(CCmdUI* cmdUI)
{
    // Only menu items, in the main menu or the drop-down, are enabled and radio-marked here.
    if (!cmdUI->m_pMenu)
        return;
    const VolChannel* channel = selectedVolChannel(theVolRenderApp().getVolChannelMngr());
    cmdUI->Enable(channel && channel->isActive() && !theVolRenderApp().isFlightRecorderRunning());
    cmdUI->SetRadio(channel && channel->getCuttingMode() == cuttingModeByCommand.at(cmdUI->m_nID));
}

void CMainFrame::onCuttingShape(UINT id)
{
    GlScene& scene = theVolRenderApp().getScene();
    const int type = shapeTypeOf(id);
    // Choosing the shape type already in use changes nothing and draws nothing.
    if (type < 0 || (scene.getCuttingShape() && scene.getCuttingShape()->getType() == type))
        return;
    scene.setCuttingShapeType(type);
    redrawView();
    refreshMovementsDlg();
}

void CMainFrame::onUpdateCuttingShape(CCmdUI* cmdUI)
{
    if (!cmdUI->m_pMenu)
        return;
    const GlCuttingShape* shape = theVolRenderApp().getScene().getCuttingShape();
    cmdUI->SetRadio(shape && shape->getType() == shapeTypeOf(cmdUI->m_nID));
}

void CMainFrame::onResetCuttingShape()
{
    if (GlCuttingShape* shape = theVolRenderApp().getScene().getCuttingShape()) {
        shape->reset();
        redrawView();
    }
}

void CMainFrame::onShowCuttingShape()
{
    if (GlCuttingShape* shape = theVolRenderApp().getScene().getCuttingShape()) {
        shape->setVisible(!shape->isVisible());
        redrawView();
        refreshMovementsDlg();
    }
}

void CMainFrame::onUpdateShowCuttingShape(CCmdUI* cmdUI)
{
    const GlCuttingShape* shape = theVolRenderApp().getScene().getCuttingShape();
    cmdUI->SetCheck(shape && shape->isVisible() ? 1 : 0);
}

void CMainFrame::onShowClippingBox()
{
    GlClipPlanes& box = theVolRenderApp().getScene().getClipPlanes();
    box.setVisible(!box.isVisible());
    redrawView();
    refreshMovementsDlg();
}

void CMainFrame::onUpdateShowClippingBox(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(theVolRenderApp().getScene().getClipPlanes().isVisible() ? 1 : 0);
}

// The scale bar comes and goes with the markers.
void CMainFrame::onShowScaleMarkers()
{
    // The markers and the scale bar both take the same new value, so after this toggle they match
    // even if the scale bar was changed elsewhere.
    const bool show = !GlClipPlanes::getShowScaleMarkers();
    GlClipPlanes::setShowScaleMarkers(show);
    theVolRenderApp().getScene().getScaleBar().setVisible(show);
    redrawView();
}

void CMainFrame::onUpdateShowScaleMarkers(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(GlClipPlanes::getShowScaleMarkers() ? 1 : 0);
}

void CMainFrame::onShowAxes()
{
    GlVolumeAxes& axes = theVolRenderApp().getScene().getVolumeAxes();
    axes.setVisible(!axes.isVisible());
    redrawView();
}

void CMainFrame::onUpdateShowAxes(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(theVolRenderApp().getScene().getVolumeAxes().isVisible() ? 1 : 0);
}

void CMainFrame::onStereoMode()
{
    GlView::setStereoMode(!GlView::isStereoMode());
    redrawView();
}

void CMainFrame::onUpdateStereoMode(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(GlView::isStereoMode() ? 1 : 0);
}

void CMainFrame::onControlsHelp()
{
    const CWinApp* app = AfxGetApp();
    // Without a help file path the command does nothing.
    if (!app || !app->m_pszHelpFilePath)
        return;
    // HTML Help's "file::/page>window" form: the controls page in the window type named controls.
    const std::wstring topic = std::wstring(app->m_pszHelpFilePath) + L"::/controls_direct.htm>controls";
    ::HtmlHelpW(m_hWnd, topic.c_str(), HH_DISPLAY_TOPIC, 0);
}

void CMainFrame::onToolbarDropDown(NMHDR* header, LRESULT* result)
{
    const auto* info = reinterpret_cast<const NMTOOLBAR*>(header);
    const UINT button = static_cast<UINT>(info->iItem);
    // Only the cutting-mode buttons open this menu; any other drop-down gets the default handling.
    if (std::find(cuttingModeCommands.begin(), cuttingModeCommands.end(), button) == cuttingModeCommands.end()) {
        *result = TBDDRET_DEFAULT;
        return;
    }
    CRect rect(info->rcButton);
    ::MapWindowPoints(header->hwndFrom, nullptr, reinterpret_cast<LPPOINT>(&rect), 2);

    CMenu* mainMenu = CMenu::FromHandle(::GetMenu(m_hWnd));
    // Labels are taken from the main menu so both menus read alike; an item missing there, or a
    // frame without a menu, gives an empty label.
    auto menuText = [&](UINT id) {
        CString text;
        if (mainMenu)
            mainMenu->GetMenuString(id, text, MF_BYCOMMAND);
        return text;
    };
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const CString showText = L"Show " + menuText(ID_SHOW_CUTTING_SHAPE);
    menu.AppendMenu(MF_STRING, ID_SHOW_CUTTING_SHAPE, showText);
    menu.AppendMenu(MF_SEPARATOR);
    for (UINT id : cuttingModeCommands)
        menu.AppendMenu(MF_STRING, id, menuText(id));
    menu.AppendMenu(MF_SEPARATOR);
    for (UINT id : cuttingShapeCommands)
        menu.AppendMenu(MF_STRING, id, menuText(id));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_RESET_SHAPE, menuText(ID_RESET_SHAPE));

    // Points at this local menu only while TrackPopupMenu runs and is cleared before the menu is
    // destroyed, so getDropDownMenu does not outlive it.
    m_dropDownMenu = &menu;
    // Opens at the button's lower-left corner and sends the chosen command to this frame, where
    // the handlers above run.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, rect.left, rect.bottom, this);
    m_dropDownMenu = nullptr;
    menu.DestroyMenu();
    *result = TBDDRET_DEFAULT;
}

void CMainFrame::onVolumeManager()
{
    toggleBar(m_volChannelMngrBar);
}

void CMainFrame::onUpdateVolumeManager(CCmdUI* cmdUI)
{
    // The volume manager needs more than one channel.
    cmdUI->Enable(theVolRenderApp().getVolChannelMngr().getNrVolChannels() > 1);
    cmdUI->SetCheck(m_volChannelMngrBar.IsVisible() ? 1 : 0);
}

void CMainFrame::onTransFunctEditor()
{
    toggleBar(m_transFunctEditorBar);
}

void CMainFrame::onUpdateTransFunctEditor(CCmdUI* cmdUI)
{
    // Always enabled, unlike the volume manager.
    cmdUI->SetCheck(m_transFunctEditorBar.IsVisible() ? 1 : 0);
}

void CMainFrame::onViewOptions()
{
    toggleBar(m_viewOptionsBar);
}

void CMainFrame::onUpdateViewOptions(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_viewOptionsBar.IsVisible() ? 1 : 0);
}
