// Picking and dragging the clipping box and the cutting shapes through the
// scene, headless: the selection buffer names the object and the face, an
// edge-on face cannot be grabbed, and copying a scene ends a running drag.

#include "GlClipPlanes.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingShape.h"
#include "GlCuttingWedge.h"
#include "GlScene.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// List places: the background box and the light come first.
constexpr int kClipIdx = 2;
constexpr int kShapeIdx = 3;

using P = CglXYZ<float>;

bool finite(const CglCube<float>& b)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(b.lbf[i]) || !std::isfinite(b.rtb[i]))
            return false;
    return true;
}

class ShapePickingTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        dravo::test::GlTest::SetUp();
        scene().resize(kWidth, kHeight);
        scene().setInitialVisibility();
        // The volume starts tilted toward the viewer; upright, the view
        // runs exactly along the box's -z axis.
        scene().getVolume().getBallController().resetRotation();
        GlClipPlanes::resetHighlightedPlane();
        GlCuttingShape::resetHighlightedPlane();
        setCamera();
    }
    void TearDown() override { GlScene::releaseGlResources(); }

    // The matrices the scene's objects compute pick rays with.
    void setCamera()
    {
        scene().getView().setProjection();
        scene().getView().applyTransform(0.0f);
    }

    GlScene& scene() { return app.getScene(); }
    static constexpr CPoint centre{kWidth / 2, kHeight / 2};

    dravo::test::FakeAppServices app;
};

// The camera looks down -z at the origin; the clipping box's nearest face
// is +z (4).
TEST_F(ShapePickingTest, PickingNamesTheObjectAndTheFace)
{
    EXPECT_EQ(scene().pick(centre), std::make_pair(kClipIdx, 4));

    // A cutting box in front of that face wins by depth; hidden, it is
    // not picked at all.
    GlCuttingShape* box = scene().getCuttingShape();
    box->setTranslation({0, 0, 1});
    box->setVisible(true);
    EXPECT_EQ(scene().pick(centre), std::make_pair(kShapeIdx, 4));
    box->setVisible(false);
    EXPECT_EQ(scene().pick(centre), std::make_pair(kClipIdx, 4));

    // The cylinder's side faces are parts 0 to 11, its end disks 12 and 13.
    scene().setCuttingShapeType(cuttingCylinder);
    GlCuttingShape* cylinder = scene().getCuttingShape();
    cylinder->setVisible(true);
    cylinder->setTranslation({0, 0, 1.2f});
    const std::pair<int, int> side = scene().pick(centre);
    EXPECT_EQ(side.first, kShapeIdx);
    EXPECT_GE(side.second, 0);
    EXPECT_LT(side.second, 12);
    // Turned a quarter about x, it shows the camera its base.
    cylinder->getBallController().setQuaternion(UnitQuaternion(std::acos(-1.0f) / 2.0f, Vector(1, 0, 0)));
    EXPECT_EQ(scene().pick(centre), std::make_pair(kShapeIdx, 12));
}

// The top face, grabbed above the centre where the ray meets its plane
// behind the box, follows the pointer up and down.
TEST_F(ShapePickingTest, DraggingAFaceMovesItAlongItsNormal)
{
    GlClipPlanes& clip = scene().getClipPlanes();
    ASSERT_TRUE(clip.startSelection({centre.x, 10}, 2));
    EXPECT_EQ(clip.getSelectedPart(), 2);
    clip.dragSelection({centre.x, 5}, CSize(kWidth, kHeight));
    EXPECT_FLOAT_EQ(clip.getBox().rtb.y, 1.001f);
    clip.dragSelection({centre.x, 20}, CSize(kWidth, kHeight));
    EXPECT_GT(clip.getBox().rtb.y, 0.3f);
    EXPECT_LT(clip.getBox().rtb.y, 0.9f);
    EXPECT_FLOAT_EQ(clip.getPlanes()[2].offset, clip.getBox().rtb.y);
    clip.endSelection();
    EXPECT_EQ(clip.getSelectedPart(), -1);
}

// Moving the box follows the pointer in the view plane; a viewport that
// has no size yet (a window being created) moves nothing rather than
// dividing by its width.
TEST_F(ShapePickingTest, TranslatingFollowsThePointerAndNeedsAViewport)
{
    GlCuttingShape* box = scene().getCuttingShape();
    box->setTranslation({});
    box->startTranslate({0, 0});
    box->translate({8, 0}, false);
    const CglXYZ<float> moved = box->getTranslation();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);

    GlClipPlanes& clip = scene().getClipPlanes();
    glViewport(0, 0, 0, 0);
    for (GlObject* object : {static_cast<GlObject*>(box), static_cast<GlObject*>(&clip)}) {
        const CglXYZ<float> before = object->getTranslation();
        object->startTranslate({0, 0});
        object->translate({5, 7}, false);
        object->translate({9, 3}, true);
        EXPECT_EQ(object->getTranslation(), before);
    }
}

// Through the centre of the view the ray runs exactly along -z: the faces
// whose normals are perpendicular to it are seen edge-on and cannot be
// grabbed, and nothing of the shape turns into NaN.
TEST_F(ShapePickingTest, FacesSeenExactlyEdgeOnCannotBeDragged)
{
    GlClipPlanes& clip = scene().getClipPlanes();
    const CglCube<float> before = clip.getBox();
    EXPECT_FALSE(clip.startSelection(centre, 0));
    clip.dragSelection({centre.x + 5, centre.y}, CSize(kWidth, kHeight));
    EXPECT_EQ(clip.getBox().rtb, before.rtb);
    EXPECT_EQ(clip.getBox().lbf, before.lbf);

    const struct {
        int type;
        int part;
    } cases[] = {{cuttingBox, 2}, {cuttingCylinder, 13}, {cuttingWedge, 2}, {cuttingPrism, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        scene().setCuttingShapeType(c.type);
        GlCuttingShape* shape = scene().getCuttingShape();
        shape->setTranslation({});
        const std::unique_ptr<GlCuttingShape> reference = shape->clone();
        EXPECT_FALSE(shape->startSelection(centre, c.part));
        shape->dragSelection({centre.x + 3, centre.y - 4}, CSize(kWidth, kHeight));
        GlCuttingBox shapeAsBox;
        shape->transferExtentsTo(shapeAsBox);
        GlCuttingBox referenceAsBox;
        reference->transferExtentsTo(referenceAsBox);
        EXPECT_TRUE(finite(shapeAsBox.getBox()));
        EXPECT_EQ(shapeAsBox.getBox().rtb, referenceAsBox.getBox().rtb);
        EXPECT_EQ(shapeAsBox.getBox().lbf, referenceAsBox.getBox().lbf);
    }
}

// A key frame taken, or a key frame applied, while a face is being dragged
// ends that drag: the scene's release then finds no drag to end, and no face
// may stay selected in either scene.
TEST_F(ShapePickingTest, CopyingOrAssigningASceneEndsAFaceDrag)
{
    GlClipPlanes& clip = scene().getClipPlanes();
    for (bool assign : {false, true}) {
        SCOPED_TRACE(assign);
        ASSERT_TRUE(clip.startSelection(centre, 4));
        GlScene::setOperation(23);
        GlScene::setSelectedObjectIdx(kClipIdx);
        GlScene keyFrame(0);
        if (assign)
            scene() = keyFrame;
        else
            keyFrame = GlScene(scene());
        EXPECT_EQ(GlScene::getOperation(), 0);
        EXPECT_EQ(GlScene::getSelectedObjectIdx(), -1);
        EXPECT_EQ(clip.getSelectedPart(), -1);
        EXPECT_EQ(keyFrame.getClipPlanes().getSelectedPart(), -1);
    }

    // A copy made from a scene whose shape is mid-drag starts unselected.
    GlCuttingShape* box = scene().getCuttingShape();
    box->setVisible(true);
    box->setTranslation({0, 0, 1});
    ASSERT_TRUE(box->startSelection(centre, 4));
    const GlScene copy(scene());
    EXPECT_EQ(copy.getCuttingShape()->getSelectedPart(), -1);
    EXPECT_NE(copy.getCuttingShape(), scene().getCuttingShape());
    EXPECT_EQ(copy.getCuttingShape()->getScene(), &copy);
    box->endSelection();
}

TEST_F(ShapePickingTest, SwitchingShapeTypesKeepsTheListPlaceAndThePose)
{
    GlCuttingShape* box = scene().getCuttingShape();
    scene().setCuttingShapeType(cuttingBox);
    EXPECT_EQ(scene().getCuttingShape(), box);

    box->setTranslation({0.1f, 0.2f, 0.3f});
    scene().setCuttingShapeType(cuttingSphere);
    GlCuttingShape* sphere = scene().getCuttingShape();
    EXPECT_EQ(sphere->getType(), cuttingSphere);
    EXPECT_EQ(sphere->getTranslation(), P(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(sphere->getScene(), &scene());
    ASSERT_EQ(scene().getObjects().size(), 6u);
    EXPECT_EQ(scene().getObjects()[kClipIdx], &scene().getClipPlanes());
    EXPECT_EQ(scene().getObjects()[kShapeIdx], sphere);
    EXPECT_EQ(scene().getObjects()[4], scene().getStylus());
    EXPECT_EQ(scene().getObjects()[5], &scene().getVolume());
    EXPECT_FALSE(sphere->isVisible());
}

} // namespace
