/*
 * Drives the modeless movements window. It turns button clicks into step moves sent to the main
 * window and keeps the three step sizes in the user settings. Each step button is a row of
 * stepButtons with the key value it sends and its bitmap; a click sends that key with a target
 * code chosen from the Ctrl and Alt keys held at that moment. Plane buttons send their offset from
 * firstInButton. Hovering over one asks the main window to highlight that plane until the pointer
 * leaves. m_target, the radio choice between clipping box and cutting shape, decides through the
 * command-UI updates which plane buttons are shown and enabled.
 */
#include "CMovementsDlg.h"

#include "AppServices.h"
#include "BitmapResourceApi.h"
#include "CCmdUI.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "GlScene.h"
#include "IconApi.h"
#include "InteractionMode.h"
#include "PrivateMessages.h"
#include "UserSettings.h"
#include "Win32.h"

#include <algorithm>

namespace {

constexpr UINT IDC_ICON = 1129;
constexpr UINT IDC_INTERACTION_MODE = 1119;
constexpr UINT IDC_FORWARD = 1081;
constexpr UINT firstRotationButton = 1083;
constexpr UINT lastRotationButton = 1088;
constexpr UINT firstTranslationButton = 1077;
constexpr UINT lastTranslationButton = 1082;
constexpr int kObjectInteraction = 1;

bool keyDown(int virtualKey)
{
    // GetKeyState sets the high bit while the key is down, which makes the returned SHORT
    // negative.
    return ::GetKeyState(virtualKey) < 0;
}

bool isTranslationControl(UINT id)
{
    // The translation step edit counts as a translation control, so it is disabled together with
    // the translation buttons outside object interaction.
    return id == CMovementsDlg::idTranslationStep || (id >= firstTranslationButton && id <= lastTranslationButton);
}

// How many planes the chosen target has, and whether it is shown.
struct PlaneTargetState {
    int nrPlanes = 0;
    bool visible = false;
};

// The clipping box always reports nrPlanes planes. Without a cutting shape the state is zero
// planes and not visible, so every plane control is hidden.
PlaneTargetState planeTargetState(int target)
{
    GlScene& scene = appServices().getScene();
    if (target == CMovementsDlg::planeClippingBox)
        return {CMovementsDlg::nrPlanes, scene.getClipPlanes().isVisible()};
    const GlCuttingShape* shape = scene.getCuttingShape();
    if (!shape)
        return {};
    return {shape->getNrMovablePlanes(), shape->isVisible()};
}

int nrCuttingShapePlanes()
{
    return planeTargetState(CMovementsDlg::planeCuttingShape).nrPlanes;
}

} // namespace

// Each row holds the button's control id, the key value sent with UWM_STEP_MOVE, and its bitmap
// resource. Row i also indexes m_stepButtons and m_bitmaps.
const std::array<CMovementsDlg::StepButton, 12> CMovementsDlg::stepButtons = {{
    {1084, 39, 169}, {1085, 37, 170}, {1086, 40, 171}, {1087, 38, 172}, {1088, 36, 173}, {1083, 33, 174},
    {1077, 'U', 163}, {1078, 'D', 164}, {1079, 'R', 166}, {1080, 'L', 165}, {1081, 'F', 167}, {1082, 'B', 168},
}};

BEGIN_MESSAGE_MAP(CMovementsDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_SYSCOMMAND()
    ON_CONTROL_RANGE(BN_CLICKED, firstTranslationButton, lastRotationButton, onStepButton)
    ON_CONTROL_RANGE(BN_CLICKED, firstInButton, firstOutButton + nrPlanes - 1, onPlaneButton)
    ON_CONTROL_RANGE(BN_CLICKED, idClippingBox, idCuttingShape, onTargetChoice)
    ON_CONTROL_RANGE(EN_CHANGE, idTranslationStep, idPlaneStep, onStepChanged)
    ON_CONTROL_RANGE(EN_KILLFOCUS, idTranslationStep, idPlaneStep, onStepEditLeft)
    ON_MESSAGE(UWM_PLANE_BUTTON_HOVER, onPlaneButtonHover)
    ON_MESSAGE(UWM_PLANE_BUTTON_LEAVE, onPlaneButtonLeave)
    ON_UPDATE_COMMAND_UI(IDC_INTERACTION_MODE, onUpdateInteractionMode)
    ON_UPDATE_COMMAND_UI_RANGE(firstTranslationButton, lastTranslationButton, onUpdateTranslation)
    ON_UPDATE_COMMAND_UI(idTranslationStep, onUpdateTranslation)
    ON_UPDATE_COMMAND_UI_RANGE(firstInButton, firstOutButton + nrPlanes - 1, onUpdatePlaneControl)
    ON_UPDATE_COMMAND_UI_RANGE(firstPlaneLabel, firstPlaneLabel + nrPlanes - 1, onUpdatePlaneControl)
END_MESSAGE_MAP()

CMovementsDlg::CMovementsDlg() : CDialog(templateId, nullptr)
{
    // The bitmaps are loaded before the window exists and are attached to the bound buttons in
    // OnInitDialog.
    for (std::size_t i = 0; i < stepButtons.size(); ++i)
        m_bitmaps[i].Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(stepButtons[i].bitmap)));
}

BOOL CMovementsDlg::create(CWnd* parent)
{
    return Create(templateId, parent);
}

int CMovementsDlg::getPlaneIndex(UINT id)
{
    // Built on the first call. The In and Out buttons of plane k both map to k; any other id gives
    // -1.
    static const std::map<UINT, int> planes = [] {
        std::map<UINT, int> table;
        for (int k = 0; k < nrPlanes; ++k) {
            table[firstInButton + static_cast<UINT>(k)] = k;
            table[firstOutButton + static_cast<UINT>(k)] = k;
        }
        return table;
    }();
    const auto found = planes.find(id);
    return found == planes.end() ? -1 : found->second;
}

std::vector<UINT> CMovementsDlg::planeButtonIds(int plane, int selector)
{
    // Per plane: "In", then "Out".
    static const std::vector<std::array<UINT, 2>> buttons = [] {
        std::vector<std::array<UINT, 2>> table;
        for (int k = 0; k < nrPlanes; ++k)
            table.push_back({firstInButton + static_cast<UINT>(k), firstOutButton + static_cast<UINT>(k)});
        return table;
    }();
    // A plane outside 0..nrPlanes-1 gives an empty list, so setPlaneButtonsState then does
    // nothing.
    if (plane < 0 || plane >= nrPlanes)
        return {};
    const std::array<UINT, 2>& ids = buttons[static_cast<std::size_t>(plane)];
    // Selector 0 gives both buttons, a negative selector the Out button, and a positive one the In
    // button.
    if (selector == 0)
        return {ids[0], ids[1]};
    return {selector < 0 ? ids[1] : ids[0]};
}

int CMovementsDlg::stepTargetCode(UINT id, bool ctrl, bool alt)
{
    // Alt on the forward button picks the cutting shape even with Ctrl held, because this test
    // comes before the Ctrl test. On the other buttons Ctrl takes precedence over Alt.
    if (id == IDC_FORWARD && alt)
        return targetCuttingShape;
    if (ctrl)
        return targetClippingBox;
    return alt ? targetCuttingShape : targetCameraOrObject;
}

int CMovementsDlg::planeTargetCode(int planeTarget, bool ctrl, bool alt)
{
    if (ctrl)
        return targetClippingBox;
    // Ctrl always picks the clipping box; otherwise Alt or the cutting-shape radio picks the
    // cutting shape.
    return alt || planeTarget == planeCuttingShape ? targetCuttingShape : targetClippingBox;
}

bool CMovementsDlg::clampStep(UINT editId, int& value)
{
    const int maximum = editId == idRotationStep ? maxRotationStep : maxStep;
    // Rotation steps are bounded by maxRotationStep and the others by maxStep. A value of 0
    // becomes 1 and is reported as changed, so the caller rewrites the edit.
    const int clamped = std::clamp(value, 1, maximum);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

BOOL CMovementsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const UserSettings& settings = appServices().getUserSettings();
    m_rotationStep = settings.getRotationSteps();
    m_translationStep = settings.getTranslationSteps();
    m_planeStep = settings.getClippingPlaneTranslationSteps();
    // The default position is set first, so the restored placement is applied after it.
    placeBesideOwnerCentre(*this, FirstPlace::RightOfOwnerCentre);
    restorePlacement(this);
    // SetBitmap needs the bound controls, which CDialog::OnInitDialog's data exchange has already
    // set up.
    for (std::size_t i = 0; i < stepButtons.size(); ++i)
        m_stepButtons[i].SetBitmap(m_bitmaps[i]);
    if (HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(iconId)))
        SendDlgItemMessage(static_cast<int>(IDC_ICON), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // Each plane button is keyed by its address, with the same id DoDataExchange binds it to. A
    // hover message carrying the button's pointer can then be turned back into a plane by
    // getPlaneIndex.
    for (std::size_t k = 0; k < m_planeButtons.size(); ++k)
        m_hoverMap[&m_planeButtons[k]] = firstInButton + static_cast<UINT>(k);
    refreshControls();
    return TRUE;
}

void CMovementsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (std::size_t i = 0; i < stepButtons.size(); ++i)
        DDX_Control(dx, static_cast<int>(stepButtons[i].id), m_stepButtons[i]);
    for (std::size_t k = 0; k < m_planeButtons.size(); ++k)
        DDX_Control(dx, static_cast<int>(firstInButton + k), m_planeButtons[k]);
    // m_target holds the 0-based index of the checked radio in the group that starts at
    // idClippingBox.
    DDX_Radio(dx, idClippingBox, m_target);
    DDX_Text(dx, idRotationStep, m_rotationStep);
    DDX_Text(dx, idTranslationStep, m_translationStep);
    DDX_Text(dx, idPlaneStep, m_planeStep);
}

void CMovementsDlg::refreshControls()
{
    UpdateData(FALSE);
    UpdateDialogControls(this, FALSE);
}

void CMovementsDlg::stepMove(WPARAM key, int target)
{
    // SendMessage waits until the main window has carried out the move; nothing is sent without a
    // main window.
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, UWM_STEP_MOVE, key, target);
}

void CMovementsDlg::onStepButton(UINT id)
{
    const auto button = std::find_if(stepButtons.begin(), stepButtons.end(),
                                      [id](const StepButton& b) { return b.id == id; });
    // The modifier keys are read when the click is handled, not when the button was pressed.
    if (button != stepButtons.end())
        stepMove(static_cast<WPARAM>(button->key), stepTargetCode(id, keyDown(VK_CONTROL), keyDown(VK_MENU)));
}

// "In" of plane k sends k, "Out" 6 + k.
void CMovementsDlg::onPlaneButton(UINT id)
{
    // m_target is only the default target; Ctrl or Alt held during the click overrides it through
    // planeTargetCode.
    stepMove(static_cast<WPARAM>(id - firstInButton), planeTargetCode(m_target, keyDown(VK_CONTROL), keyDown(VK_MENU)));
}

void CMovementsDlg::onTargetChoice(UINT)
{
    UpdateData(TRUE);
    // The radio is read and the update handlers rerun, so the plane buttons are shown and enabled
    // for the new target.
    UpdateDialogControls(this, FALSE);
}

int* CMovementsDlg::stepOf(UINT editId)
{
    switch (editId) {
    case idRotationStep:
        return &m_rotationStep;
    case idTranslationStep:
        return &m_translationStep;
    case idPlaneStep:
        return &m_planeStep;
    default:
        return nullptr;
    }
}

// A text that does not read as a number gives the last valid value back;
// a number out of range is clamped.
void CMovementsDlg::onStepChanged(UINT id)
{
    int* step = stepOf(id);
    if (!step)
        return;
    // UpdateData(TRUE) fails when an edit's text does not parse; writing the members back restores
    // the last valid numbers.
    if (!UpdateData(TRUE)) {
        UpdateData(FALSE);
        return;
    }
    // For example, typing 0 clamps to 1, and the edit is rewritten to show 1.
    if (clampStep(id, *step))
        UpdateData(FALSE);
}

// The scene reads the steps from the settings: an edited step counts once
// its edit lost the focus.
void CMovementsDlg::onStepEditLeft(UINT id)
{
    UserSettings& settings = appServices().getUserSettings();
    switch (id) {
    case idRotationStep:
        settings.setRotationSteps(m_rotationStep);
        break;
    case idTranslationStep:
        settings.setTranslationSteps(m_translationStep);
        break;
    case idPlaneStep:
        settings.setClippingPlaneTranslationSteps(m_planeStep);
        break;
    default:
        break;
    }
}

// Ctrl picks the clipping box, Alt the cutting shape; a plane the cutting
// shape does not have highlights nothing.
LRESULT CMovementsDlg::onPlaneButtonHover(WPARAM button, LPARAM)
{
    // The WPARAM carries the hovered button's address; a button that is not in the map is ignored.
    const auto found = m_hoverMap.find(reinterpret_cast<const CHoverButton*>(button));
    if (found == m_hoverMap.end())
        return 0;
    const int plane = getPlaneIndex(found->second);
    int target = m_target;
    if (keyDown(VK_CONTROL))
        target = planeClippingBox;
    else if (keyDown(VK_MENU))
        target = planeCuttingShape;
    // For example, hovering over plane 4 while the cutting shape has 3 movable planes sends
    // nothing and leaves the earlier hover record in place.
    if (target == planeCuttingShape && plane >= nrCuttingShapePlanes())
        return 0;
    // The plane and target are kept so the leave message resets exactly what was highlighted, even
    // if the modifiers or the radio have changed since.
    m_hoveredPlane = plane;
    m_hoveredTarget = target;
    postToMainWindow(UWM_HIGHLIGHT_PLANE, static_cast<WPARAM>(plane), target);
    return 0;
}

LRESULT CMovementsDlg::onPlaneButtonLeave(WPARAM, LPARAM)
{
    // Nothing is posted when no highlight was sent, and both values are cleared so a second leave
    // posts nothing.
    if (m_hoveredPlane && m_hoveredTarget)
        postToMainWindow(UWM_RESET_HIGHLIGHT_PLANE, static_cast<WPARAM>(*m_hoveredPlane), *m_hoveredTarget);
    m_hoveredPlane.reset();
    m_hoveredTarget.reset();
    return 0;
}

void CMovementsDlg::setPlaneButtonsState(int plane, int selector, BOOL pushed)
{
    for (UINT id : planeButtonIds(plane, selector))
        SendDlgItemMessage(static_cast<int>(id), BM_SETSTATE, static_cast<WPARAM>(pushed), 0);
}

void CMovementsDlg::pushPlaneButtons(int plane)
{
    setPlaneButtonsState(plane, 0, TRUE);
}

void CMovementsDlg::releasePlaneButtons(int plane)
{
    setPlaneButtonsState(plane, 0, FALSE);
}

void CMovementsDlg::pushPlaneButton(int plane, int state)
{
    // Both buttons are released first, then only the one chosen by the sign of state is pushed: a
    // negative state pushes Out, zero or positive pushes In.
    setPlaneButtonsState(plane, 0, FALSE);
    setPlaneButtonsState(plane, state < 0 ? -1 : 1, TRUE);
}

void CMovementsDlg::onUpdateInteractionMode(CCmdUI* cmdUI)
{
    cmdUI->SetText(interactionModeToString(appServices().getInteractionMode()).c_str());
}

void CMovementsDlg::onUpdateTranslation(CCmdUI* cmdUI)
{
    // This handler also receives the step edit's id; any id that is not a translation control is
    // left untouched.
    if (isTranslationControl(cmdUI->m_nID))
        cmdUI->Enable(appServices().getInteractionMode() == kObjectInteraction);
}

// Plane k's buttons and number show while the target has the plane; the
// buttons work while the target is shown.
void CMovementsDlg::onUpdatePlaneControl(CCmdUI* cmdUI)
{
    const PlaneTargetState state = planeTargetState(m_target);
    // Any id at or above firstPlaneLabel is treated as a label, whose plane is its offset from
    // firstPlaneLabel.
    const bool isLabel = cmdUI->m_nID >= firstPlaneLabel;
    const int plane = isLabel ? static_cast<int>(cmdUI->m_nID - firstPlaneLabel) : getPlaneIndex(cmdUI->m_nID);
    const bool shown = plane < state.nrPlanes;
    if (cmdUI->m_pOther)
        cmdUI->m_pOther->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    // Hidden buttons keep their previous enabled state, and labels are never disabled.
    if (!isLabel && shown)
        cmdUI->Enable(state.visible);
}

void CMovementsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Refreshes the enabling and plane visibility on both show and hide.
    UpdateDialogControls(this, FALSE);
}

// Alt alone does not take the window into a menu it does not have.
void CMovementsDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    if (id == SC_KEYMENU)
        return;
    CDialog::OnSysCommand(id, lParam);
}

void CMovementsDlg::OnCancel()
{
    // The window is only hidden, so the step values and the hover state stay in the members.
    ShowWindow(SW_HIDE);
}

void CMovementsDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The placement saved here is the one OnInitDialog restores.
    savePlacement(this);
}
