// The cutting shapes' arithmetic: the factory, resets, clamps, increments,
// the hand-over of extents between shape types and key-frame interpolation.
// None of it needs OpenGL.

#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingShape.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"
#include "VolumeFrame.h"

#include "FakeAppServices.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using P = CglXYZ<float>;

// Absolute tolerance for the float checks below. It is small enough to tell a reset extent of
// 0.999 from a full extent of 1, so clamps that differ by 0.001 still show.
constexpr float kEps = 1e-5f;
// The diagonal of the default volume box (-1..1 on every axis).
const float kDiagonal = std::sqrt(12.0f);

// Lets angle checks be written in degrees; for example pi/6 gives 30.
float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Compares axis by axis with kEps, so float rounding does not fail a check and a failure names the
// axis that is off.
void expectPoint(const P& expected, const P& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kEps);
    EXPECT_NEAR(expected.y, actual.y, kEps);
    EXPECT_NEAR(expected.z, actual.z, kEps);
}

// A box is checked by its two stored corners, lbf and rtb, each within kEps.
void expectBox(const CglCube<float>& box, const P& lbf, const P& rtb)
{
    expectPoint(lbf, box.lbf);
    expectPoint(rtb, box.rtb);
}

// Reads the three extents through getExtents' out-parameters; they start at 0 so that an unset
// output shows up as a mismatch.
void expectCylinder(const GlCuttingCylinder& c, float radius, float base, float top)
{
    float r = 0, b = 0, t = 0;
    c.getExtents(r, b, t);
    EXPECT_NEAR(radius, r, kEps);
    EXPECT_NEAR(base, b, kEps);
    EXPECT_NEAR(top, t, kEps);
}

// Arguments follow the stored layout: the three components of frontBottom, then zTop.
void expectWedge(const GlCuttingWedge& w, float x, float y, float bottom, float top)
{
    const SymmetricWedge s = w.getWedge();
    EXPECT_NEAR(x, s.frontBottom[0], kEps);
    EXPECT_NEAR(y, s.frontBottom[1], kEps);
    EXPECT_NEAR(bottom, s.frontBottom[2], kEps);
    EXPECT_NEAR(top, s.zTop, kEps);
}

// Builds a shape through the factory and downcasts it to the expected class; a wrong class records
// a test failure. Ownership moves from the base-class pointer to the typed one by releasing it, so
// the object is deleted once, through the returned pointer.
template <class Shape>
std::unique_ptr<Shape> make(int type)
{
    std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(type);
    Shape* typed = dynamic_cast<Shape*>(shape.get());
    EXPECT_NE(typed, nullptr);
    shape.release();
    return std::unique_ptr<Shape>(typed);
}

// The box (-0.2, -0.4, -0.3)-(0.7, 0.1, 0.3), set face by face.
std::unique_ptr<GlCuttingBox> offCentreBox()
{
    auto box = make<GlCuttingBox>(cuttingBox);
    // Planes come in pairs per axis: the even index sets the upper face and the odd one the lower
    // face. The clamp test below shows this, with index 0 setting rtb.x and index 1 setting lbf.x.
    // From the reset box (±0.5) each value lands on the right side of its opposite face, so none
    // is clamped.
    const float faces[6] = {0.7f, -0.2f, 0.1f, -0.4f, 0.3f, -0.3f};
    for (int f = 0; f < 6; ++f)
        box->movePlaneTo(f, faces[f]);
    return box;
}

std::unique_ptr<GlCuttingSphere> sphereOfRadius(float r)
{
    auto sphere = make<GlCuttingSphere>(cuttingSphere);
    // The sphere's one movable plane carries its radius.
    sphere->movePlaneTo(0, r);
    return sphere;
}

TEST(CuttingShape, FactoryMakesEveryTypeAndRefusesOthers)
{
    // Each accepted type from 0 to 4, with the number of movable planes it reports.
    const struct {
        int type;
        int planes;
    } cases[] = {{0, 6}, {1, 1}, {2, 3}, {3, 5}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(c.type);
        EXPECT_EQ(shape->getType(), c.type);
        EXPECT_EQ(shape->getNrMovablePlanes(), c.planes);
        EXPECT_TRUE(shape->isVisible());
        EXPECT_TRUE(shape->isPickable());
        // A clone keeps its type.
        EXPECT_EQ(shape->clone()->getType(), c.type);
    }
    // -1 and 5 lie just outside the accepted range 0 to 4. ADD_FAILURE is reached only if create
    // returns instead of throwing.
    for (int bad : {-1, 5}) {
        try {
            GlCuttingShape::create(bad);
            ADD_FAILURE() << bad;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "GlCuttingShape::create() : unexpected value for type.");
        }
    }
    try {
        // Constructing a wedge with constraint 2 succeeds, but asking its type throws. The message
        // is compared character for character, as it stands.
        GlCuttingWedge(2).getType();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GlCuttingWedge::getType() : unexpecetd value for constraint.");
    }
}

TEST(CuttingShape, ResetsFitTheDefaultVolumeBox)
{
    auto box = make<GlCuttingBox>(cuttingBox);
    expectBox(box->getBox(), P(-0.5f, -0.5f, -0.5f), P(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box->getTranslation(), P(1, 1, 1));
    EXPECT_NEAR(make<GlCuttingSphere>(cuttingSphere)->getRadius(), 0.999f, kEps);
    expectCylinder(*make<GlCuttingCylinder>(cuttingCylinder), 0.999f, -0.999f, 0.999f);
    auto wedge = make<GlCuttingWedge>(cuttingWedge);
    // 0.5235988 is pi/6 in radians, so the reset front half-width is the depth times tan 30°:
    // 0.9999999 × 0.57735 ≈ 0.5774.
    expectWedge(*wedge, 0.9999999f * std::tan(0.5235988f), 0.9999999f, -0.999f, 0.999f);

    // reset brings back extents, position and rotation, not visibility.
    box->movePlaneTo(0, 2);
    box->setTranslation({});
    // A rotation of 0.5 about y, so that reset has a rotation to undo.
    box->getBallController().setQuaternion(UnitQuaternion(0.5f, Vector(0, 1, 0)));
    box->setVisible(false);
    box->reset();
    expectBox(box->getBox(), P(-0.5f, -0.5f, -0.5f), P(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box->getTranslation(), P(1, 1, 1));
    // Compared with != against the default, identity quaternion; the check passes only when reset
    // cleared the rotation.
    EXPECT_FALSE(box->getBallController().getQuaternion() != UnitQuaternion());
    // Visibility survives reset.
    EXPECT_FALSE(box->isVisible());
}

// One slice: the volume box has no height at all, far below every shape's
// minimum size along that axis.
TEST(CuttingShape, ResetsKeepTheMinimumSizesOnAOneSliceVolume)
{
    // VolumeBoxScope sets the volume box for the rest of this test. With one slice, the y extent
    // is zero.
    dravo::test::VolumeBoxScope flat(64, 64, 1);
    ASSERT_EQ(GlVolumeData::getBbox().rtb.y, 0.0f);

    const CglCube<float> box = make<GlCuttingBox>(cuttingBox)->getBox();
    // The box keeps a height of at least 0.002; the 1e-7 allows for float rounding.
    EXPECT_GE(box.rtb.y - box.lbf.y, 0.002f - 1e-7f);
    EXPECT_NEAR(make<GlCuttingSphere>(cuttingSphere)->getRadius(), 0.05f, kEps);
    // The radius still follows the 2-unit x and z extent, while the height stops at its minimum of
    // 0.16, that is ±0.08.
    expectCylinder(*make<GlCuttingCylinder>(cuttingCylinder), 0.999f, -0.08f, 0.08f);
    for (int type : {cuttingWedge, cuttingPrism}) {
        const SymmetricWedge w = make<GlCuttingWedge>(type)->getWedge();
        EXPECT_GE(w.zTop - w.frontBottom[2], 0.08f - 1e-6f);
        EXPECT_GE(w.frontBottom[1], 0.08f);
        // The front half-width is derived from the depth and stays a finite number.
        EXPECT_TRUE(std::isfinite(w.frontBottom[0]));
    }
}

// The wedge's height runs along the volume's y axis and its depth along z,
// so a volume that is long in z and short in y gets a deep, low wedge.
TEST(CuttingShape, WedgeResetFollowsTheVolumeAxesItIsPlacedAlong)
{
    // Worked through: y runs from -0.25 to 0.25. Bottom and top are inset by 0.001, giving -0.249
    // and 0.249. The depth is r.z - 1e-7, the same rule that gives 0.9999999 for the default
    // volume.
    dravo::test::VolumeBoxScope slab(65, 65, 17);  // object box 2 × 0.5 × 2
    const CglXYZ<float> r = GlVolumeData::getBbox().rtb;
    ASSERT_FLOAT_EQ(r.y, 0.25f);
    expectWedge(*make<GlCuttingWedge>(cuttingWedge), (r.z - 1e-7f) * std::tan(0.5235988f), r.z - 1e-7f,
                0.001f - r.y, r.y - 0.001f);
}

TEST(CuttingShape, BoxAndSphereClampTheirPlanes)
{
    auto box = make<GlCuttingBox>(cuttingBox);
    box->movePlaneTo(0, 3);
    // A face asked to go to 3 stops at 2.001.
    EXPECT_FLOAT_EQ(box->getBox().rtb.x, 2.001f);
    box->movePlaneTo(1, -3);
    EXPECT_FLOAT_EQ(box->getBox().lbf.x, -2.001f);
    // An upper face moved below the lower one stops 0.001 above it: -2.001 + 0.001 = -2.0.
    box->movePlaneTo(0, box->getBox().lbf.x - 1);
    EXPECT_FLOAT_EQ(box->getBox().rtb.x, -2.001f + 0.001f);
    const CglCube<float> before = box->getBox();
    // The box has no plane 6; the call changes nothing and does not throw.
    box->movePlaneTo(6, 1);
    expectBox(box->getBox(), before.lbf, before.rtb);
    box->reset();
    // A positive increment moves a face outward, so the lower z face goes from -0.5 to -0.6. The
    // -0.1 on the upper x face below pulls it in from 0.5 to 0.4.
    box->movePlaneIncr(5, 0.1f);
    EXPECT_FLOAT_EQ(box->getBox().lbf.z, -0.6f);
    box->movePlaneIncr(0, -0.1f);
    EXPECT_FLOAT_EQ(box->getBox().rtb.x, 0.4f);

    auto sphere = make<GlCuttingSphere>(cuttingSphere);
    // The radius has a floor of 0.05.
    sphere->movePlaneTo(0, 0.01f);
    EXPECT_FLOAT_EQ(sphere->getRadius(), 0.05f);
    // Any plane index sets the radius. The ceiling is half the diagonal plus 0.001, about 1.7331.
    sphere->movePlaneTo(7, 5);
    EXPECT_NEAR(sphere->getRadius(), kDiagonal / 2 + 0.001f, kEps);
    sphere->movePlaneIncr(3, -0.5f);
    EXPECT_NEAR(sphere->getRadius(), kDiagonal / 2 + 0.001f - 0.5f, kEps);
}

TEST(CuttingShape, CylinderClampsItsPlanesAndRefusesUnknownOnes)
{
    auto c = make<GlCuttingCylinder>(cuttingCylinder);
    // The cylinder's radius floor is 0.08 and its ceiling is half the diagonal, with no 0.001
    // added.
    c->movePlaneTo(0, 0.01f);
    expectCylinder(*c, 0.08f, -0.999f, 0.999f);
    c->movePlaneTo(0, 5);
    expectCylinder(*c, kDiagonal / 2, -0.999f, 0.999f);
    // Raising the base to the top pushes it down to 0.16 below the top, 0.839.
    c->movePlaneTo(1, 0.999f);
    expectCylinder(*c, kDiagonal / 2, 0.999f - 0.16f, 0.999f);
    // A top asked to go far under the base leaves the top where it was.
    c->movePlaneTo(2, -10);
    expectCylinder(*c, kDiagonal / 2, 0.999f - 0.16f, 0.999f);
    c->movePlaneTo(1, -10);
    // The base and top bounds are ±kDiagonal, about ±3.464.
    expectCylinder(*c, kDiagonal / 2, -kDiagonal, 0.999f);
    c->movePlaneTo(2, 10);
    expectCylinder(*c, kDiagonal / 2, -kDiagonal, kDiagonal);

    c->movePlaneTo(1, -0.5f);
    // A positive step on the base lowers it, outward, from -0.5 to -0.6.
    c->movePlaneIncr(1, 0.1f);
    expectCylinder(*c, kDiagonal / 2, -0.6f, kDiagonal);

    const struct {
        // Pointers to the base-class members. Calling through them still reaches the cylinder's
        // own versions, as the messages naming GlCuttingCylinder show.
        void (GlCuttingShape::*op)(int, float);
        const char* message;
    } refusals[] = {
        {&GlCuttingShape::movePlaneIncr, "GlCuttingCylinder::movePlaneIncr() : unexpected value for plane index."},
        {&GlCuttingShape::movePlaneTo, "GlCuttingCylinder::movePlaneTo() : unexpected value for plane index."},
    };
    for (const auto& r : refusals) {
        try {
            (c.get()->*r.op)(3, 0.1f);
            ADD_FAILURE() << r.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    // The refused calls left the extents as they were.
    expectCylinder(*c, kDiagonal / 2, -0.6f, kDiagonal);
}

TEST(CuttingShape, WedgeClampsAngleHeightAndDepth)
{
    auto w = make<GlCuttingWedge>(cuttingWedge);
    const float Y = w->getWedge().frontBottom[1];
    // An angle of 0 is clamped up to 5°.
    w->movePlaneTo(0, 0);
    EXPECT_NEAR(degrees(w->getWedge().getAngle()), 5.0f, 1e-3f);
    w->movePlaneTo(1, 2);
    // A value of 2 on plane 1 clamps the angle to its 85° ceiling.
    EXPECT_NEAR(degrees(w->getWedge().getAngle()), 85.0f, 1e-3f);

    const float X = w->getWedge().frontBottom[0];
    // A depth of 0.01 is raised to the 0.08 floor. The angle is kept, so the front half-width
    // scales by the same factor: X × 0.08 / Y.
    w->movePlaneTo(4, 0.01f);
    expectWedge(*w, X * (0.08f / Y), 0.08f, -0.999f, 0.999f);
    w->movePlaneTo(4, 100);
    // The depth ceiling is twice the diagonal, and the angle is kept.
    EXPECT_NEAR(w->getWedge().frontBottom[1], 2 * kDiagonal, kEps);
    EXPECT_NEAR(degrees(w->getWedge().getAngle()), 85.0f, 1e-3f);

    w->movePlaneTo(3, 0.999f);
    // The bottom stops 0.08 below the top: 0.919.
    EXPECT_NEAR(w->getWedge().frontBottom[2], 0.999f - 0.08f, kEps);
    w->movePlaneTo(2, -100);
    // As with the cylinder, a top asked to go below the bottom stays put.
    EXPECT_NEAR(w->getWedge().zTop, 0.999f, kEps);
    // With the bottom lowered first, the top can follow down to 0.08 above the lowest bottom,
    // -kDiagonal.
    w->movePlaneTo(3, -100);
    w->movePlaneTo(2, -100);
    EXPECT_NEAR(w->getWedge().zTop, -kDiagonal + 0.08f, kEps);

    // The increments step the front half-width, the ends and the depth.
    w->reset();
    const SymmetricWedge r = w->getWedge();
    w->movePlaneIncr(0, 0.1f);
    EXPECT_NEAR(w->getWedge().frontBottom[0], r.frontBottom[0] + 0.1f, kEps);
    // A positive step on the bottom lowers it, outward.
    w->movePlaneIncr(3, 0.1f);
    EXPECT_NEAR(w->getWedge().frontBottom[2], r.frontBottom[2] - 0.1f, kEps);
    try {
        // The wedge has planes 0 to 4 only.
        w->movePlaneIncr(5, 0.1f);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GlCuttingWedge::movePlaneIncr(): unexpected value for plane index.");
    }

    auto prism = make<GlCuttingWedge>(cuttingPrism);
    const SymmetricWedge p = prism->getWedge();
    // On the prism, plane 1 neither sets nor steps anything.
    prism->movePlaneTo(1, 0.3f);
    prism->movePlaneIncr(1, 0.3f);
    expectWedge(*prism, p.frontBottom[0], p.frontBottom[1], p.frontBottom[2], p.zTop);
}

// A drag that went edge-on, or arithmetic on a degenerate archive, can hand
// a shape a value that is not a number; no shape stores it.
TEST(CuttingShape, NotANumberLeavesEveryPlaneAsItIs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        const std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(type);
        // A clone taken before any move serves as the reference.
        const std::unique_ptr<GlCuttingShape> reference = shape->clone();
        for (int plane = 0; plane < shape->getNrMovablePlanes(); ++plane)
            shape->movePlaneTo(plane, nan);
        GlCuttingBox box;
        // Every shape can hand its extents to a box, so comparing boxes checks all five types the
        // same way.
        shape->transferExtentsTo(box);
        GlCuttingBox referenceBox;
        reference->transferExtentsTo(referenceBox);
        expectBox(box.getBox(), referenceBox.getBox().lbf, referenceBox.getBox().rtb);
        // Checked on its own because lbf.x is one of the coordinates a NaN would reach.
        EXPECT_FALSE(std::isnan(box.getBox().lbf.x));
    }
}

TEST(CuttingShape, ShapesTakeOverEachOthersExtents)
{
    // Sphere to box: the sphere's pose, but no rotation.
    auto sphere = sphereOfRadius(0.5f);
    sphere->setTranslation({0.1f, 0.2f, 0.3f});
    sphere->setVisible(false);
    sphere->getBallController().setQuaternion(UnitQuaternion(0.5f, Vector(0, 1, 0)));
    GlCuttingBox box;
    sphere->transferExtentsTo(box);
    // The box's half-size is the sphere's radius.
    expectBox(box.getBox(), P(-0.5f, -0.5f, -0.5f), P(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box.getTranslation(), P(0.1f, 0.2f, 0.3f));
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.getBallController().getQuaternion() != UnitQuaternion());

    auto cylinder = make<GlCuttingCylinder>(cuttingCylinder);
    cylinder->movePlaneTo(0, 0.3f);
    cylinder->movePlaneTo(1, -0.5f);
    cylinder->movePlaneTo(2, 0.8f);
    auto boxFromCylinder = make<GlCuttingBox>(cuttingBox);
    cylinder->transferExtentsTo(*boxFromCylinder);
    // The radius gives x and z as ±0.3, and the base and top give y.
    expectBox(boxFromCylinder->getBox(), P(-0.3f, -0.5f, -0.3f), P(0.3f, 0.8f, 0.3f));

    auto prism = make<GlCuttingWedge>(cuttingPrism);
    // The depth goes to 1 first. The angle atan2(0.5, 1) then makes the front half-width
    // tan(angle) × depth = 0.5.
    prism->movePlaneTo(4, 1);
    prism->movePlaneTo(0, std::atan2(0.5f, 1.0f));
    prism->movePlaneTo(3, -1);
    prism->movePlaneTo(2, 1);
    auto boxFromPrism = make<GlCuttingBox>(cuttingBox);
    prism->transferExtentsTo(*boxFromPrism);
    // The prism fills only one side in x (-0.5 to 0), its bottom and top become y, and its depth
    // becomes z from 0 to 1.
    expectBox(boxFromPrism->getBox(), P(-0.5f, -1, 0), P(0, 1, 1));

    auto box2 = offCentreBox();
    auto sphereFromBox = make<GlCuttingSphere>(cuttingSphere);
    box2->transferExtentsTo(*sphereFromBox);
    // The radius is the farthest face from the origin, the +x face at 0.7.
    EXPECT_NEAR(sphereFromBox->getRadius(), 0.7f, kEps);
    auto cylinderFromBox = make<GlCuttingCylinder>(cuttingCylinder);
    box2->transferExtentsTo(*cylinderFromBox);
    expectCylinder(*cylinderFromBox, 0.7f, -0.4f, 0.1f);
    auto wedgeFromBox = make<GlCuttingWedge>(cuttingWedge);
    box2->transferExtentsTo(*wedgeFromBox);
    // The half-width is 0.7 and the depth 0.3 (the upper z), so the angle is atan(0.7 / 0.3) ≈
    // 66.80°, as checked next. Bottom and top come from y.
    expectWedge(*wedgeFromBox, 0.7f, 0.3f, -0.4f, 0.1f);
    EXPECT_NEAR(degrees(wedgeFromBox->getWedge().getAngle()), 66.80141f, 1e-3f);

    auto cylinderFromSphere = make<GlCuttingCylinder>(cuttingCylinder);
    sphere->transferExtentsTo(*cylinderFromSphere);
    // The sphere's rotation is not carried over.
    expectCylinder(*cylinderFromSphere, 0.5f, -0.5f, 0.5f);
    EXPECT_FALSE(cylinderFromSphere->getBallController().getQuaternion() != UnitQuaternion());
    auto wedgeFromSphere = make<GlCuttingWedge>(cuttingWedge);
    sphere->transferExtentsTo(*wedgeFromSphere);
    // A half-width equal to the depth, 0.5, gives 45°.
    expectWedge(*wedgeFromSphere, 0.5f, 0.5f, -0.5f, 0.5f);

    // Wedge to prism copies the wedge but stays a prism.
    auto wedge = make<GlCuttingWedge>(cuttingWedge);
    wedge->movePlaneTo(2, 0.4f);
    auto prismFromWedge = make<GlCuttingWedge>(cuttingPrism);
    wedge->transferExtentsTo(*prismFromWedge);
    EXPECT_EQ(prismFromWedge->getType(), cuttingPrism);
    EXPECT_NEAR(prismFromWedge->getWedge().zTop, 0.4f, kEps);
}

// Taken plane by plane, each value would be clamped against the receiving
// shape's old extents: a bottom of 1.2 against a top of 0.5 or 0.999.
TEST(CuttingShape, TakenExtentsAreAssignedBeforeTheyAreClamped)
{
    auto wedge = make<GlCuttingWedge>(cuttingWedge);
    // The top is raised first; against the reset top of 0.999, a bottom of 1.2 would stop 0.08
    // under it.
    wedge->movePlaneTo(2, 1.5f);
    wedge->movePlaneTo(3, 1.2f);
    expectWedge(*wedge, wedge->getWedge().frontBottom[0], wedge->getWedge().frontBottom[1], 1.2f, 1.5f);

    auto box = make<GlCuttingBox>(cuttingBox);
    wedge->transferExtentsTo(*box);
    EXPECT_NEAR(box->getBox().lbf.y, 1.2f, kEps);
    EXPECT_NEAR(box->getBox().rtb.y, 1.5f, kEps);

    auto cylinder = make<GlCuttingCylinder>(cuttingCylinder);
    wedge->transferExtentsTo(*cylinder);
    expectCylinder(*cylinder, wedge->getWedge().frontBottom[0], 1.2f, 1.5f);

    // And the other way: a box high above the reset wedge's top.
    auto high = make<GlCuttingBox>(cuttingBox);
    // The top y goes to 1.9 before the bottom y goes to 1.6, keeping the bottom below the top.
    high->movePlaneTo(2, 1.9f);
    high->movePlaneTo(3, 1.6f);
    auto wedgeFromHigh = make<GlCuttingWedge>(cuttingWedge);
    high->transferExtentsTo(*wedgeFromHigh);
    EXPECT_NEAR(wedgeFromHigh->getWedge().frontBottom[2], 1.6f, kEps);
    EXPECT_NEAR(wedgeFromHigh->getWedge().zTop, 1.9f, kEps);

}

// The switches of the shape menu and "Reset Shape" one after the other, as
// a user makes them, on the scene's own shape: each new shape takes the
// pose of the one before (a cylinder moved into the volume hands its place
// on to the wedge) and its extents by the rules of its class.
TEST(CuttingShape, SwitchedShapesTakeTheirPlaceAndExtentsFromTheShapeBefore)
{
    dravo::test::FakeAppServices app;
    GlScene& scene = app.getScene();
    // Looked up afresh on each call, because a switch can leave a different object behind
    // getCuttingShape(). The cast yields null while the current shape is of another class.
    const auto cylinder = [&] { return dynamic_cast<GlCuttingCylinder*>(scene.getCuttingShape()); };
    const auto wedge = [&] { return dynamic_cast<GlCuttingWedge*>(scene.getCuttingShape()); };
    const P moved(0.45f, 0.65f, 0.75f);
    const float tan30 = std::tan(std::numbers::pi_v<float> / 6.0f);

    // The scene starts with the box in the volume's corner.
    ASSERT_EQ(scene.getCuttingShape()->getType(), cuttingBox);
    scene.setCuttingShapeType(cuttingCylinder);
    ASSERT_NE(cylinder(), nullptr);
    // Taken from the scene's starting box: half-size 0.5 at (1, 1, 1).
    expectCylinder(*cylinder(), 0.5f, -0.5f, 0.5f);
    expectPoint(P(1, 1, 1), cylinder()->getTranslation());
    cylinder()->setTranslation(moved);

    for (int type : {cuttingWedge, cuttingPrism}) {
        SCOPED_TRACE(type);
        scene.setCuttingShapeType(type);
        ASSERT_NE(wedge(), nullptr);
        EXPECT_EQ(wedge()->getType(), type);
        // Apex on the cylinder's axis, front at its radius, 45 degrees.
        expectWedge(*wedge(), 0.5f, 0.5f, -0.5f, 0.5f);
        expectPoint(moved, wedge()->getTranslation());
        EXPECT_TRUE(wedge()->isVisible());
        EXPECT_FALSE(wedge()->getBallController().getQuaternion() != UnitQuaternion());
    }

    // The wedge's reset puts it at the origin, unlike the box's reset at (1, 1, 1).
    scene.getCuttingShape()->reset();
    expectWedge(*wedge(), 0.9999999f * tan30, 0.9999999f, -0.999f, 0.999f);
    expectPoint(P(0, 0, 0), wedge()->getTranslation());

    // Switching from the reset prism keeps its extents and sets constraint 0.
    scene.setCuttingShapeType(cuttingWedge);
    ASSERT_NE(wedge(), nullptr);
    EXPECT_EQ(wedge()->getConstraint(), 0);
    expectWedge(*wedge(), 0.9999999f * tan30, 0.9999999f, -0.999f, 0.999f);

    scene.setCuttingShapeType(cuttingCylinder);
    ASSERT_NE(cylinder(), nullptr);
    // The reset wedge's front half-width, 0.5774, becomes the radius.
    expectCylinder(*cylinder(), 0.9999999f * tan30, -0.999f, 0.999f);
    expectPoint(P(0, 0, 0), cylinder()->getTranslation());
}

TEST(CuttingShape, InterpolatesOnlyTowardTheSameKindOfShape)
{
    auto box = make<GlCuttingBox>(cuttingBox);
    auto target = offCentreBox();
    target->setTranslation({0, 0, 0});
    box->interpolate(*target, 0.5f, false, nullptr, nullptr);
    // Halfway on every corner; for example lbf.x = (-0.5 + -0.2) / 2 = -0.35 and rtb.x = (0.5 +
    // 0.7) / 2 = 0.6. The translation goes from (1, 1, 1) halfway to the origin.
    expectBox(box->getBox(), P(-0.35f, -0.45f, -0.4f), P(0.6f, 0.3f, 0.4f));
    expectPoint(P(0.5f, 0.5f, 0.5f), box->getTranslation());

    auto untouched = make<GlCuttingBox>(cuttingBox);
    auto sphere = sphereOfRadius(0.3f);
    sphere->setTranslation({});
    // A sphere target leaves the box as it was, extents and translation alike.
    untouched->interpolate(*sphere, 0.5f, false, nullptr, nullptr);
    expectBox(untouched->getBox(), P(-0.5f, -0.5f, -0.5f), P(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(untouched->getTranslation(), P(1, 1, 1));

    auto wedge = make<GlCuttingWedge>(cuttingWedge);
    auto prism = make<GlCuttingWedge>(cuttingPrism);
    prism->movePlaneTo(2, 0.2f);
    prism->setTranslation({0.5f, 0, 0});
    // Even at t = 1 the wedge ignores the prism: zTop stays 0.999 and the translation stays at the
    // origin.
    wedge->interpolate(*prism, 1.0f, false, nullptr, nullptr);
    EXPECT_NEAR(wedge->getWedge().zTop, 0.999f, kEps);
    EXPECT_EQ(wedge->getTranslation(), P());

    auto c1 = make<GlCuttingCylinder>(cuttingCylinder);
    auto c2 = make<GlCuttingCylinder>(cuttingCylinder);
    c2->movePlaneTo(0, 0.5f);
    c2->movePlaneTo(1, -0.5f);
    c2->movePlaneTo(2, 0.5f);
    c1->interpolate(*c2, 0.25f, false, nullptr, nullptr);
    // For t = 0.25, each extent is 0.75 × the start plus 0.25 × 0.5, so 0.125 is added.
    expectCylinder(*c1, 0.999f * 0.75f + 0.125f, -0.999f * 0.75f - 0.125f, 0.999f * 0.75f + 0.125f);

    auto s1 = sphereOfRadius(0.2f);
    s1->interpolate(*sphereOfRadius(0.6f), 0.5f, false, nullptr, nullptr);
    EXPECT_NEAR(s1->getRadius(), 0.4f, kEps);
}

// The dragged face and the highlighted one are drawn last, so that their
// yellow lies on top of the faces they share edges with.
TEST(CuttingShape, OutlinesDrawTheDraggedAndTheHighlightedFaceLast)
{
    const struct {
        int count, selected, highlighted;
        std::vector<int> order;
    } cases[] = {
        {6, -1, -1, {0, 1, 2, 3, 4, 5}},
        {6, 2, -1, {0, 1, 3, 4, 5, 2}},
        {6, -1, 0, {1, 2, 3, 4, 5, 0}},
        {5, 1, 3, {0, 2, 4, 1, 3}},
        {5, 3, 3, {0, 1, 2, 4, 3}},
        // A plane number the shape does not have (left from a shape with
        // more planes) adds nothing.
        {5, -1, 5, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outlineFaceOrder(c.count, c.selected, c.highlighted), c.order)
            << c.count << " " << c.selected << " " << c.highlighted;
}

} // namespace
