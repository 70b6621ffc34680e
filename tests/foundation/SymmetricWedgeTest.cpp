/*
 * Tests the geometry of SymmetricWedge, whose apex edge lies on the z axis and whose front face
 * lies in the plane y = frontBottom[1]. Faces 0 to 4 are read as corner lists with getPolygon,
 * plain or inset by a margin, and as planes with getNormal; each property is checked over kForms,
 * once for the full solid and once for the half form, which keeps only x ≥ 0. Face numbers outside
 * that range throw.
 */
#include "SymmetricWedge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using Veldran::Math::Vec3;

namespace {

// Right-handed cross product, used to take a face's normal from its first three corners and to sum
// each face's edge moments.
Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

void expectPolygon(const std::vector<Vec3>& actual, const std::vector<Vec3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(actual[i], expected[i]);
    }
}

// One wedge shape: a trace name, the two fields a wedge is built from, and whether its faces are
// asked for in half form.
struct WedgeForm {
    const char* name;
    Vec3 frontBottom;
    float zTop;
    bool half;
};

// The default shape and a wider, flatter one whose bottom lies above z = 0, each whole and halved.
const WedgeForm kForms[] = {
    {"default", {0.5f, 1, -1}, 1, false},
    {"default, half", {0.5f, 1, -1}, 1, true},
    {"wide and flat", {3, 1.5f, 0.25f}, 0.75f, false},
    {"wide and flat, half", {3, 1.5f, 0.25f}, 0.75f, true},
};

// half stays out of the wedge: it is an argument of each getPolygon and getNormal call.
SymmetricWedge wedgeOf(const WedgeForm& form) {
    SymmetricWedge wedge;
    wedge.frontBottom = form.frontBottom;
    wedge.zTop = form.zTop;
    return wedge;
}

TEST(SymmetricWedge, DefaultGeometry) {
    const SymmetricWedge wedge;
    EXPECT_EQ(wedge.frontBottom, Vec3(0.5f, 1, -1));
    EXPECT_EQ(wedge.zTop, 1.0f);
    // Matches atan(0.5 / 1), the half width of the front over the depth to it.
    EXPECT_FLOAT_EQ(wedge.getAngle(), 0.4636476f);

    std::vector<Vec3> top;
    wedge.getPolygon(2, top, false);
    expectPolygon(top, {{0, 0, 1}, {0.5f, 1, 1}, {-0.5f, 1, 1}});
    wedge.getPolygon(2, top, true);
    expectPolygon(top, {{0, 0, 1}, {0.5f, 1, 1}, {0, 1, 1}});
    std::vector<Vec3> front;
    wedge.getPolygon(4, front, false);
    expectPolygon(front, {{-0.5f, 1, 1}, {0.5f, 1, 1}, {0.5f, 1, -1}, {-0.5f, 1, -1}});
}

// The faces close the solid, each counter-clockwise from outside, and the
// plane of getNormal is the plane of the polygon: the scene intersects pick
// rays with it.
TEST(SymmetricWedge, FacesCloseTheSolidWithOutwardPlanes) {
    for (const WedgeForm& form : kForms) {
        SCOPED_TRACE(form.name);
        const SymmetricWedge wedge = wedgeOf(form);
        Vec3 totalArea;
        for (int face = 0; face < 5; ++face) {
            SCOPED_TRACE(face);
            std::vector<Vec3> corners;
            wedge.getPolygon(face, corners, form.half);
            Vec3 normal;
            float offset = -1;
            wedge.getNormal(face, normal, offset, form.half);

            // Only the first three corners give the cross product, so they must not be collinear
            // for the normal to compare.
            Vec3 fromCross = cross(corners[1] - corners[0], corners[2] - corners[0]);
            fromCross.normalize();
            expectNear(normal, fromCross);
            for (const Vec3& p : corners)
                EXPECT_NEAR(normal.dot(p), offset, 1e-6f);
            // Summed over a face, cross(p_i, p_i+1) is twice its vector area; over a closed
            // surface with consistent winding the sums cancel to zero, checked after the loop.
            for (std::size_t i = 0; i < corners.size(); ++i)
                totalArea = totalArea + cross(corners[i], corners[(i + 1) % corners.size()]);
            // Outward: a point inside the solid lies on the inner side.
            const Vec3 inside(0.01f, 0.5f * form.frontBottom[1],
                              0.5f * (form.frontBottom[2] + form.zTop));
            // x = 0.01 keeps the point inside the half form too; a negative value puts it on the
            // side opposite the normal.
            EXPECT_LT(normal.dot(inside) - offset, 0.0f);
        }
        expectNear(totalArea, Vec3(0, 0, 0), 1e-5f);
    }
}

TEST(SymmetricWedge, SecondSideOfTheHalfFormIsThePlaneXZero) {
    SymmetricWedge wedge;
    wedge.frontBottom = Vec3(7, 0.5f, -3);
    Vec3 normal;
    float offset = -1;
    // Face 1 of the half form is the cut itself, so its plane ignores the unusual dimensions:
    // normal toward negative x, offset 0.
    wedge.getNormal(1, normal, offset, true);
    EXPECT_EQ(normal, Vec3(-1, 0, 0));
    EXPECT_EQ(offset, 0.0f);
}

// Every inset corner lies in the face and at least the margin away from each
// edge, except from the apex edge on the z axis, which the inset keeps.
TEST(SymmetricWedge, InsetPolygonsKeepTheMarginInsideTheFace) {
    const float margin = 0.05f;
    for (const WedgeForm& form : kForms) {
        SCOPED_TRACE(form.name);
        const SymmetricWedge wedge = wedgeOf(form);
        for (int face = 0; face < 5; ++face) {
            SCOPED_TRACE(face);
            std::vector<Vec3> full, inset;
            wedge.getPolygon(face, full, form.half);
            wedge.getPolygon(face, inset, margin, form.half);
            ASSERT_EQ(inset.size(), full.size());
            Vec3 normal;
            float offset;
            wedge.getNormal(face, normal, offset, form.half);
            bool touchesAnEdge = false;
            for (const Vec3& p : inset) {
                EXPECT_NEAR(normal.dot(p), offset, 1e-6f);
                for (std::size_t i = 0; i < full.size(); ++i) {
                    const Vec3& a = full[i];
                    const Vec3& b = full[(i + 1) % full.size()];
                    // Both ends on the z axis: the apex edge, where inset corners may stay on the
                    // line.
                    const bool apexEdge = a[0] == 0 && a[1] == 0 && b[0] == 0 && b[1] == 0;
                    const Vec3 edge = b - a;
                    // Signed distance of p from the edge's line within the face: positive on the
                    // inner side of a counter-clockwise edge.
                    const float inward = cross(edge, p - a).dot(normal) / edge.length();
                    if (apexEdge) {
                        EXPECT_GE(inward, -1e-6f);
                        continue;
                    }
                    EXPECT_GE(inward, margin - 1e-5f) << "edge " << i;
                    // Records a corner at the margin's distance within 1e-5, which the check after
                    // the loop requires for each face.
                    touchesAnEdge |= std::fabs(inward - margin) < 1e-5f;
                }
            }
            EXPECT_TRUE(touchesAnEdge) << "the inset is no deeper than the margin";
        }
    }
}

TEST(SymmetricWedge, InsetFallsBackToTheFullFaceWhenTooSmall) {
    const SymmetricWedge wedge;
    std::vector<Vec3> front;
    // Each front corner moves 0.1 in from both neighbouring edges: width 1 becomes 0.8 and height
    // 2 becomes 1.8.
    wedge.getPolygon(4, front, 0.1f, false);
    expectPolygon(front, {{-0.4f, 1, 0.9f}, {0.4f, 1, 0.9f}, {0.4f, 1, -0.9f}, {-0.4f, 1, -0.9f}});
    // Margin 0.2 leaves the width 0.6, below 3 × 0.2 + 0.001.
    wedge.getPolygon(4, front, 0.2f, false);
    expectPolygon(front, {{-0.5f, 1, 1}, {0.5f, 1, 1}, {0.5f, 1, -1}, {-0.5f, 1, -1}});

    // Margin 0 gives the full faces exactly.
    for (bool half : {false, true})
        for (int face = 0; face < 5; ++face) {
            std::vector<Vec3> full, inset;
            wedge.getPolygon(face, full, half);
            wedge.getPolygon(face, inset, 0.0f, half);
            EXPECT_EQ(inset, full) << "face " << face << (half ? " half" : "");
        }

    // A wedge without width: its top, bottom and front have no inside to
    // inset into and come back whole, never with NaN corners.
    SymmetricWedge flat;
    flat.frontBottom = Vec3(0, 1, -1);
    for (float margin : {0.0f, 0.1f})
        for (int face = 0; face < 5; ++face) {
            std::vector<Vec3> full, inset;
            flat.getPolygon(face, full, false);
            flat.getPolygon(face, inset, margin, false);
            for (const Vec3& p : inset)
                EXPECT_TRUE(std::isfinite(p.dot(p))) << "face " << face << " margin " << margin;
            if (face >= 2) {
                EXPECT_EQ(inset, full) << "face " << face << " margin " << margin;
            }
        }
}

TEST(SymmetricWedge, UnknownFacesThrow) {
    const SymmetricWedge wedge;
    // 5 and -1 sit just outside the faces 0 to 4, one on either side.
    for (int face : {5, -1}) {
        std::vector<Vec3> vertices;
        Vec3 normal;
        float offset;
        // Turns the call's outcome into text so a missing throw or a different message shows in
        // the failure; any exception other than runtime_error escapes the lambda and fails the
        // test.
        const auto message = [](auto&& call) {
            try {
                call();
            } catch (const std::runtime_error& e) {
                return std::string(e.what());
            }
            return std::string("no exception");
        };
        EXPECT_EQ(message([&] { wedge.getPolygon(face, vertices, false); }),
                  "SymmetricWedge::getPolygon() : unexpected value for face.");
        EXPECT_EQ(message([&] { wedge.getPolygon(face, vertices, 0.1f, true); }),
                  "SymmetricWedge::getPolygon() : unexpected value for face.");
        EXPECT_EQ(message([&] { wedge.getNormal(face, normal, offset, false); }),
                  "SymmetricWedge::getNormal() : unexpected value for face.");
    }
}

} // namespace
