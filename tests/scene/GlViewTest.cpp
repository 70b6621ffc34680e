/*
 * Tests the camera's view: the field-of-view range and reset, the bounds on the eye with and
 * without a cube background, mouse drags that move the camera in depth or change the angle, the
 * floor on the frustum height, the stereo yaw of applyTransform and the angle kept in the
 * registry. Each test gets the view from the scene owned by FakeAppServices, whose background type
 * changes the bounds.
 */
#include "GlView.h"
#include "RegistryStore.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class GlViewTest : public dravo::test::GlTest {
protected:
    GlView& view() { return app.getScene().getView(); }
    // The eye position, which the cube bounds restrict, as distinct from the translation.
    CglXYZ<float> eye() { return view().getEyePosition(); }
    dravo::test::FakeAppServices app;
};

TEST_F(GlViewTest, KeepsTheFieldOfViewWithinItsRange)
{
    // Angles below 10 or above 170 are clamped to those bounds; 30 and 10 are kept as given.
    for (auto [given, kept] : {std::pair{5.0f, 10.0f}, {200.0f, 170.0f}, {30.0f, 30.0f}, {10.0f, 10.0f}}) {
        view().setFovAngle(given);
        EXPECT_EQ(view().getFovAngle(), kept) << given;
    }
    view().setFovAngle(50);
    view().getBallController().onKey(37);
    view().translateBy({0.5f, 0, 0});
    // reset restores angle 30, zero translation and the identity rotation after all three were
    // changed.
    view().reset();
    EXPECT_EQ(view().getFovAngle(), 30.0f);
    EXPECT_EQ(view().getTranslation(), CglXYZ<float>());
    EXPECT_FALSE(view().getBallController().getQuaternion() != UnitQuaternion());
}

// The eye stays within ±16 without a cube; with one, within its walls
// less a margin (and the near plane in depth). That a change of the
// background or of its size moves the camera is seen in the running
// program (tests/app).
TEST_F(GlViewTest, KeepsTheEyeInsideTheWorld)
{
    // The translation stops at z 12 here and at -20 below; the eye lies 4 further along z, so
    // these are its limits 16 and -16.
    view().translateBy({0, 0, 100});
    EXPECT_FLOAT_EQ(view().getTranslation().z, 12.0f);
    view().translateBy({-100, 100, -100});
    EXPECT_FLOAT_EQ(view().getTranslation().x, -16.0f);
    EXPECT_FLOAT_EQ(view().getTranslation().y, 16.0f);
    EXPECT_FLOAT_EQ(view().getTranslation().z, -20.0f);

    // Background type 1 is the cube; the expected values put its walls at ±8, the eye stopping at
    // 8 - 0.001 = 7.999 in x and y and, less 0.1 more for the near plane, at 7.899 in z.
    app.background.setBckgrndType(1);
    view().translateBy({100, -100, 100});
    EXPECT_NEAR(eye().x, 7.999f, 1e-5f);
    EXPECT_NEAR(eye().y, -7.999f, 1e-5f);
    EXPECT_NEAR(eye().z, 7.899f, 1e-5f);
    view().translateBy({-100, 100, -100});
    EXPECT_NEAR(eye().x, -7.999f, 1e-5f);
    EXPECT_NEAR(eye().y, 7.999f, 1e-5f);
    EXPECT_NEAR(eye().z, -7.899f, 1e-5f);
}

TEST_F(GlViewTest, DragsMoveInDepthAndChangeTheAngle)
{
    // On a 300 by 500 viewport a vertical drag moves the camera in depth: 100 pixels down give
    // -0.4.
    glViewport(0, 0, 300, 500);
    view().startTranslate({10, 100});
    view().translate({10, 200}, true);
    EXPECT_FLOAT_EQ(view().getTranslation().z, -0.4f);
    // After this depth drag a call with false throws logic_error.
    EXPECT_THROW(view().translate({50, 250}, false), std::logic_error);
    // Because the refused call recorded (50, 250), this move has no vertical change and z stays
    // -0.4.
    view().translate({10, 250}, true);
    EXPECT_FLOAT_EQ(view().getTranslation().z, -0.4f) << "the refused move still set the last point";

    struct Case {
        int startX;
        int x;
        float angle;
    };
    // Dragging left widens the angle and right narrows it, clamped to 170 and 10: 100 pixels left
    // give 60, 200 right give 15, and no movement leaves 30.
    for (const Case& c : {Case{200, 100, 60}, Case{200, 400, 15}, Case{200, 0, 170}, Case{200, 900, 10},
                          Case{0, 0, 30}}) {
        view().setFovAngle(30);
        view().startFovDrag({c.startX, 0});
        view().dragFov({c.x, 0}, CSize(600, 400));
        EXPECT_FLOAT_EQ(view().getFovAngle(), c.angle) << c.startX << " -> " << c.x;
        // Each drag ends before the next case starts its own.
        view().endFovDrag();
    }
}

TEST_F(GlViewTest, FrustumHeightNeverReachesInsideTheNearPlane)
{
    view().setFovAngle(90);
    // At 90 degrees tan(45°) is 1, so the height is twice the depth: 4 at depth 2.
    EXPECT_FLOAT_EQ(view().getFrustumHeightAt({0, 0, -2}), 4.0f);
    // Depth is floored at 0.101, so a point at 0.05 and one behind the eye both give 0.202.
    EXPECT_FLOAT_EQ(view().getFrustumHeightAt({0, 0, -0.05f}), 2 * 0.101f);
    EXPECT_FLOAT_EQ(view().getFrustumHeightAt({5, 5, 1}), 2 * 0.101f);
}

TEST_F(GlViewTest, StereoYawOfZeroIsThePlainCameraTransform)
{
    float plain[16];
    float yawed[16];
    view().getBallController().onKey(38);
    // The second call after glRotatef gives the same matrix, so applyTransform does not build on
    // what the modelview held, and a yaw of 0 adds nothing.
    view().applyTransform(0);
    glGetFloatv(GL_MODELVIEW_MATRIX, plain);
    glRotatef(0.0f, 0, 1, 0);
    view().applyTransform(0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, yawed);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(plain[i], yawed[i]);
    // A yaw of 5 changes the first matrix entry.
    view().applyTransform(5.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, yawed);
    EXPECT_NE(plain[0], yawed[0]);
}

TEST_F(GlViewTest, KeepsTheAngleInTheRegistry)
{
    wchar_t text[64] = {};
    view().setFovAngle(30);
    // Whole angles are stored without a decimal point, as 30.
    view().saveSettings();
    readRegistryString(L"Dravo", L"View", L"FovAngle", L"", text, 64);
    EXPECT_EQ(std::wstring(text), L"30");
    view().setFovAngle(42.5f);
    view().saveSettings();
    readRegistryString(L"Dravo", L"View", L"FovAngle", L"", text, 64);
    EXPECT_EQ(std::wstring(text), L"42.5");

    // A stored angle is taken as it is; text that is no number is ignored.
    for (auto [stored, angle] : {std::pair{L"200", 200.0f}, {L"12.25", 12.25f}, {L"wide", 12.25f}, {L"", 12.25f}}) {
        writeRegistryString(L"Dravo", L"View", L"FovAngle", stored);
        view().loadSettings();
        EXPECT_EQ(view().getFovAngle(), angle) << std::wstring(stored).size();
    }
    // A missing value reads as the default 30.
    writeRegistryString(L"Dravo", L"View", L"FovAngle", nullptr);
    view().loadSettings();
    EXPECT_EQ(view().getFovAngle(), 30.0f);
}

} // namespace
