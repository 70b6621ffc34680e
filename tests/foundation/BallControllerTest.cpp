/*
 * Tests CBallController, a virtual trackball, against a reference model written here in long
 * double. Window points map onto a ball: a sphere near the centre and a hyperbolic sheet farther
 * out. Each drag turns by the ball rotation from the previous point to the new one, and successive
 * turns compose by quaternion product. Further tests cover key steps in degrees and their
 * reduction modulo 360, reset and copy, what the XML archive keeps and, with a GL context, how
 * applyRotation changes the modelview matrix.
 */
#include "BallController.h"
#include "GlTest.h"
#include "MatrixOps.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// Expected values in long double, independent of the code under test.
struct LV {
  long double x, y, z;
};
struct LQ {
  long double s, x, y, z;
};

// This is the Hamilton product a·b in (s, x, y, z) order, the reference for composing two
// rotations.
LQ mul(const LQ& a, const LQ& b) {
  return {a.s * b.s - a.x * b.x - a.y * b.y - a.z * b.z,
          a.s * b.x + a.x * b.s + a.y * b.z - a.z * b.y,
          a.s * b.y - a.x * b.z + a.y * b.s + a.z * b.x,
          a.s * b.z + a.x * b.y - a.y * b.x + a.z * b.s};
}

// Builds a unit quaternion for a turn by angle about axis. The axis is normalised here, so any
// non-zero length will do.
LQ turn(long double angle, const LV& axis) {
  const long double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const long double k = std::sin(angle / 2) / n;
  return {std::cos(angle / 2), k * axis.x, k * axis.y, k * axis.z};
}

LV ball(long double x, long double y) {
  const long double d = x * x + y * y;
  // A point lies on the unit sphere while x² + y² < 0.5, and otherwise on the sheet z = 1/(2r). At
  // r² = 0.5 both give z = √0.5, so the surface has no step.
  return {x, y, d < 0.5L ? std::sqrt(1 - d) : 1 / (2 * std::sqrt(d))};
}

// The ball rotation from a to b: about b × a by 2·asin(|a − b| / 2).
LQ ballTurn(const LV& a, const LV& b) {
  LV axis = {b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
  // The cross product vanishes when a and b coincide, as in a drag back to its start. The angle is
  // then 0, so any axis serves.
  if (std::fabs(axis.x) < 1e-7L && std::fabs(axis.y) < 1e-7L && std::fabs(axis.z) < 1e-7L)
    axis = {1, 0, 0};
  const long double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  // For unit vectors, a chord c spans the angle 2·asin(c/2). For example, a chord of √2 gives π/2.
  return turn(2 * std::asin(std::sqrt(dx * dx + dy * dy + dz * dz) / 2), axis);
}

// The window point (x, y) of a w × h viewport in [−1, 1]².
LV ballAt(int x, int y, int w, int h) {
  // Window y grows downward, so y is flipped. In 200×100, (100, 50) maps to (0, 0) and (200, 0)
  // maps to (1, 1).
  return ball((2.0L * x - w) / w, (h - 2.0L * y) / h);
}

// A tolerance of 2e-6 allows for the float arithmetic of the code under test.
void expectNear(const LQ& e, const Quaternion& q, double tol = 2e-6) {
  EXPECT_NEAR(double(e.s), q.s, tol);
  EXPECT_NEAR(double(e.x), q.getX(), tol);
  EXPECT_NEAR(double(e.y), q.getY(), tol);
  EXPECT_NEAR(double(e.z), q.getZ(), tol);
}

struct Point {
  int x, y;
};
// These carry the member names of point, rect and size types, so the beginDrag and drag overloads
// that take such objects are exercised.
struct Rect {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
struct Size {
  int cx, cy;
};

}  // namespace

TEST(CBallController, DragsTurnByTheBallRotation) {
  // A small drag to the right from the centre of a 200×100 viewport turns
  // about (0, −0.1, 0) by about 0.1002 radians.
  CBallController c;
  c.beginDrag(100, 50, 200, 100);
  c.drag(110, 50);
  const UnitQuaternion r = c.getQuaternion();
  // A drag to x = 110 maps to (0.1, 0) with z = √0.99, giving a chord² of 0.01 + dz². The axis b ×
  // a = (0, −0.1, 0) and the angle 2·asin(0.100125/2) ≈ 0.1002.
  const long double dz = 1 - std::sqrt(0.99L);
  expectNear(turn(2 * std::asin(std::sqrt(0.01L + dz * dz) / 2), {0, -1, 0}), r);
  EXPECT_NEAR(0.1002, 2 * std::acos(double(r.s)), 1e-4);

  // From the corner (200, 0), normalised to (1, 1) on the hyperbolic sheet,
  // back to the centre.
  CBallController corner;
  corner.beginDrag(200, 0, 200, 100);
  corner.drag(100, 50);
  // The corner gives d = 2 ≥ 0.5, so it lands on the sheet at z = 1/(2√2) ≈ 0.354.
  expectNear(ballTurn(ball(1, 1), ball(0, 0)), corner.getQuaternion());

  // Successive drags compose as rotation ⊗ r, each from the last point.
  CBallController seq;
  seq.beginDrag(Point{40, 30}, Rect{0, 0, 160, 120});
  seq.drag(Point{70, 45});
  seq.drag(Point{150, 10});
  const LQ first = ballTurn(ballAt(40, 30, 160, 120), ballAt(70, 45, 160, 120));
  const LQ second = ballTurn(ballAt(70, 45, 160, 120), ballAt(150, 10, 160, 120));
  // The first drag's turn goes on the left of the product.
  expectNear(mul(first, second), seq.getQuaternion());

  // A CSize-like viewport gives the same drag.
  CBallController sized;
  sized.beginDrag(Point{40, 30}, Size{160, 120});
  sized.drag(70, 45);
  sized.drag(150, 10);
  // Exact equality: the Size overload must give bit-identical results to the Rect one.
  EXPECT_EQ(seq.getQuaternion(), sized.getQuaternion());
}

TEST(CBallController, DragBackToTheStartChangesNothing) {
  CBallController c;
  const UnitQuaternion q(0.7f, Vector(1, 2, 3));
  c.setQuaternion(q);
  c.beginDrag(30, 70, 200, 100);
  c.drag(30, 70);
  EXPECT_EQ(q, c.getQuaternion());
}

TEST(CBallController, DragInFrameTurnsBothPointsThroughTheFrame) {
  const Mat4f frame = UnitQuaternion(0.9f, Vector(0.3f, -1, 0.4f)).getRotationMatrix();
  // Multiplies a ball point by the matrix's upper 3×3 block, taking elements 0–2, 4–6 and 8–10 as
  // rows. Both drag points pass through it before the ball rotation is taken.
  auto inFrame = [&](const LV& p) {
    return LV{p.x * frame[0] + p.y * frame[1] + p.z * frame[2],
              p.x * frame[4] + p.y * frame[5] + p.z * frame[6],
              p.x * frame[8] + p.y * frame[9] + p.z * frame[10]};
  };
  CBallController c;
  c.beginDrag(50, 50, 100, 100);
  c.dragInFrame(80, 20, frame);
  expectNear(ballTurn(inFrame(ballAt(50, 50, 100, 100)), inFrame(ballAt(80, 20, 100, 100))),
             c.getQuaternion());

  float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4f identity;
  std::copy(id, id + 16, identity.data());
  CBallController plain, framed;
  plain.beginDrag(10, 90, 100, 100);
  framed.beginDrag(10, 90, 100, 100);
  plain.drag(60, 40);
  // An identity frame must give exactly the plain drag.
  framed.dragInFrame(Point{60, 40}, identity);
  EXPECT_EQ(plain.getQuaternion(), framed.getQuaternion());
}

// None of these changes the identity: a drag before any beginDrag, a drag in a zero-width
// viewport, and a drag after endDrag.
TEST(CBallController, DragsOutsideANonEmptyViewportDoNothing) {
  CBallController c;
  c.drag(10, 10);
  c.beginDrag(5, 5, 0, 100);
  c.drag(50, 50);
  c.dragInFrame(50, 50, c.getRotationMatrix());
  c.beginDrag(5, 5, 100, 100);
  c.endDrag();
  c.drag(90, 90);
  EXPECT_EQ(UnitQuaternion(), c.getQuaternion());
}

TEST(CBallController, KeysTurnByTheStep) {
  struct Case {
    int key;
    LV axis;
    int sign;
  };
  // Each key turns by plus or minus the step about one axis, and two codes share each axis and
  // sign.
  const std::vector<Case> cases = {
      {38, {1, 0, 0}, 1},  {104, {1, 0, 0}, 1},  {40, {1, 0, 0}, -1}, {98, {1, 0, 0}, -1},
      {37, {0, 1, 0}, 1},  {100, {0, 1, 0}, 1},  {39, {0, 1, 0}, -1}, {102, {0, 1, 0}, -1},
      {33, {0, 0, 1}, 1},  {105, {0, 0, 1}, 1},  {36, {0, 0, 1}, -1}, {103, {0, 0, 1}, -1},
  };
  const LQ start = turn(0.4L, {1, 1, 0});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    CBallController c;
    c.setQuaternion(UnitQuaternion(0.4f, Vector(1, 1, 0)));
    c.setKeyRotationStep(12);
    c.onKey(k.key);
    // The key turn multiplies on the right of the current rotation. 0.017453292 is π/180.
    expectNear(mul(start, turn(k.sign * 12 * 0.017453292L, k.axis)), c.getQuaternion());
  }
  // Page Down, End, pad 1, 3 and 5, letters: nothing.
  for (int key : {34, 35, 97, 99, 101, 0, 65, 0x26 + 0x100}) {
    CBallController c;
    c.onKey(key);
    EXPECT_EQ(UnitQuaternion(), c.getQuaternion()) << key;
  }
}

TEST(CBallController, KeyStepIsReducedModulo360) {
  struct Case {
    float degrees;
    long double stored;
  };
  // The reduction keeps the sign: 725 = 2·360 + 5 gives 5, and −365 gives −5. NaN and infinity are
  // stored as 0.
  const std::vector<Case> cases = {{5, 5},       {725, 5},   {365, 5}, {-5, -5},
                                   {-365, -5},   {360, 0},   {90.5f, 90.5L},
                                   {std::numeric_limits<float>::quiet_NaN(), 0},
                                   {std::numeric_limits<float>::infinity(), 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    CBallController c;
    c.setKeyRotationStep(k.degrees);
    c.onKey(38);
    expectNear(turn(k.stored * 0.017453292L, {1, 0, 0}), c.getQuaternion());
  }

  // Four quarter turns come back to the start (as −q, the same rotation).
  CBallController c;
  c.setKeyRotationStep(90);
  for (int i = 0; i < 4; ++i) c.onKey(38);
  // Four 90° steps make 360°, whose half-angle of 180° gives s = −1.
  expectNear({-1, 0, 0, 0}, c.getQuaternion());
}

TEST(CBallController, ResetsAndCopies) {
  CBallController c;
  c.setKeyRotationStep(30);
  c.setQuaternion(UnitQuaternion(1.0f, Vector(0, 0, 1)));
  c.resetRotation();
  EXPECT_EQ(UnitQuaternion(), c.getQuaternion());
  c.onKey(33);
  expectNear(turn(30 * 0.017453292L, {0, 0, 1}), c.getQuaternion());

  c.beginDrag(0, 0, 10, 10);
  const CBallController copy(c);
  // Unlike resetRotation, which kept the step at 30, reset also ends the drag and puts the step
  // back to 5.
  c.reset();
  EXPECT_EQ(UnitQuaternion(), c.getQuaternion());
  c.onKey(33);
  expectNear(turn(5 * 0.017453292L, {0, 0, 1}), c.getQuaternion());
  c.drag(5, 5);  // reset ended the drag
  expectNear(turn(5 * 0.017453292L, {0, 0, 1}), c.getQuaternion());

  // The copy kept the drag and the step.
  CBallController d = copy;
  // The copy still holds the drag begun at (0, 0) in 10×10, so the move to (5, 5) turns it.
  d.drag(5, 5);
  EXPECT_NE(copy.getQuaternion(), d.getQuaternion());
}

TEST(CBallController, ArchiveHoldsOnlyTheRotation) {
  CBallController saved;
  saved.setQuaternion(UnitQuaternion(0.8f, Vector(1, -2, 0.5f)));
  saved.setKeyRotationStep(40);
  std::stringstream stream;
  {
    boost::archive::xml_oarchive out(stream);
    out << boost::serialization::make_nvp("ball", saved);
  }
  const std::string text = stream.str();
  for (const char* element : {"<quaternion", "<Quaternion", "<s>", "<v", "<vec"})
    EXPECT_NE(std::string::npos, text.find(element)) << element;

  CBallController loaded;
  loaded.setKeyRotationStep(60);
  loaded.beginDrag(0, 0, 100, 100);
  {
    boost::archive::xml_iarchive in(stream);
    in >> boost::serialization::make_nvp("ball", loaded);
  }
  EXPECT_EQ(saved.getQuaternion(), loaded.getQuaternion());
  // Loading ends the drag begun before it, so this move changes nothing.
  loaded.drag(70, 70);  // no drag survives loading
  EXPECT_EQ(saved.getQuaternion(), loaded.getQuaternion());
  CBallController expected;
  expected.setQuaternion(saved.getQuaternion());
  expected.onKey(37);
  // Loading also returned the step from 60 to the default, so both turns match.
  loaded.onKey(37);  // the step is back to 5
  EXPECT_EQ(expected.getQuaternion(), loaded.getQuaternion());
}

using CBallControllerGl = dravo::test::GlTest;

TEST_F(CBallControllerGl, ApplyRotationMultipliesTheCurrentMatrix) {
  CBallController c;
  c.setQuaternion(UnitQuaternion(1.1f, Vector(0.2f, 1, -0.7f)));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, -2, 3);
  glRotatef(25, 0, 1, 0);
  float before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  c.applyRotation();
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  // The expected matrix is the one before the call times the rotation matrix, so the rotation is
  // applied after the existing translate and rotate.
  const Mat4f expected = multiplyMatrix4(before, c.getRotationMatrix());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], after[i], 1e-6) << i;
}
