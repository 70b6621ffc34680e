// The movements window in the running program: what its step and plane
// buttons move with and without Ctrl and Alt, how its step edits clamp and
// store, when its controls show and work, the plane highlight of a hovered
// button, and the pressed buttons of a plane dragged in the view.

#include "CMovementsDlg.h"
#include "CommandIds.h"
#include "GlCuttingBox.h"
#include "GlScene.h"
#include "InputTranslation.h"
#include "MessageBoxCapture.h"
#include "MessagePump.h"
#include "PrivateMessages.h"
#include "RunningApp.h"
#include "SettingsRegistry.h"
#include "UserSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Dlg = CMovementsDlg;

// Where each movable thing of the scene stands: its turn and its place.
struct Pose {
    float s, x, y, z;
    CglXYZ<float> translation;
    bool operator==(const Pose& o) const
    {
        return s == o.s && x == o.x && y == o.y && z == o.z && translation.x == o.translation.x &&
               translation.y == o.translation.y && translation.z == o.translation.z;
    }
};

Pose poseOf(const CBallController& ball, const CglXYZ<float>& translation)
{
    UnitQuaternion q = ball.getQuaternion();
    return {q.s, q.v.x(), q.v.y(), q.v.z(), translation};
}

// The turn of a ball in degrees.
float turnOf(const CBallController& ball)
{
    return 2.0f * std::acos(std::min(1.0f, std::fabs(ball.getQuaternion().s))) * 180.0f / 3.14159265f;
}

enum Thing { camera, object, clippingBox, cuttingShape, nrThings };
const char* const thingNames[nrThings] = {"camera", "object", "clipping box", "cutting shape"};

class MovementsDlgTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        pump();
        command(ID_MOVEMENTS);
        ASSERT_TRUE(dlg().IsWindowVisible());
        focus(1084);
    }
    void TearDown() override
    {
        keys(false, false);
        GlClipPlanes::resetHighlightedPlane();
        GlCuttingShape::resetHighlightedPlane();
        stopApp();
    }

    Dlg& dlg() { return m_frame->getMovementsDlg(); }
    GlScene& scene() { return m_app->getScene(); }
    HWND item(UINT id) { return ::GetDlgItem(dlg().m_hWnd, static_cast<int>(id)); }

    void command(UINT id)
    {
        m_frame->SendMessage(WM_COMMAND, id, 0);
        pump();
    }
    void focus(UINT id)
    {
        ::SetFocus(item(id));
        pump();
    }
    // Ctrl and Alt as the keyboard gives them to the window with the focus.
    void keys(bool ctrl, bool alt)
    {
        if (ctrl != (::GetKeyState(VK_CONTROL) < 0))
            platform::keyInput(VK_CONTROL, ctrl, false);
        if (alt != (::GetKeyState(VK_MENU) < 0))
            platform::keyInput(VK_MENU, alt, false);
        pump();
    }
    void click(UINT id, bool ctrl = false, bool alt = false)
    {
        keys(ctrl, alt);
        ::SendMessageW(item(id), BM_CLICK, 0, 0);
        pump();
        keys(false, false);
    }
    void type(UINT id, const std::wstring& text)
    {
        ::SetWindowTextW(item(id), text.c_str());
        pump();
    }
    std::wstring text(UINT id)
    {
        wchar_t buffer[64] = {};
        ::GetWindowTextW(item(id), buffer, 64);
        return buffer;
    }
    // A step typed and the edit left, as the user does before a click.
    void setStep(UINT id, int step)
    {
        focus(id);
        type(id, std::to_wstring(step));
        focus(1084);
    }
    bool shown(UINT id) { return ::IsWindowVisible(item(id)) != FALSE; }
    bool enabled(UINT id) { return ::IsWindowEnabled(item(id)) != FALSE; }

    std::vector<Pose> poses()
    {
        GlScene& s = scene();
        GlCuttingShape* shape = s.getCuttingShape();
        return {poseOf(s.getView().getBallController(), s.getView().getTranslation()),
                poseOf(s.getVolume().getBallController(), s.getVolume().getTranslation()),
                poseOf(s.getClipPlanes().getBallController(), s.getClipPlanes().getTranslation()),
                poseOf(shape->getBallController(), shape->getTranslation())};
    }
    // The things that moved during f.
    std::vector<int> movedDuring(const std::function<void()>& f)
    {
        const std::vector<Pose> before = poses();
        f();
        const std::vector<Pose> after = poses();
        std::vector<int> moved;
        for (int i = 0; i < nrThings; ++i)
            if (!(before[static_cast<std::size_t>(i)] == after[static_cast<std::size_t>(i)]))
                moved.push_back(i);
        return moved;
    }

    bool pumpUntil(const std::function<bool()>& done)
    {
        return dravo::test::pumpUntil(done, [this] { pump(); });
    }
};

// Ctrl sends the rotation and translation steps to the clipping box, Alt to
// the cutting shape; on the forward button Alt wins over Ctrl. Without
// either the interaction mode decides.
TEST_F(MovementsDlgTest, StepButtonsMoveTheTargetOfTheirModifiers)
{
    struct Case {
        UINT mode;
        UINT button;
        bool ctrl, alt;
        int moved;
    };
    const Case cases[] = {
        {ID_MOVE_CAMERA, 1087, false, false, camera},      {ID_MOVE_CAMERA, 1087, true, false, clippingBox},
        {ID_MOVE_CAMERA, 1087, true, true, clippingBox},   {ID_MOVE_CAMERA, 1084, false, true, cuttingShape},
        {ID_MOVE_OBJECT, 1088, false, true, cuttingShape}, {ID_MOVE_OBJECT, 1083, false, false, object},
        {ID_MOVE_OBJECT, 1079, false, false, object},      {ID_MOVE_OBJECT, 1079, true, false, clippingBox},
        {ID_MOVE_OBJECT, 1080, false, true, cuttingShape}, {ID_MOVE_OBJECT, 1081, true, true, cuttingShape},
        {ID_MOVE_OBJECT, 1082, true, true, clippingBox},
    };
    for (const Case& c : cases) {
        command(c.mode);
        EXPECT_EQ(movedDuring([&] { click(c.button, c.ctrl, c.alt); }), std::vector<int>{c.moved})
            << c.button << (c.ctrl ? " ctrl" : "") << (c.alt ? " alt" : "") << ": expected the "
            << thingNames[c.moved];
    }
}

// A turn is the rotation step in degrees; a move grows with its step.
TEST_F(MovementsDlgTest, StepsSetTheSizeOfTheMoves)
{
    command(ID_MOVE_CAMERA);
    setStep(Dlg::idRotationStep, 30);
    click(1087);
    EXPECT_NEAR(turnOf(scene().getView().getBallController()), 30.0f, 0.01f);
    click(1086, true);
    EXPECT_NEAR(turnOf(scene().getClipPlanes().getBallController()), 30.0f, 0.01f);

    command(ID_MOVE_OBJECT);
    auto moveRight = [&](int step) {
        setStep(Dlg::idTranslationStep, step);
        const float before = scene().getVolume().getTranslation().x;
        click(1079);
        return scene().getVolume().getTranslation().x - before;
    };
    const float small = moveRight(10);
    EXPECT_GT(small, 0.0f);
    EXPECT_NEAR(moveRight(20), 2.0f * small, 1e-4f);
}

// "In" of plane k sends k and "Out" 6 + k: the plane moves by 2 % of the
// box per step, inwards or back out. Ctrl picks the clipping box even with
// the cutting shape chosen; Alt picks the cutting shape.
TEST_F(MovementsDlgTest, PlaneButtonsStepThePlaneOfTheirTarget)
{
    command(ID_SHAPE_BOX);
    if (!scene().getCuttingShape()->isVisible())
        command(ID_SHOW_CUTTING_SHAPE);
    auto clipFace = [&] { return scene().getClipPlanes().getBox().getFaceCoordinate(2); };
    auto shapeFace = [&] {
        return dynamic_cast<GlCuttingBox&>(*scene().getCuttingShape()).getBox().getFaceCoordinate(2);
    };
    setStep(Dlg::idPlaneStep, 5);

    // The box starts at its outermost: two steps in and one back out.
    const float clipBefore = clipFace();
    const float shapeBefore = shapeFace();
    click(1091);
    EXPECT_NEAR(clipFace(), clipBefore - 0.1f, 1e-5f);
    click(1091);
    click(1097);
    EXPECT_NEAR(clipFace(), clipBefore - 0.1f, 1e-5f);
    EXPECT_EQ(shapeFace(), shapeBefore);

    click(1091, false, true);
    EXPECT_NEAR(shapeFace(), shapeBefore - 0.1f, 1e-5f);
    EXPECT_NEAR(clipFace(), clipBefore - 0.1f, 1e-5f);

    click(Dlg::idCuttingShape);
    click(1091, true);
    EXPECT_NEAR(clipFace(), clipBefore - 0.2f, 1e-5f);
    EXPECT_NEAR(shapeFace(), shapeBefore - 0.1f, 1e-5f);
    click(1097);
    EXPECT_NEAR(shapeFace(), shapeBefore, 1e-5f);
}

// Steps out of range are clamped as they are typed; a text that is no
// number is refused and the last step comes back. The settings take a
// step when its edit loses the focus.
TEST_F(MovementsDlgTest, StepEditsClampWhileTypingAndStoreWhenLeft)
{
    struct Case {
        UINT edit;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {Dlg::idRotationStep, L"400", L"359"}, {Dlg::idRotationStep, L"0", L"1"},
        {Dlg::idRotationStep, L"359", L"359"}, {Dlg::idTranslationStep, L"250", L"100"},
        {Dlg::idTranslationStep, L"100", L"100"}, {Dlg::idPlaneStep, L"0", L"1"},
        {Dlg::idPlaneStep, L"17", L"17"},
    };
    platform::MessageBoxCapture boxes;
    for (const Case& c : cases) {
        focus(c.edit);
        type(c.edit, c.typed);
        EXPECT_EQ(text(c.edit), c.shown) << c.edit << " " << std::wstring(c.typed).size();
    }
    EXPECT_TRUE(boxes.shown().empty());

    focus(Dlg::idPlaneStep);
    type(Dlg::idPlaneStep, L"");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find(L"integer"), std::wstring::npos);
    EXPECT_EQ(text(Dlg::idPlaneStep), L"17");

    focus(1084);
    const UserSettings& settings = m_app->getUserSettings();
    EXPECT_EQ(settings.getRotationSteps(), 359);
    EXPECT_EQ(settings.getTranslationSteps(), 100);
    EXPECT_EQ(settings.getClippingPlaneTranslationSteps(), 17);
}

TEST(MovementsDlgSteps, ClampStepsToTheirRanges)
{
    struct Case {
        UINT edit;
        int value, clamped;
    };
    const Case cases[] = {{Dlg::idRotationStep, -5, 1},   {Dlg::idRotationStep, 360, 359},
                          {Dlg::idRotationStep, 180, 180}, {Dlg::idTranslationStep, 101, 100},
                          {Dlg::idPlaneStep, 0, 1},        {Dlg::idPlaneStep, 100, 100}};
    for (const Case& c : cases) {
        int value = c.value;
        EXPECT_EQ(Dlg::clampStep(c.edit, value), c.value != c.clamped) << c.edit << " " << c.value;
        EXPECT_EQ(value, c.clamped);
    }
}

// The window starts with the stored steps and keeps its position.
class MovementsDlgStartTest : public dravo::test::RunningApp {
protected:
    void TearDown() override { stopApp(); }
};

TEST_F(MovementsDlgStartTest, ShowsTheStoredStepsAndKeepsItsPosition)
{
    ASSERT_NO_FATAL_FAILURE(startApp([] {
        writeSettingsInt(L"Movements", L"RotationSteps", 45);
        writeSettingsInt(L"Movements", L"TranslationSteps", 7);
        writeSettingsInt(L"Movements", L"ClippingPlaneTranslationSteps", 3);
    }));
    Dlg& dialog = m_frame->getMovementsDlg();
    auto shownText = [&](UINT id) {
        wchar_t buffer[16] = {};
        ::GetDlgItemTextW(dialog.m_hWnd, static_cast<int>(id), buffer, 16);
        return std::wstring(buffer);
    };
    EXPECT_EQ(shownText(Dlg::idRotationStep), L"45");
    EXPECT_EQ(shownText(Dlg::idTranslationStep), L"7");
    EXPECT_EQ(shownText(Dlg::idPlaneStep), L"3");
    dialog.SetWindowPos(nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_frame->DestroyWindow();
    m_frame = nullptr;
    EXPECT_EQ(readSettingsInt(L"MovementsDlg", L"LeftWindowPosition", -1), 140);
    EXPECT_EQ(readSettingsInt(L"MovementsDlg", L"TopWindowPosition", -1), 90);
}

// Moving needs object interaction; turning works in every mode. The mode
// shows by name.
TEST_F(MovementsDlgTest, TranslationWorksInObjectInteractionOnly)
{
    const UINT translation[] = {1077, 1078, 1079, 1080, 1081, 1082, Dlg::idTranslationStep};
    for (UINT mode : {ID_MOVE_CAMERA, ID_MOVE_OBJECT, ID_MOVE_CAMERA}) {
        command(mode);
        const bool object = mode == ID_MOVE_OBJECT;
        EXPECT_EQ(text(1119), object ? L"Object" : L"Camera");
        for (UINT id : translation)
            EXPECT_EQ(enabled(id), object) << id << " in mode " << mode;
        EXPECT_TRUE(enabled(1084));
        EXPECT_TRUE(enabled(Dlg::idRotationStep));
    }
}

// The plane buttons and numbers show for the planes the target has, and
// work while the target is shown.
TEST_F(MovementsDlgTest, PlaneButtonsFollowTheTargetsPlanesAndVisibility)
{
    command(ID_SHAPE_CYLINDER);
    click(Dlg::idCuttingShape);
    for (int k = 0; k < Dlg::nrPlanes; ++k) {
        const bool has = k < 3;
        EXPECT_EQ(shown(Dlg::firstInButton + k), has) << k;
        EXPECT_EQ(shown(Dlg::firstOutButton + k), has) << k;
        EXPECT_EQ(shown(Dlg::firstPlaneLabel + k), has) << k;
    }
    // The shape is hidden until shown.
    const bool shapeVisible = scene().getCuttingShape()->isVisible();
    EXPECT_EQ(enabled(Dlg::firstInButton), shapeVisible);
    command(ID_SHOW_CUTTING_SHAPE);
    EXPECT_EQ(enabled(Dlg::firstInButton), !shapeVisible);

    click(Dlg::idClippingBox);
    for (int k = 0; k < Dlg::nrPlanes; ++k) {
        EXPECT_TRUE(shown(Dlg::firstOutButton + k)) << k;
        EXPECT_TRUE(shown(Dlg::firstPlaneLabel + k)) << k;
        EXPECT_TRUE(enabled(Dlg::firstOutButton + k)) << k;
    }
    command(ID_SHOW_CLIPPING_BOX);
    ASSERT_FALSE(scene().getClipPlanes().isVisible());
    for (int k = 0; k < Dlg::nrPlanes; ++k) {
        EXPECT_TRUE(shown(Dlg::firstInButton + k)) << k;
        EXPECT_FALSE(enabled(Dlg::firstInButton + k)) << k;
    }
}

// The mouse resting on "In" of plane 2 highlights that plane of the chosen
// target in the view; leaving the button takes the highlight away.
TEST_F(MovementsDlgTest, RestingOnAPlaneButtonHighlightsItsPlane)
{
    ASSERT_EQ(GlClipPlanes::getHighlightedPlane(), -1);
    CRect button;
    ::GetWindowRect(item(Dlg::firstInButton + 1), &button);
    platform::mouseInput(button.CenterPoint(), platform::MouseAction::Move, platform::MouseButton::None);
    ASSERT_TRUE(pumpUntil([] { return GlClipPlanes::getHighlightedPlane() == 1; }));
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), -1);

    CRect window;
    dlg().GetWindowRect(&window);
    platform::mouseInput(CPoint(window.right + 40, window.bottom + 40), platform::MouseAction::Move,
                         platform::MouseButton::None);
    EXPECT_TRUE(pumpUntil([] { return GlClipPlanes::getHighlightedPlane() == -1; }));
}

// What the hover button reports, handled at once: Ctrl and Alt choose the
// target; a plane the cutting shape lacks highlights nothing.
TEST_F(MovementsDlgTest, HoverReportsHighlightThePlaneOfTheModifiers)
{
    command(ID_SHAPE_SPHERE);
    auto hover = [&](UINT id, bool ctrl, bool alt) {
        keys(ctrl, alt);
        dlg().SendMessage(UWM_PLANE_BUTTON_HOVER, reinterpret_cast<WPARAM>(CWnd::FromHandle(item(id))), 0);
        pump();
        keys(false, false);
    };
    auto leave = [&](UINT id) {
        dlg().SendMessage(UWM_PLANE_BUTTON_LEAVE, reinterpret_cast<WPARAM>(CWnd::FromHandle(item(id))), 0);
        pump();
    };
    hover(1095, false, true);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), 0);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), -1);
    leave(1095);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), -1);

    hover(1092, false, true);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), -1);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), -1);
    leave(1092);

    click(Dlg::idCuttingShape);
    hover(1092, true, false);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), 3);
    EXPECT_EQ(GlCuttingShape::getHighlightedPlane(), -1);
    leave(1092);
    EXPECT_EQ(GlClipPlanes::getHighlightedPlane(), -1);
}

// A plane dragged in the view shows both its buttons pressed until the drag
// ends; the plane-button state presses one of them.
TEST_F(MovementsDlgTest, DraggedPlanesShowTheirButtonsPressed)
{
    auto pressed = [&](UINT id) { return (::SendMessageW(item(id), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
    m_frame->PostMessage(UWM_PLANE_DRAG_START, 2, 0);
    pump();
    EXPECT_TRUE(pressed(1091));
    EXPECT_TRUE(pressed(1097));
    EXPECT_FALSE(pressed(1090));
    m_frame->PostMessage(UWM_PLANE_DRAG_END, 2, 0);
    pump();
    EXPECT_FALSE(pressed(1091));
    EXPECT_FALSE(pressed(1097));

    m_frame->SendMessage(UWM_PLANE_BUTTON_STATE, 4, static_cast<LPARAM>(-1));
    EXPECT_FALSE(pressed(1093));
    EXPECT_TRUE(pressed(1099));
    m_frame->SendMessage(UWM_PLANE_BUTTON_STATE, 4, 0);
    EXPECT_TRUE(pressed(1093));
    EXPECT_FALSE(pressed(1099));

    // Hidden, the window is left alone.
    command(ID_MOVEMENTS);
    ASSERT_FALSE(dlg().IsWindowVisible());
    m_frame->SendMessage(UWM_PLANE_BUTTON_STATE, 1, 1);
    EXPECT_FALSE(pressed(1090));
}

TEST(MovementsDlgButtons, PlaneButtonIdsAndIndices)
{
    EXPECT_EQ(Dlg::planeButtonIds(2, 0), (std::vector<UINT>{1091, 1097}));
    EXPECT_EQ(Dlg::planeButtonIds(2, -3), (std::vector<UINT>{1097}));
    EXPECT_EQ(Dlg::planeButtonIds(5, 1), (std::vector<UINT>{1094}));
    EXPECT_TRUE(Dlg::planeButtonIds(6, 0).empty());
    for (int k = 0; k < Dlg::nrPlanes; ++k) {
        EXPECT_EQ(Dlg::getPlaneIndex(Dlg::firstInButton + k), k);
        EXPECT_EQ(Dlg::getPlaneIndex(Dlg::firstOutButton + k), k);
    }
    EXPECT_EQ(Dlg::getPlaneIndex(1101), -1);
}

} // namespace

