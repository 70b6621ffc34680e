#pragma once
// The modeless tool window " Movements" (template 161): the scene moved in
// fixed steps instead of with the mouse. Six buttons turn and six move the
// camera, object or light (moving only in object interaction); the "In" and
// "Out" buttons step the six planes of the clipping box or the cutting
// shape. Ctrl sends a step to the clipping box and Alt to the cutting
// shape. Every step goes to the main window as UWM_STEP_MOVE; the step
// sizes live in the user settings. Resting the mouse on a plane button
// highlights its plane in the view, and the main window shows the buttons
// of a plane dragged in the view pressed. It keeps its position in the
// section "MovementsDlg".

#include "CDialog.h"
#include "CGdiObject.h"
#include "CHoverButton.h"
#include "CPersistWnd.h"
#include "ControlClasses.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

class CCmdUI;

class CMovementsDlg : public CDialog, public CPersistWnd<&movementsPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 161;
    static constexpr UINT iconId = 162;
    static constexpr int nrPlanes = 6;
    // The step edits.
    static constexpr UINT idRotationStep = 1039;
    static constexpr UINT idTranslationStep = 1038;
    static constexpr UINT idPlaneStep = 1040;
    // The plane target's radio buttons.
    static constexpr UINT idClippingBox = 1203;
    static constexpr UINT idCuttingShape = 1204;
    // "In" of plane k is firstInButton + k, "Out" firstOutButton + k; the
    // plane numbers are firstPlaneLabel + k.
    static constexpr UINT firstInButton = 1089;
    static constexpr UINT firstOutButton = 1095;
    static constexpr UINT firstPlaneLabel = 1159;

    // A rotation or translation button: the key it sends and its image.
    struct StepButton {
        UINT id;
        int key;
        UINT bitmap;
    };
    // The rotation buttons, then the translation buttons, left to right.
    static const std::array<StepButton, 12> stepButtons;

    // Step limits: turns of 1 to 359 degrees, moves of 1 to 100 steps.
    static constexpr int maxRotationStep = 359;
    static constexpr int maxStep = 100;

    // The target codes of UWM_STEP_MOVE.
    enum StepTarget { targetCameraOrObject = 0, targetClippingBox = 1, targetCuttingShape = 2 };
    // The plane targets of the radio group and of the highlight messages.
    enum PlaneTarget { planeClippingBox = 0, planeCuttingShape = 1 };

    CMovementsDlg();

    // Creates the hidden window with the main window as parent.
    BOOL create(CWnd* parent);

    // The plane of an "In" or "Out" button, -1 for any other id.
    static int getPlaneIndex(UINT id);
    // The buttons of a plane: both ("In" first) for selector 0, "Out" for a
    // negative selector, "In" for a positive one.
    static std::vector<UINT> planeButtonIds(int plane, int selector);

    // A plane dragged in the view: both its buttons shown pressed, and
    // released again.
    void pushPlaneButtons(int plane);
    void releasePlaneButtons(int plane);
    // Both buttons of the plane released, then "Out" shown pressed for a
    // negative state, else "In".
    void pushPlaneButton(int plane, int state);

    // The target code of a rotation or translation button from the
    // modifiers: Ctrl the clipping box, else Alt the cutting shape; for the
    // forward button Alt wins over Ctrl.
    static int stepTargetCode(UINT id, bool ctrl, bool alt);
    // The target code of a plane button: Ctrl the clipping box, else Alt or
    // the cutting-shape choice the cutting shape.
    static int planeTargetCode(int planeTarget, bool ctrl, bool alt);
    // Clamps a step to its limits; true when it changed.
    static bool clampStep(UINT editId, int& value);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    // Esc and the close box hide the window; its command shows it again.
    void OnCancel() override;

    void OnDestroy();
    void OnShowWindow(BOOL show, UINT status);
    void OnSysCommand(UINT id, LPARAM lParam);
    void onStepButton(UINT id);
    void onPlaneButton(UINT id);
    void onTargetChoice(UINT id);
    void onStepChanged(UINT id);
    void onStepEditLeft(UINT id);
    LRESULT onPlaneButtonHover(WPARAM button, LPARAM);
    LRESULT onPlaneButtonLeave(WPARAM button, LPARAM);

    void onUpdateInteractionMode(CCmdUI* cmdUI);
    void onUpdateTranslation(CCmdUI* cmdUI);
    void onUpdatePlaneControl(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void refreshControls();
    void stepMove(WPARAM key, int target);
    int* stepOf(UINT editId);
    // Sets the buttons of a plane chosen by selector to a state.
    void setPlaneButtonsState(int plane, int selector, BOOL pushed);

    std::array<CButton, 12> m_stepButtons;
    std::array<CHoverButton, 2 * nrPlanes> m_planeButtons;
    std::array<CBitmap, 12> m_bitmaps;
    std::map<const CHoverButton*, UINT> m_hoverMap;
    int m_target = planeClippingBox;
    int m_rotationStep = 1;
    int m_translationStep = 1;
    int m_planeStep = 1;
    std::optional<int> m_hoveredPlane;
    std::optional<int> m_hoveredTarget;
};
