/*
 * Exercises the scene and a base scene object against the GL context of the GlTest fixture:
 * copying and assignment, reset, hiding and resizing, the clear colour of a render pass, picking,
 * key-frame interpolation, and an object's translation bounded by a sphere together with its pick
 * ray. GlSceneTest reaches the scene through FakeAppServices, whose background settings the render
 * checks change. Copies reset the static operation, selection and overlay state, so tests set
 * those values first and read them after each copy. GlObjectTest binds a TestObject to the
 * fixture's scene before each test.
 */
#include "GlObject.h"
#include "GlScene.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Veldran::Math::Vec3;

// Euclidean length of a point, used to check that a translation ends on the unit sphere.
float length(const CglXYZ<float>& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// A scene object with the base behaviour: placed by rotation then
// translation, drawing a unit quad.
class TestObject : public GlObject {
public:
    TestObject() : GlObject(true, true) {}
    // Rotation is applied before the translation, so on OpenGL's post-multiplied matrix stack the
    // translation is taken in the rotated frame.
    void applyTransform() override
    {
        ballController.applyRotation();
        glTranslatef(translation.x, translation.y, translation.z);
    }
    // Left empty so mouse drags do nothing; the tests move the object only through setTranslation
    // and translateInSphere.
    void translate(CPoint, bool) override {}
    // Immediate-mode quad from -1 to 1 in x and y on the plane z = 0.
    void build() override
    {
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    }
};

class GlSceneTest : public dravo::test::GlTest {
protected:
    void TearDown() override
    {
        // Every scene shares the axes' and the background box's visibility,
        // which hideAll changes.
        scene().getVolumeAxes().setVisible(true);
        scene().getBckgrndBox().setVisible(true);
        // The shared visibility is restored before the base fixture's own teardown runs.
        dravo::test::GlTest::TearDown();
    }
    // The scene belongs to app and is reached through it on each call.
    GlScene& scene() { return app.getScene(); }
    dravo::test::FakeAppServices app;
};

TEST_F(GlSceneTest, CopiesAreIndependentAndOwnTheirObjects)
{
    scene().getVolume().setTranslation({0.1f, 0.2f, 0.3f});
    scene().getView().setFovAngle(45);
    // Non-default static state, so that its reset by the copy below can be seen.
    GlScene::setOperation(2);
    GlScene::setSelectedObjectIdx(0);
    GlScene::setOverLayInteractionState(1);

    GlScene copy(scene());
    EXPECT_EQ(copy.getVolume().getTranslation(), CglXYZ<float>(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(copy.getView().getFovAngle(), 45.0f);
    // The copy's view points back at the copy, not at the scene it came from.
    EXPECT_EQ(copy.getView().getScene(), &copy);
    ASSERT_EQ(copy.getObjects().size(), scene().getObjects().size());
    for (GlObject* object : copy.getObjects())
        EXPECT_EQ(object->getScene(), &copy);
    // The volume is the last entry of the object list.
    EXPECT_EQ(copy.getObjects().back(), &copy.getVolume());
    // Copy construction returned the static state to 0, -1 and 0, ending any interaction in
    // progress.
    EXPECT_EQ(GlScene::getOperation(), 0);
    EXPECT_EQ(GlScene::getSelectedObjectIdx(), -1);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0) << "the overlay phase ends with the interaction";

    // Clearing the copy's translation leaves the original at (0.1, 0.2, 0.3), so the two do not
    // share objects.
    copy.getVolume().setTranslation({});
    EXPECT_EQ(scene().getVolume().getTranslation(), CglXYZ<float>(0.1f, 0.2f, 0.3f));

    // Assignment, as when a key frame is applied, keeps the target's lists.
    GlScene::setOperation(3);
    // Assignment takes the copy's values, but the view and volume still point at the assigned
    // scene, and the operation set to 3 just above is reset to 0 again.
    scene() = copy;
    EXPECT_EQ(scene().getVolume().getTranslation(), CglXYZ<float>());
    EXPECT_EQ(scene().getVolume().getScene(), &scene());
    EXPECT_EQ(scene().getView().getScene(), &scene());
    EXPECT_EQ(GlScene::getOperation(), 0);
}

TEST_F(GlSceneTest, ResetsHidesAndResizes)
{
    GlVolume& volume = scene().getVolume();
    volume.setTranslation({0.5f, 0, 0});
    // resetObject zeroes the translation but leaves a rotation with a nonzero x part, the volume's
    // tilt.
    scene().resetObject();
    EXPECT_EQ(volume.getTranslation(), CglXYZ<float>());
    EXPECT_NE(volume.getBallController().getQuaternion().getX(), 0.0f);

    scene().getView().setFovAngle(60);
    // resetCamera returns the field of view from 60 to its default of 30.
    scene().resetCamera();
    EXPECT_EQ(scene().getView().getFovAngle(), 30.0f);

    // hideAll hides the volume as well as the axes and background box, which TearDown shows again.
    scene().hideAll();
    EXPECT_FALSE(volume.isVisible());

    // A known 20 by 10 viewport first, so a resize with a zero width or height can be seen to
    // leave it unchanged.
    glViewport(0, 0, 20, 10);
    GLint viewport[4];
    // (0, 40) and (40, 0) each have one zero side; both are ignored.
    for (auto [w, h] : {std::pair{0, 40}, {40, 0}}) {
        scene().resize(w, h);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 20);
        EXPECT_EQ(viewport[3], 10);
    }
    // With both sides positive the resize sets the viewport to 40 by 30.
    scene().resize(40, 30);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 30);
}

// The scene pass clears to the background colour, or to black behind a
// cube; nothing of the unloaded volume is drawn, and with the clipping box
// hidden picking finds nothing.
TEST_F(GlSceneTest, ClearsToTheBackgroundAndPicksNothingWithoutPickableObjects)
{
    // The viewport must match kWidth by kHeight for the centre pixel read below.
    scene().resize(kWidth, kHeight);
    // With the clipping box hidden nothing in the scene is pickable.
    scene().getClipPlanes().setVisible(false);
    app.background.setBckgrndColor(0x00FF8000); // blue 255, green 128, red 0
    // The mono and the stereo pass must both clear to the same colour.
    for (bool stereo : {false, true}) {
        GlView::setStereoMode(stereo);
        scene().render();
        unsigned char pixel[4] = {};
        // RGBA order: the expected bytes are red 0, green about 128, blue 255.
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0);
        // Green may be off by one step, as 128 of 255 need not survive the float clear colour
        // exactly.
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_EQ(pixel[2], 255);
    }
    // Stereo mode is static, so it is switched off before the rest of the test.
    GlView::setStereoMode(false);
    // Behind a cube background the clear colour is black.
    app.background.setBckgrndType(1);
    // The box is hidden only for this pass, so the pixel read shows just the clear colour, and it
    // is shown again after.
    scene().getBckgrndBox().setVisible(false);
    scene().render();
    scene().getBckgrndBox().setVisible(true);
    // Filled with ones so that a zero sum proves the read wrote the pixel.
    unsigned char pixel[4] = {1, 1, 1, 1};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);

    // Nothing pickable under the centre gives the pair (-1, -1).
    EXPECT_EQ(scene().pick({kWidth / 2, kHeight / 2}), std::make_pair(-1, -1));
    // Picking leaves select mode when done and raises no GL error.
    EXPECT_FALSE(GlScene::isInSelectMode());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlSceneTest, InterpolatesCameraAndObjectsBetweenKeys)
{
    // next differs from the scene in field of view (50), volume translation (1, 0, 0) and volume
    // rotation.
    GlScene next(scene());
    next.getView().setFovAngle(50);
    next.getVolume().setTranslation({1, 0, 0});
    next.getVolume().getBallController().onKey(37);

    GlScene start(scene());
    // At t = 0 the start keeps its own values: angle 30 and zero translation.
    start.interpolate(next, 0.0f, false, nullptr, nullptr);
    EXPECT_EQ(start.getView().getFovAngle(), 30.0f);
    EXPECT_EQ(start.getVolume().getTranslation(), CglXYZ<float>());
    GlScene end(scene());
    // At t = 1 the angle, translation and rotation reach those of next; the quaternion is compared
    // by its s and y parts within 1e-6.
    end.interpolate(next, 1.0f, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(end.getView().getFovAngle(), 50.0f);
    EXPECT_FLOAT_EQ(end.getVolume().getTranslation().x, 1.0f);
    const UnitQuaternion q = end.getVolume().getBallController().getQuaternion();
    const UnitQuaternion target = next.getVolume().getBallController().getQuaternion();
    EXPECT_NEAR(q.s, target.s, 1e-6f);
    EXPECT_NEAR(q.getY(), target.getY(), 1e-6f);

    GlScene middle(scene());
    // Smooth interpolation with the scene and next as neighbours: the angle is halfway, (30 + 50)
    // / 2 = 40, and x lies strictly between 0 and 1.
    middle.interpolate(next, 0.5f, true, &scene(), &next);
    EXPECT_FLOAT_EQ(middle.getView().getFovAngle(), 40.0f);
    EXPECT_GT(middle.getVolume().getTranslation().x, 0.0f);
    EXPECT_LT(middle.getVolume().getTranslation().x, 1.0f);
}

class GlObjectTest : public GlSceneTest {
protected:
    void SetUp() override
    {
        GlSceneTest::SetUp();
        // Binds the object to the fixture's scene, which its queries such as getMaxTranslation and
        // getPickRay may read.
        object.setScene(&scene());
    }
    TestObject object;
};

TEST_F(GlObjectTest, TranslationStaysInItsSphere)
{
    Mat4f identity = UnitQuaternion().getRotationMatrix();
    const float max = object.getMaxTranslation();
    // The bound equals 1 - 2^-23, slightly less than 1.
    EXPECT_EQ(max, 0.99999988f);

    object.setTranslation({2, 0, 0});
    // A point outside is pulled back along its own direction to length max, so (2, 0, 0) becomes
    // (max, 0, 0).
    object.clampTranslation();
    EXPECT_FLOAT_EQ(object.getTranslation().x, max);
    object.setTranslation({0.5f, 0.5f, 0});
    object.clampTranslation();
    // A point inside, of length about 0.71, is left as it is.
    EXPECT_EQ(object.getTranslation(), CglXYZ<float>(0.5f, 0.5f, 0));

    // Crossing from inside stops on the sphere.
    object.setTranslation({0.5f, 0, 0});
    // From (0.5, 0, 0) a drag of 3 along y stops where the length is 1: x stays 0.5 and y becomes
    // sqrt(1 - 0.25), about 0.866.
    object.translateInSphere(Vec3(0, 3, 0), identity, 1.0f);
    EXPECT_NEAR(length(object.getTranslation()), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(object.getTranslation().x, 0.5f);

    // Outside, only moves that do not lead further out are taken.
    object.setTranslation({2, 0, 0});
    // From (2, 0, 0) a step of +0.5 in x would lead further out and is refused.
    object.translateInSphere(Vec3(0.5f, 0, 0), identity, 1.0f);
    EXPECT_EQ(object.getTranslation(), CglXYZ<float>(2, 0, 0));
    // A step back of -0.5 is taken whole, giving (1.5, 0, 0) though that is still outside.
    object.translateInSphere(Vec3(-0.5f, 0, 0), identity, 1.0f);
    EXPECT_EQ(object.getTranslation(), CglXYZ<float>(1.5f, 0, 0));

    // The drag is given in the frame: in a frame turned a quarter about z
    // a drag along x moves along y of the parent.
    Mat4f turned = UnitQuaternion(1.5707964f, Vector(0, 0, 1)).getRotationMatrix();
    object.setTranslation({});
    // Only the size of y is checked, since its sign depends on which way the frame is turned.
    object.translateInSphere(Vec3(0.25f, 0, 0), turned, 1.0f);
    EXPECT_NEAR(object.getTranslation().x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(object.getTranslation().y), 0.25f, 1e-6f);
}

// With before and after as neighbours, smooth interpolation toward a target equal to the current
// translation keeps it unchanged at every t, however far the neighbours lie.
TEST_F(GlObjectTest, SmoothInterpolationKeepsAnUnchangedTranslation)
{
    TestObject before, target, after;
    before.setTranslation({-1, 0, 0});
    after.setTranslation({0, 5, 0});
    object.setTranslation({0.5f, 0.5f, 0});
    target.setTranslation({0.5f, 0.5f, 0});
    for (float t : {0.25f, 0.5f, 0.75f}) {
        // A fresh copy each time, so every t starts from (0.5, 0.5, 0).
        TestObject moving = object;
        moving.interpolate(target, t, true, &before, &after);
        EXPECT_EQ(moving.getTranslation(), CglXYZ<float>(0.5f, 0.5f, 0));
    }
    target.setTranslation({1, 1, 0});
    TestObject moving = object;
    // At t = 1 the translation reaches the new target (1, 1, 0).
    moving.interpolate(target, 1.0f, true, &before, &after);
    EXPECT_NEAR(moving.getTranslation().x, 1.0f, 1e-6f);
    EXPECT_NEAR(moving.getTranslation().y, 1.0f, 1e-6f);
}

// The ray under the viewport's centre runs along the camera's axis.
TEST_F(GlObjectTest, PickRayThroughTheCentreFollowsTheViewAxis)
{
    scene().resize(kWidth, kHeight);
    scene().getView().setProjection();
    // Rotating the object first keeps the expected direction from being the trivial (0, 0, -1).
    object.getBallController().onKey(38);
    Vec3 origin, direction;
    float length = 0;
    object.getPickRay({kWidth / 2, kHeight / 2}, origin, direction, length);
    // The world's -z axis in object space, taken as the difference of two mapped points so that
    // the object's translation cancels.
    const CglXYZ<float> axis = object.worldToObject(CglXYZ<float>(0, 0, -1));
    const CglXYZ<float> zero = object.worldToObject(CglXYZ<float>());
    EXPECT_NEAR(direction[0], axis.x - zero.x, 1e-4f);
    EXPECT_NEAR(direction[1], axis.y - zero.y, 1e-4f);
    EXPECT_NEAR(direction[2], axis.z - zero.z, 1e-4f);
    EXPECT_GT(length, 0.0f);

    // And the eye-space depth of the object's origin is the eye distance.
    EXPECT_NEAR(object.objectToEye(CglXYZ<float>()).z, -4.0f, 1e-5f);
    // Height 2 * d * tan(fov / 2) with d = 4 and the default angle 30 gives 8 * tan(15°), about
    // 2.144.
    EXPECT_NEAR(object.getFrustumHeightAt(CglXYZ<float>()), 8.0f * std::tan(15.0f * 3.14159265f / 180.0f), 1e-5f);
}

} // namespace
