/*
 * Tests Vec3, Mat2, the point CglXYZ<float> and the axis-aligned box CglCube<float>, whose corners
 * lbf and rtb hold the smallest and largest coordinates. Faces are numbered 0 to 5 as +x, −x, +y,
 * −y, +z and −z. The normal, coordinate and centre queries treat any other face number as face 4,
 * while the corner methods leave their output untouched for it.
 */
#include "CglCube.h"
#include "CglRGB.h"
#include "Mat2.h"
#include "Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Veldran::Math::Mat2;
using Veldran::Math::Vec2;
using Veldran::Math::Vec3;
using P = CglXYZ<float>;
using Box = CglCube<float>;

namespace {

// Exact float equality per axis, so each expected value must be exactly what the code computes.
void expectPoint(const P& expected, const P& actual) {
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
}

void expectBox(const Box& expected, const Box& actual) {
  expectPoint(expected.lbf, actual.lbf);
  expectPoint(expected.rtb, actual.rtb);
}

}  // namespace

// Vectors below a length threshold, zero included, are left as they are. Others are divided by
// their length, so (0, 3, 4) with length 5 becomes (0, 0.6, 0.8).
TEST(Vec3, NormalizeKeepsShortVectorsAndScalesOthers) {
  Vec3 tiny(1e-7f, 0, 0);
  tiny.normalize();
  EXPECT_EQ(Vec3(1e-7f, 0, 0), tiny);

  Vec3 zero;
  zero.normalize();
  EXPECT_EQ(Vec3(0, 0, 0), zero);

  Vec3 v(0, 3, 4);
  v.normalize();
  EXPECT_FLOAT_EQ(0.0f, v[0]);
  EXPECT_FLOAT_EQ(0.6f, v[1]);
  EXPECT_FLOAT_EQ(0.8f, v[2]);
}

// Equality is exact: a z that differs by 0.0000005 already makes the vectors unequal. lerp gives a
// at 0, b at 1 and the midpoint at 0.5.
TEST(Vec3, ArithmeticEqualityAndConversion) {
  const Vec3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(Vec3(5, -3, 9), a + b);
  EXPECT_EQ(Vec3(-3, 7, -3), a - b);
  EXPECT_EQ(Vec3(-1, -2, -3), -a);
  EXPECT_EQ(Vec3(2, 4, 6), a * 2.0f);
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  Vec3 c = a;
  c *= -1.0f;
  EXPECT_EQ(-a, c);
  EXPECT_EQ(12.0f, a.dot(b));
  EXPECT_EQ(14.0f, a.lengthSquared());
  EXPECT_TRUE(a != Vec3(1, 2, 3.0000005f));
  expectPoint(P(1, 2, 3), a.toCglXYZ());
  EXPECT_EQ(a, lerp(a, b, 0.0f));
  EXPECT_EQ(b, lerp(a, b, 1.0f));
  EXPECT_EQ(Vec3(2.5f, -1.5f, 4.5f), lerp(a, b, 0.5f));
}

// invert fails and leaves the matrix unchanged for determinant 0 (1, 2, 2, 4), −1 (0, 1, 1, 0) and
// 1e-4 × 1e-3 = 1e-7, which is too small.
TEST(Mat2, InvertRefusesSmallOrNegativeDeterminants) {
  struct Case {
    float m00, m01, m10, m11;
  };
  for (const Case& c : std::vector<Case>{{1, 2, 2, 4}, {0, 1, 1, 0}, {1e-4f, 0, 0, 1e-3f}}) {
    Mat2 m;
    m[0][0] = c.m00; m[0][1] = c.m01; m[1][0] = c.m10; m[1][1] = c.m11;
    EXPECT_FALSE(m.invert()) << m.determinant();
    EXPECT_EQ(c.m00, m[0][0]);
    EXPECT_EQ(c.m01, m[0][1]);
    EXPECT_EQ(c.m10, m[1][0]);
    EXPECT_EQ(c.m11, m[1][1]);
  }
}

TEST(Mat2, InvertSolvesTheSystem) {
  Mat2 m;
  m[0][0] = 2; m[0][1] = 0; m[1][0] = 0; m[1][1] = 4;
  ASSERT_TRUE(m.invert());
  EXPECT_EQ(0.5f, m[0][0]);
  EXPECT_EQ(0.0f, m[0][1]);
  EXPECT_EQ(0.0f, m[1][0]);
  EXPECT_EQ(0.25f, m[1][1]);

  // ((3, 1), (2, 4)) has determinant 10; its inverse applied to (5, 10)
  // gives back the solution (1, 2).
  Mat2 a;
  a[0][0] = 3; a[0][1] = 1; a[1][0] = 2; a[1][1] = 4;
  EXPECT_EQ(10.0f, a.determinant());
  ASSERT_TRUE(a.invert());
  const Vec2 x = a * Vec2(5, 10);
  EXPECT_FLOAT_EQ(1.0f, x[0]);
  EXPECT_FLOAT_EQ(2.0f, x[1]);
}

// Indices 0, 1 and 2 map to x, y and z, and any other index maps to z.
TEST(CglXYZ, IndexingArithmeticAndLerp) {
  P p(1, 2, 3);
  for (int i = 0; i < 3; ++i) p[i] += 10;
  expectPoint(P(11, 12, 13), p);
  EXPECT_EQ(13.0f, p[7]);  // a stray index stays on z
  expectPoint(P(2, 4, 6), P(1, 2, 3) * 2.0f);
  expectPoint(P(5, 7, 9), P(1, 2, 3) + P(4, 5, 6));
  EXPECT_TRUE(P(1, 2, 3) == P(1, 2, 3));
  EXPECT_TRUE(P(1, 2, 3) != P(1, 2, 3.5f));
  const P a(1, -2, 0.1f), b(-7, 3, 0.3f);
  expectPoint(a, lerp(a, b, 0.0f));
  expectPoint(b, lerp(a, b, 1.0f));
  expectPoint(P(-3, 0.5f, 0.2f), lerp(a, b, 0.5f));
  expectPoint(P(0, 0, 0), P());
  const CglRGB<float> white(1, 1, 1);
  EXPECT_EQ(1.0f, white.g);
}

// Three floats build a box of that size centred on the origin, and one point p builds the box from
// −p to p. expanded grows every side by the margin, and the diagonal of (1, 2, 2) is √9 = 3.
TEST(CglCube, ConstructorsSizeCentreAndDiagonal) {
  expectBox(Box(P(-1, -2, -3), P(1, 2, 3)), Box(2.0f, 4.0f, 6.0f));
  expectBox(Box(P(-1, -2, -3), P(1, 2, 3)), Box(P(1, 2, 3)));
  expectPoint(P(2, 4, 6), Box(2.0f, 4.0f, 6.0f).getSize());
  expectPoint(P(0, 0, 0), Box(2.0f, 4.0f, 6.0f).getCenter());
  expectPoint(P(2, 3, 4), Box(P(1, 1, 1), P(3, 5, 7)).getCenter());
  expectBox(Box(P(-1.002f, -2.002f, -3.002f), P(1.002f, 2.002f, 3.002f)),
            Box(2.0f, 4.0f, 6.0f).expanded(0.002f));
  EXPECT_EQ(3.0f, Box(P(0, 0, 0), P(1, 2, 2)).getDiagonal());
  EXPECT_EQ(0.0f, Box(P(5, 5, 5), P(5, 5, 5)).getDiagonal());
}

// intersect shrinks the box to the overlap and returns true, counting a shared face as meeting. If
// the boxes are apart on any axis it returns false and leaves the box unchanged.
TEST(CglCube, IntersectKeepsTouchingBoxesAndRefusesDisjointOnes) {
  struct Case {
    Box other;
    bool meets;
    Box result;
  };
  const Box unit(P(0, 0, 0), P(1, 1, 1));
  const std::vector<Case> cases = {
      {Box(P(1, 0, 0), P(2, 1, 1)), true, Box(P(1, 0, 0), P(1, 1, 1))},
      {Box(P(1.5f, 0, 0), P(2, 1, 1)), false, unit},
      {Box(P(0, 0, -3), P(1, 1, -0.5f)), false, unit},
      {Box(P(0.25f, -1, 0.5f), P(0.75f, 0.5f, 4)), true,
       Box(P(0.25f, 0, 0.5f), P(0.75f, 0.5f, 1))},
      {Box(P(-5, -5, -5), P(5, 5, 5)), true, unit},
  };
  for (const Case& c : cases) {
    Box b = unit;
    EXPECT_EQ(c.meets, b.intersect(c.other));
    expectBox(c.result, b);
  }
}

// getFaceCoord and getFaceCoordinate agree on the face plane's position, and faces 7 and −1 both
// give face 4's values.
TEST(CglCube, FaceNormalsCoordinatesAndCentres) {
  const Box b(P(1, 2, 3), P(4, 6, 9));
  struct Case {
    int face;
    P normal;
    float coord;
    P centre;
  };
  const std::vector<Case> cases = {
      {0, P(1, 0, 0), 4, P(4, 4, 6)},   {1, P(-1, 0, 0), 1, P(1, 4, 6)},
      {2, P(0, 1, 0), 6, P(2.5f, 6, 6)}, {3, P(0, -1, 0), 2, P(2.5f, 2, 6)},
      {4, P(0, 0, 1), 9, P(2.5f, 4, 9)}, {5, P(0, 0, -1), 3, P(2.5f, 4, 3)},
      {7, P(0, 0, 1), 9, P(2.5f, 4, 9)}, {-1, P(0, 0, 1), 9, P(2.5f, 4, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    expectPoint(c.normal, b.getFaceNormal(c.face));
    EXPECT_EQ(c.coord, b.getFaceCoord(c.face));
    EXPECT_EQ(c.coord, b.getFaceCoordinate(c.face));
    expectPoint(c.centre, b.getFaceCenter(c.face));
  }
}

// Each face's corners start at its corner with the smallest coordinates.
TEST(CglCube, FaceCornersRunClockwiseFromOutside) {
  const Box b(P(1, 2, 3), P(4, 6, 9));
  const P expected[6][4] = {
      {P(4, 2, 3), P(4, 2, 9), P(4, 6, 9), P(4, 6, 3)},
      {P(1, 2, 3), P(1, 6, 3), P(1, 6, 9), P(1, 2, 9)},
      {P(1, 6, 3), P(4, 6, 3), P(4, 6, 9), P(1, 6, 9)},
      {P(1, 2, 3), P(1, 2, 9), P(4, 2, 9), P(4, 2, 3)},
      {P(1, 2, 9), P(1, 6, 9), P(4, 6, 9), P(4, 2, 9)},
      {P(1, 2, 3), P(4, 2, 3), P(4, 6, 3), P(1, 6, 3)},
  };
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    P corners[4];
    b.getFaceCorners(f, corners);
    for (int i = 0; i < 4; ++i) expectPoint(expected[f][i], corners[i]);

    // Clockwise seen from outside: (P1 − P0) × (P2 − P1) points inwards.
    const Vec3 p0(corners[0].x, corners[0].y, corners[0].z);
    const Vec3 p1(corners[1].x, corners[1].y, corners[1].z);
    const Vec3 p2(corners[2].x, corners[2].y, corners[2].z);
    const Vec3 e1 = p1 - p0, e2 = p2 - p1;
    const Vec3 turn(e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                    e1[0] * e2[1] - e1[1] * e2[0]);
    const P n = b.getFaceNormal(f);
    EXPECT_LT(turn.dot(Vec3(n.x, n.y, n.z)), 0.0f);
  }
}

// Every corner moves inwards by the inset within the face plane. The result is false when an
// in-plane extent falls below 1e-4, yet the corners are still written, as the collapsed unit face
// at inset 0.5 shows.
TEST(CglCube, InsetFaceCorners) {
  const Box unit(P(0, 0, 0), P(1, 1, 1));
  P corners[4];
  EXPECT_FALSE(unit.getInsetFaceCorners(0, corners, 0.5f));
  expectPoint(P(1, 0.5f, 0.5f), corners[0]);

  ASSERT_TRUE(unit.getInsetFaceCorners(0, corners, 0.25f));
  expectPoint(P(1, 0.25f, 0.25f), corners[0]);
  expectPoint(P(1, 0.25f, 0.75f), corners[1]);
  expectPoint(P(1, 0.75f, 0.75f), corners[2]);
  expectPoint(P(1, 0.75f, 0.25f), corners[3]);

  const Box cube(P(-1, -1, -1), P(1, 1, 1));
  ASSERT_TRUE(cube.getInsetFaceCorners(0, corners, 0.04f));
  expectPoint(P(1, -0.96f, -0.96f), corners[0]);
  expectPoint(P(1, 0.96f, 0.96f), corners[2]);

  // 0.05 thick in x: face 2's x extent shrinks to −0.03; the z extent of
  // face 4 stays wide but its x extent collapses as well.
  const Box slab(P(0, 0, 0), P(0.05f, 1, 1));
  EXPECT_FALSE(slab.getInsetFaceCorners(2, corners, 0.04f));
  EXPECT_FALSE(slab.getInsetFaceCorners(4, corners, 0.04f));
  EXPECT_TRUE(slab.getInsetFaceCorners(0, corners, 0.04f));

  // An extent of exactly 1e-4 is still usable.
  const float w = 1e-4f;
  const Box thin(P(0, 0, 0), P(w, 1, 1));
  EXPECT_EQ(w, thin.rtb.x - thin.lbf.x);
  // Face 3 lies in a y plane, so its in-plane extents are x and z. With no inset the width w
  // itself meets the limit, and one float step less fails.
  EXPECT_TRUE(thin.getInsetFaceCorners(3, corners, 0.0f));
  const Box thinner(P(0, 0, 0), P(std::nextafter(w, 0.0f), 1, 1));
  EXPECT_FALSE(thinner.getInsetFaceCorners(3, corners, 0.0f));
}

// Bad face numbers and a null output array make both corner methods write nothing, and
// getInsetFaceCorners reports true for them even with an inset of 5.
TEST(CglCube, CornerOperationsIgnoreBadFacesAndNullOutput) {
  const Box b(P(1, 2, 3), P(4, 6, 9));
  P corners[4] = {P(7, 7, 7), P(7, 7, 7), P(7, 7, 7), P(7, 7, 7)};
  for (int face : {-1, 6, 100}) {
    b.getFaceCorners(face, corners);
    EXPECT_TRUE(b.getInsetFaceCorners(face, corners, 5.0f));
  }
  for (const P& c : corners) expectPoint(P(7, 7, 7), c);
  b.getFaceCorners(0, nullptr);
  EXPECT_TRUE(b.getInsetFaceCorners(0, nullptr, 5.0f));
}
