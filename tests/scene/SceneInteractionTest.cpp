// Mouse and key interaction through the scene, headless: the state a press
// leads to, what moves while it runs, what the release leaves behind, the
// transfer-function range drag's phases and the fixed-step key commands.

#include "GlClipPlanes.h"
#include "GlCuttingBox.h"
#include "GlCuttingShape.h"
#include "GlScene.h"
#include "RenderContext.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kClipIdx = 2;
constexpr int kShapeIdx = 3;

using P = CglXYZ<float>;

bool sameRotation(const UnitQuaternion& a, const UnitQuaternion& b)
{
    const Mat4f ma = a.getRotationMatrix();
    const Mat4f mb = b.getRotationMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(ma(i, j) - mb(i, j)) > 1e-6f)
                return false;
    return true;
}

class SceneInteractionTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        dravo::test::GlTest::SetUp();
        GlScene::setOperation(0);
        GlScene::setOverLayInteractionState(0);
        GlScene::setSelectedObjectIdx(-1);
        RenderContext::getInstance()->setInteractionRunning(false);
        RenderContext::getInstance()->setAdjustQualityForScene(false);
        app.preferences.setAdjustRenderingQuality(true);
        app.userSettings.setRotationSteps(10);
        app.userSettings.setTranslationSteps(8);
        app.userSettings.setClippingPlaneTranslationSteps(1);
        scene().resize(kWidth, kHeight);
        scene().setInitialVisibility();
        scene().getVolume().getBallController().resetRotation();
        GlClipPlanes::resetHighlightedPlane();
        GlCuttingShape::resetHighlightedPlane();
        scene().getView().setProjection();
        scene().getView().applyTransform(0.0f);
    }
    void TearDown() override
    {
        GlScene::setOperation(0);
        GlScene::setSelectedObjectIdx(-1);
        GlScene::releaseGlResources();
    }

    int press(int code, CPoint point = {kWidth / 2, kHeight / 2})
    {
        scene().onMouseDown(code, point, viewport);
        return code;
    }

    GlScene& scene() { return app.getScene(); }
    static constexpr CPoint centre{kWidth / 2, kHeight / 2};
    const CSize viewport{kWidth, kHeight};

    dravo::test::FakeAppServices app;
};

// Each action code's state, written back for the render view; the render
// context counts as interacting from press to release, with the adaptive
// quality the preferences ask for.
TEST_F(SceneInteractionTest, APressLeadsToItsStateAndTheReleaseEndsIt)
{
    const struct {
        int code;
        bool spotLight;
        int state;
    } cases[] = {
        {1, false, 1},   {2, false, 2},   {3, false, 3},   {4, false, 4},   {5, false, 5},
        {6, true, 7},    {6, false, 0},   {9, false, 10},  {11, false, 11}, {12, false, 12},
        {13, false, 13}, {15, false, 15}, {16, false, 16}, {17, false, 17}, {18, false, 18},
        {20, false, 21}, {0, false, 0},   {7, false, 7},   {40, false, 40},
    };
    RenderContext* rc = RenderContext::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " spot " << c.spotLight);
        scene().getLightSource().setSpotLight(c.spotLight);
        EXPECT_EQ(press(c.code), c.state);
        EXPECT_EQ(GlScene::getOperation(), c.state);
        EXPECT_EQ(rc->getInteractionRunning(), c.state != 0);
        EXPECT_EQ(rc->getAdjustQualityForScene(), c.state != 0);
        EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
        scene().onMouseUp(centre);
        EXPECT_EQ(GlScene::getOperation(), 0);
        EXPECT_FALSE(rc->getInteractionRunning());
        EXPECT_FALSE(rc->getAdjustQualityForScene());
    }

    app.preferences.setAdjustRenderingQuality(false);
    press(1);
    EXPECT_TRUE(rc->getInteractionRunning());
    EXPECT_FALSE(rc->getAdjustQualityForScene());
    scene().onMouseUp(centre);
}

// A drag turns or moves only what its state names.
TEST_F(SceneInteractionTest, MovesTurnOrShiftOnlyTheObjectOfTheState)
{
    GlScene& s = scene();
    const UnitQuaternion camera = s.getView().getBallController().getQuaternion();
    const UnitQuaternion volume = s.getVolume().getBallController().getQuaternion();

    press(2);
    s.onMouseMove({centre.x + 10, centre.y}, viewport);
    s.onMouseUp({});
    EXPECT_FALSE(sameRotation(s.getVolume().getBallController().getQuaternion(), volume));
    EXPECT_TRUE(sameRotation(s.getView().getBallController().getQuaternion(), camera));

    press(1);
    s.onMouseMove({centre.x, centre.y + 10}, viewport);
    s.onMouseUp({});
    EXPECT_FALSE(sameRotation(s.getView().getBallController().getQuaternion(), camera));

    // In the view plane (9 gives 10) and along the view axis (15), seen
    // by the camera and the volume as they started.
    s.getView().getBallController().resetRotation();
    s.getVolume().getBallController().resetRotation();
    s.getVolume().setTranslation({});
    press(9);
    s.onMouseMove({centre.x + 8, centre.y}, viewport);
    s.onMouseUp({});
    const P moved = s.getVolume().getTranslation();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
    EXPECT_FLOAT_EQ(moved.z, 0.0f);
    press(15);
    s.onMouseMove({centre.x, centre.y + 8}, viewport);
    s.onMouseUp({});
    EXPECT_NE(s.getVolume().getTranslation().z, 0.0f);
    EXPECT_FLOAT_EQ(s.getVolume().getTranslation().x, moved.x);

    const P eye = s.getView().getTranslation();
    press(16);
    s.onMouseMove({centre.x, centre.y + 8}, viewport);
    s.onMouseUp({});
    EXPECT_NE(s.getView().getTranslation(), eye);

    const float fov = s.getView().getFovAngle();
    press(20);
    s.onMouseMove({centre.x + 8, centre.y}, viewport);
    s.onMouseUp({});
    EXPECT_NE(s.getView().getFovAngle(), fov);

    // The camera has no move in the view plane.
    press(11);
    EXPECT_THROW(s.onMouseMove({centre.x + 8, centre.y}, viewport), std::logic_error);
    s.onMouseUp({});
}

// Shift picks through the cutting shape to the clipping box, Alt + Shift
// through the clipping box to the shape; a pick of empty space starts
// nothing and leaves the selection index alone.
TEST_F(SceneInteractionTest, PartDragsPickPastTheOtherShape)
{
    GlCuttingShape* shape = scene().getCuttingShape();
    shape->setVisible(true);
    shape->setTranslation({0, 0, 1});
    GlClipPlanes& clip = scene().getClipPlanes();

    EXPECT_EQ(press(22), 23);
    EXPECT_EQ(GlScene::getSelectedObjectIdx(), kClipIdx);
    EXPECT_EQ(clip.getSelectedPart(), 4);
    EXPECT_TRUE(shape->isPickable());
    scene().onMouseMove({centre.x, centre.y + 10}, viewport);
    scene().onMouseUp({});
    EXPECT_EQ(clip.getSelectedPart(), -1);
    EXPECT_EQ(GlScene::getSelectedObjectIdx(), -1);
    EXPECT_EQ(GlScene::getOperation(), 0);

    EXPECT_EQ(press(24), 25);
    EXPECT_EQ(GlScene::getSelectedObjectIdx(), kShapeIdx);
    EXPECT_EQ(shape->getSelectedPart(), 4);
    EXPECT_TRUE(clip.isPickable());
    scene().onMouseUp({});
    EXPECT_EQ(shape->getSelectedPart(), -1);

    GlScene::setSelectedObjectIdx(-1);
    shape->setVisible(false);
    clip.setVisible(false);
    EXPECT_EQ(press(22, {1, 1}), 0);
    EXPECT_EQ(GlScene::getSelectedObjectIdx(), -1);
    EXPECT_FALSE(RenderContext::getInstance()->getInteractionRunning());
}

// The range drag of the transfer-function editor goes through its two
// phases, and cannot start while another drag runs.
TEST_F(SceneInteractionTest, TheRangeDragStartsThenRunsAndNeverInterruptsADrag)
{
    GlScene::startTransFunctRangeInteraction();
    EXPECT_EQ(GlScene::getOperation(), 31);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 1);
    GlScene::startTransFunctRangeInteraction();
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 2);
    GlScene::startTransFunctRangeInteraction();
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 2);
    GlScene::endOverlayInteraction();
    EXPECT_EQ(GlScene::getOperation(), 0);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);

    press(1);
    GlScene::startTransFunctRangeInteraction();
    EXPECT_EQ(GlScene::getOperation(), 1);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
    scene().onMouseUp({});
}

TEST_F(SceneInteractionTest, KeysTurnAndMoveByTheUsersSteps)
{
    GlScene& s = scene();
    const float step = 10.0f * std::acos(-1.0f) / 180.0f;

    // Up turns the interaction mode's object about x by the rotation step;
    // the camera turns the other way.
    app.interactionMode = 1;
    s.getVolume().getBallController().resetRotation();
    s.onKeyCommand(38, 0);
    EXPECT_TRUE(sameRotation(s.getVolume().getBallController().getQuaternion(),
                             UnitQuaternion(step, Vector(1, 0, 0))));
    app.interactionMode = 0;
    s.getView().getBallController().resetRotation();
    s.onKeyCommand(38, 0);
    EXPECT_TRUE(sameRotation(s.getView().getBallController().getQuaternion(),
                             UnitQuaternion(-step, Vector(1, 0, 0))));
    // Page Down and End are no rotation keys here.
    for (int key : {34, 35}) {
        s.onKeyCommand(key, 0);
        EXPECT_TRUE(sameRotation(s.getView().getBallController().getQuaternion(),
                                 UnitQuaternion(-step, Vector(1, 0, 0))));
    }

    // The camera only moves in depth.
    const P eye = s.getView().getTranslation();
    s.onKeyCommand('L', 0);
    EXPECT_EQ(s.getView().getTranslation(), eye);
    s.onKeyCommand('F', 0);
    EXPECT_NE(s.getView().getTranslation(), eye);

    app.interactionMode = 1;
    s.getVolume().setTranslation({});
    s.onKeyCommand('L', 0);
    EXPECT_LT(s.getVolume().getTranslation().x, 0.0f);
    app.interactionMode = 2;
    const P volume = s.getVolume().getTranslation();
    s.onKeyCommand('R', 0);
    EXPECT_EQ(s.getVolume().getTranslation(), volume);

    // Plane keys: 1 % of the two-unit box, inward for 0-5, outward for
    // 6-11; only for the clipping box and the cutting shape.
    GlClipPlanes& clip = s.getClipPlanes();
    const float bottom = clip.getBox().lbf.y;
    s.onKeyCommand(3, 0);
    EXPECT_EQ(clip.getBox().lbf.y, bottom);
    s.onKeyCommand(3, 1);
    EXPECT_NEAR(clip.getBox().lbf.y, bottom + 0.02f, 1e-6f);
    s.onKeyCommand(3, 1);
    s.onKeyCommand(9, 1);
    EXPECT_NEAR(clip.getBox().lbf.y, bottom + 0.02f, 1e-6f);

    auto* box = dynamic_cast<GlCuttingBox*>(s.getCuttingShape());
    ASSERT_NE(box, nullptr);
    const float left = box->getBox().lbf.x;
    s.onKeyCommand(1, 2);
    EXPECT_NEAR(box->getBox().lbf.x, left + 0.02f, 1e-6f);
    EXPECT_EQ(GlScene::getOperation(), 0);
}

} // namespace
