/*
 * Checks the float Vector, Quaternion and UnitQuaternion types, slerp and quaternionSpline against
 * LQ, a separate quaternion in long double. The tests build float inputs and convert them with
 * toLQ, so both sides start from the same rounded values. The expected result is then computed
 * with the long double helpers and compared through expectNear, or through expectSameRotation
 * where q and −q both count. The tests also fix the zero guards: normalising zero leaves zero, a
 * vector part of 1e-7 or less counts as none, and degenerate direction pairs give the identity.
 */
#include "MatrixOps.h"
#include "UnitQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// An independent quaternion in long double, to compute expected values.
struct LQ {
  // s is the scalar part; x, y and z are the vector part.
  long double s, x, y, z;
};

LQ toLQ(const Quaternion& q) { return {q.s, q.getX(), q.getY(), q.getZ()}; }

// Hamilton product; for example, i ⊗ j gives (0, 0, 0, 1) = k.
LQ mul(const LQ& a, const LQ& b) {
  return {a.s * b.s - a.x * b.x - a.y * b.y - a.z * b.z,
          a.s * b.x + a.x * b.s + a.y * b.z - a.z * b.y,
          a.s * b.y - a.x * b.z + a.y * b.s + a.z * b.x,
          a.s * b.z + a.x * b.y - a.y * b.x + a.z * b.s};
}
LQ add(const LQ& a, const LQ& b) { return {a.s + b.s, a.x + b.x, a.y + b.y, a.z + b.z}; }
LQ scale(long double f, const LQ& a) { return {f * a.s, f * a.x, f * a.y, f * a.z}; }
LQ conj(const LQ& a) { return {a.s, -a.x, -a.y, -a.z}; }
long double vlen(const LQ& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
long double norm(const LQ& a) { return std::sqrt(a.s * a.s + vlen(a) * vlen(a)); }
LQ unit(const LQ& a) { return scale(1 / norm(a), a); }
LQ inv(const LQ& a) { return scale(1 / (norm(a) * norm(a)), conj(a)); }
// exp(s + v) = e^s (cos|v| + v / |v| · sin|v|). With no vector part, the result is just e^s.
LQ lexp(const LQ& a) {
  const long double t = vlen(a), e = std::exp(a.s);
  if (t == 0) return {e, 0, 0, 0};
  const long double k = e * std::sin(t) / t;
  return {e * std::cos(t), k * a.x, k * a.y, k * a.z};
}
// log q = (ln|q|, v / |v| · acos(s / |q|)). With no vector part, only the scalar ln|q| remains.
LQ llog(const LQ& a) {
  const long double n = norm(a), l = vlen(a);
  if (l == 0) return {std::log(n), 0, 0, 0};
  const long double k = std::acos(a.s / n) / l;
  return {std::log(n), k * a.x, k * a.y, k * a.z};
}
// Normalises the axis, then uses half the angle.
LQ rotation(long double angle, long double x, long double y, long double z) {
  const long double n = std::sqrt(x * x + y * y + z * z), k = std::sin(angle / 2) / n;
  return {std::cos(angle / 2), k * x, k * y, k * z};
}
UnitQuaternion toUQ(const LQ& a) {
  return UnitQuaternion(Vector(float(a.x), float(a.y), float(a.z)), float(a.s));
}

void expectNear(const LQ& expected, const Quaternion& q, double tol = 2e-6) {
  EXPECT_NEAR(double(expected.s), q.s, tol);
  EXPECT_NEAR(double(expected.x), q.getX(), tol);
  EXPECT_NEAR(double(expected.y), q.getY(), tol);
  EXPECT_NEAR(double(expected.z), q.getZ(), tol);
}

// Unit quaternions q and −q are the same rotation.
void expectSameRotation(const LQ& expected, const Quaternion& q, double tol = 2e-6) {
  // A negative dot product means q is nearer −expected, so the expected value is flipped first.
  const long double d = expected.s * q.s + expected.x * q.getX() + expected.y * q.getY() +
                        expected.z * q.getZ();
  expectNear(d < 0 ? scale(-1, expected) : expected, q, tol);
}

const float kPi = std::numbers::pi_v<float>;

}  // namespace

TEST(Vector, OperationsAndZeroGuards) {
  const Vector a(1, 2, 3), b(-4, 0.5f, 2);
  // (1, 2, 3) × (−4, 0.5, 2) = (4 − 1.5, −12 − 2, 0.5 + 8) = (2.5, −14, 8.5). The dot product is
  // −4 + 1 + 6 = 3.
  EXPECT_EQ(Vector(2.5f, -14, 8.5f), cross(a, b));
  EXPECT_EQ(Vector(-3, 2.5f, 5), a + b);
  EXPECT_EQ(Vector(5, 1.5f, 1), a - b);
  EXPECT_EQ(Vector(-1, -2, -3), -a);
  EXPECT_EQ(Vector(2, 4, 6), 2.0f * a);
  EXPECT_EQ(Vector(0.5f, 1, 1.5f), a / 2.0f);
  EXPECT_EQ(3.0f, a.dot(b));

  Vector v(0, 3, 4);
  // normalize returns the old length, here 5. On the zero vector it returns 0 and leaves the
  // vector zero.
  EXPECT_EQ(5.0f, v.normalize());
  EXPECT_EQ(Vector(0, 0.6f, 0.8f), v);
  Vector zero;
  EXPECT_EQ(0.0f, zero.normalize());
  EXPECT_EQ(Vector(), zero);
  EXPECT_EQ(Vector(), Vector().getNormalized());

  struct Case {
    Vector in;
    bool replaced;
  };
  // Components of 1e-8 count as zero, while a single component of 1e-7 does not.
  for (const Case& c : std::vector<Case>{{Vector(1e-8f, -1e-8f, 0), true},
                                         {Vector(1e-7f, 0, 0), false},
                                         {Vector(0, 0, -1e-7f), false},
                                         {Vector(), true}}) {
    Vector r = c.in;
    r.replaceIfZero(Vector(1, 0, 0));
    EXPECT_EQ(c.replaced ? Vector(1, 0, 0) : c.in, r);
  }
}

TEST(Quaternion, HamiltonProducts) {
  const std::vector<LQ> qs = {{1, 0, 0, 0},           {0, 1, 0, 0},
                              {0, 0, 1, 0},           {0.5L, -1, 2, 0.25L},
                              {-2, 0.3L, -0.7L, 1.5L}, {0.7071068L, 0, 0.7071068L, 0}};
  for (const LQ& a : qs) {
    for (const LQ& b : qs) {
      const Quaternion qa(float(a.s), float(a.x), float(a.y), float(a.z));
      const Quaternion qb(float(b.s), float(b.x), float(b.y), float(b.z));
      // The tolerance allows for float rounding of products of operands up to about 2 in size.
      expectNear(mul(toLQ(qa), toLQ(qb)), qa * qb, 1e-5);
      Quaternion c = qa;
      c *= qb;
      EXPECT_EQ(qa * qb, c);
    }
  }
  // i ⊗ j = k, j ⊗ i = −k.
  EXPECT_EQ(Quaternion(0, 0, 0, 1), Quaternion(0, 1, 0, 0) * Quaternion(0, 0, 1, 0));
  EXPECT_EQ(Quaternion(0, 0, 0, -1), Quaternion(0, 0, 1, 0) * Quaternion(0, 1, 0, 0));

  // Both parts come from the operand's former value, even for q *= q.
  Quaternion q(0.5f, -1, 2, 0.25f);
  // The copy keeps the right operand at its old value, which is the behaviour q *= q must match.
  const Quaternion expected = q * Quaternion(q);
  q *= q;
  EXPECT_EQ(expected, q);
}

TEST(Quaternion, ExpAndLog) {
  const std::vector<LQ> qs = {{0, 0.3L, -0.2L, 0.5L}, {0.4L, 1, 2, -0.5L},
                              {-1, 0, 0, 3},           {2, 0, 0, 0},
                              {0.1L, 0, 0, 1e-8L}};
  for (const LQ& a : qs) {
    const Quaternion q(float(a.s), float(a.x), float(a.y), float(a.z));
    // Mirrors the 1e-7 rule. For {0.1, 0, 0, 1e-8}, the expected value is e^0.1 with no vector
    // part. The tolerance grows with |e| because exp scales by e^s.
    const LQ e = vlen(toLQ(q)) > 1e-7L ? lexp(toLQ(q)) : LQ{std::exp(a.s), 0, 0, 0};
    expectNear(e, q.exp(), 1e-5 * double(norm(e)));
    const LQ l = vlen(toLQ(q)) > 1e-7L ? llog(toLQ(q)) : LQ{std::log(norm(toLQ(q))), 0, 0, 0};
    expectNear(l, q.log(), 1e-5);
  }
  // A vector part of 1e-7 or less counts as none.
  EXPECT_EQ(Vector(), Quaternion(0.5f, 1e-7f, 0, 0).exp().v);
  EXPECT_EQ(Vector(), Quaternion(0.5f, 0, 1e-7f, 0).log().v);
  // log undoes exp for a pure vector part shorter than π.
  const Quaternion w(0, 0.4f, -1.1f, 0.9f);
  // |w| = √(0.16 + 1.21 + 0.81) ≈ 1.48 < π, so log(exp w) returns w.
  expectNear(toLQ(w), w.exp().log(), 1e-6);
}

TEST(Quaternion, NormInverseEqualityAndZeroGuards) {
  // 1 + 4 + 4 + 16 = 25. The inverse is the conjugate divided by 25: (0.04, −0.08, −0.08, −0.16).
  Quaternion q(1, 2, 2, 4);
  EXPECT_EQ(25.0f, q.normSquared());
  expectNear({0.04L, -0.08L, -0.08L, -0.16L}, q.inverse(), 1e-7);
  EXPECT_EQ(5.0f, q.normalize());
  EXPECT_EQ(Quaternion(0.2f, 0.4f, 0.4f, 0.8f), q);
  EXPECT_FLOAT_EQ(1.0f, Quaternion(0.5f, 0.5f, 0.5f, 0.5f).dot(Quaternion(0.5f, 0.5f, 0.5f, 0.5f)));

  // Equality is exact, so a difference of 1e-9 already counts.
  EXPECT_TRUE(Quaternion(1, 0, 0, 0) != Quaternion(1, 1e-9f, 0, 0));
  EXPECT_TRUE(UnitQuaternion() == Quaternion(1, 0, 0, 0));
  EXPECT_EQ(Quaternion(3, -1, -2, -3), conjugate(Quaternion(3, 1, 2, 3)));

  // A zero quaternion stays zero under normalize and inverse rather than being divided by zero. A
  // unit quaternion built from zero, or from a zero axis, is the identity.
  Quaternion zero;
  EXPECT_EQ(0.0f, zero.normalize());
  EXPECT_EQ(Quaternion(), zero);
  EXPECT_EQ(Quaternion(), zero.inverse());
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Quaternion()));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(1.0f, Vector()));
}

TEST(UnitQuaternion, ConstructorsFromAngleAndQuaternion) {
  // The angle-axis constructor normalises the axis (0, 3, 4) itself.
  expectNear(rotation(1.2L, 0, 3, 4), UnitQuaternion(1.2f, Vector(0, 3, 4)), 1e-7);
  expectNear(unit({1, 2, 2, 4}), UnitQuaternion(Quaternion(1, 2, 2, 4)), 1e-7);
  const UnitQuaternion raw(Vector(2, 0, 0), 3);
  EXPECT_EQ(Quaternion(3, 2, 0, 0), raw);
  EXPECT_EQ(Quaternion(3, 2, 0, 0), UnitQuaternion(raw));
}

TEST(UnitQuaternion, RotationMatrices) {
  // A quarter turn about z puts −1 at row 1, column 0 and 1 at row 0, column 1. It sends (1, 0, 0)
  // to (0, −1, 0), the opposite sense to glRotate.
  const Mat4f m = UnitQuaternion(kPi / 2, Vector(0, 0, 1)).getRotationMatrix();
  EXPECT_NEAR(-1.0f, m[1], 1e-6);
  EXPECT_NEAR(1.0f, m[4], 1e-6);
  const CglXYZ<float> p = transformPoint(m, CglXYZ<float>(1, 0, 0));
  EXPECT_NEAR(0.0f, p.x, 1e-6);
  EXPECT_NEAR(-1.0f, p.y, 1e-6);

  // (0; 2, 0, 0): the general matrix normalises first, the unit one not.
  const UnitQuaternion q(Vector(2, 0, 0), 0);
  const Mat4f g = q.toRotationMatrix();
  const Mat4f u = q.getRotationMatrix();
  const float halfTurnX[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(halfTurnX[i], g[i]) << i;
  EXPECT_EQ(-7.0f, u[5]);
  EXPECT_EQ(-7.0f, u[10]);

  // The zero quaternion's general matrix is the identity (i % 5 == 0 marks the diagonal).
  const Mat4f id = Quaternion().toRotationMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, id[i]) << i;

  // The virtual matrix of a unit quaternion agrees with the unit formula.
  const UnitQuaternion r(0.7f, Vector(1, -2, 0.5f));
  // The call goes through a Quaternion reference, so it reaches the override for UnitQuaternion.
  const Quaternion& base = r;
  const Mat4f a = base.toRotationMatrix(), b = r.getRotationMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
}

TEST(UnitQuaternion, FromTwoDirections) {
  // The matrix carries `to` back onto `from`.
  struct Case {
    Vector from, to;
  };
  const std::vector<Case> cases = {
      {Vector(1, 0, 0), Vector(0, 1, 0)},     {Vector(0, 0, 2), Vector(1, 1, 1)},
      {Vector(1, 2, 3), Vector(-3, 0.5f, 1)}, {Vector(0, 0, 1), Vector(0, 0, -5)},
      {Vector(1, 1, 0), Vector(-2, -2, 0)},   {Vector(-1, 0.5f, 2), Vector(1, -0.5f, -2)},
  };
  for (const Case& c : cases) {
    // The cases include opposite directions and directions of different lengths.
    const UnitQuaternion q(c.from, c.to);
    EXPECT_NEAR(1.0f, q.norm(), 1e-6);
    const Vector t = c.to.getNormalized(), f = c.from.getNormalized();
    const CglXYZ<float> p =
        transformPoint(q.getRotationMatrix(), CglXYZ<float>(t.getX(), t.getY(), t.getZ()));
    EXPECT_NEAR(f.getX(), p.x, 1e-5);
    EXPECT_NEAR(f.getY(), p.y, 1e-5);
    EXPECT_NEAR(f.getZ(), p.z, 1e-5);
  }
  // Parallel directions of any length, directions that differ by only 1e-8, and zero vectors all
  // give the identity.
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(0, 0, 2), Vector(0, 0, 7)));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(-3, 0, 0), Vector(-1, 0, 0)));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(1, 1, 0), Vector(2, 2, 0)));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(1, 0, 0), Vector(1, 1e-8f, 0)));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(), Vector(0, 1, 0)));
  EXPECT_EQ(UnitQuaternion(), UnitQuaternion(Vector(0, 1, 0), Vector()));
}

TEST(Slerp, InterpolatesAlongTheShorterArc) {
  const LQ a = rotation(0.3L, 1, 0, 0), b = rotation(1.9L, 0, 1, 1);
  const UnitQuaternion q0 = toUQ(a), q1 = toUQ(b);
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    // The expected value is the standard slerp formula, with w the angle between the keys.
    const long double c = a.s * b.s + a.x * b.x + a.y * b.y + a.z * b.z;
    const long double w = std::acos(c);
    const LQ expected = add(scale(std::sin((1 - t) * w) / std::sin(w), a),
                            scale(std::sin(t * w) / std::sin(w), b));
    expectNear(expected, slerp(q0, q1, t));
  }
  // A negative dot product flips q1: t = 1 gives −q1, the same rotation.
  const UnitQuaternion neg(-q1.v, -q1.s);
  expectNear(scale(-1, toLQ(neg)), slerp(q0, neg, 1.0f));
  expectNear(toLQ(q1), slerp(q0, neg, 1.0f));
}

TEST(Slerp, EdgeCases) {
  const UnitQuaternion q0 = toUQ(rotation(0.8L, 1, 2, 3));
  // t = 0 gives q0 normalised, even for a q0 of another length.
  expectNear(toLQ(q0), slerp(UnitQuaternion(Vector(2 * q0.v.getX(), 2 * q0.v.getY(),
                                                   2 * q0.v.getZ()), 2 * q0.s),
                             q0, 0.0f));
  // q0 with −q0 at 0.5 stays at q0.
  const UnitQuaternion minus(-q0.v, -q0.s);
  // −q0 is flipped to q0, so every t gives q0.
  expectNear(toLQ(q0), slerp(q0, minus, 0.5f), 1e-7);
  // Nearly parallel keys are blended linearly, then normalised.
  const UnitQuaternion p0(Vector(0, 0, 0), 1);
  const UnitQuaternion p1(Vector(1e-4f, 0, 0), 1);
  // The dot product is within 1e-7 of 1, which takes slerp onto its linear path.
  EXPECT_LE(1.0 - double(p0.dot(p1)), double(1e-7f));
  const float t = 0.25f;
  const Quaternion blend = (1.0f - t) * p0 + t * p1;
  expectNear(unit(toLQ(blend)), slerp(p0, p1, t), 1e-7);
}

TEST(QuaternionSpline, MatchesTheCurveComputedInLongDouble) {
  const LQ k[4] = {rotation(0.2L, 0, 0, 1), rotation(0.9L, 1, 1, 0), rotation(1.7L, 0, 1, 0.3L),
                   rotation(2.5L, -1, 0.2L, 1)};
  const UnitQuaternion q[4] = {toUQ(k[0]), toUQ(k[1]), toUQ(k[2]), toUQ(k[3])};
  LQ kk[4];
  for (int i = 0; i < 4; ++i) kk[i] = toLQ(q[i]);

  // Expected spline in long double: w1 and w3 are one sixth of the summed logs of neighbouring key
  // steps, and w2 fills the remaining turn from k1 to k2. The curve is k1 · exp(b1 w1) · exp(b2
  // w2) · exp(b3 w3), with b1 = 1 − (1 − t)³, b2 = 3t² − 2t³ and b3 = t³. At t = 0 every b is 0,
  // giving k1. At t = 1 every b is 1, and w2's construction gives k2.
  const LQ l12 = llog(mul(conj(kk[1]), kk[2]));
  const LQ w1 = scale(1.0L / 6, add(llog(mul(conj(kk[0]), kk[1])), l12));
  const LQ w3 = scale(1.0L / 6, add(l12, llog(mul(conj(kk[2]), kk[3]))));
  const LQ w2 = llog(mul(mul(mul(inv(lexp(w1)), conj(kk[1])), kk[2]), inv(lexp(w3))));
  for (float t : {0.0f, 0.1f, 0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE(t);
    const long double lt = t;
    const long double b1 = 1 - std::pow(1 - lt, 3), b2 = 3 * lt * lt - 2 * lt * lt * lt,
                      b3 = lt * lt * lt;
    const LQ expected =
        unit(mul(mul(mul(kk[1], lexp(scale(b1, w1))), lexp(scale(b2, w2))), lexp(scale(b3, w3))));
    expectNear(expected, quaternionSpline(q[0], q[1], q[2], q[3], t), 5e-6);
  }
  expectNear(kk[1], quaternionSpline(q[0], q[1], q[2], q[3], 0.0f), 1e-7);
  // At t = 1 the result may come out as −k2, which is the same rotation.
  expectSameRotation(kk[2], quaternionSpline(q[0], q[1], q[2], q[3], 1.0f), 5e-6);
}

TEST(QuaternionSpline, IdentityKeysStayAtTheIdentity) {
  const UnitQuaternion id;
  for (float t : {0.0f, 0.3f, 0.6f, 1.0f}) {
    // With identical keys every logarithm is zero, so the result stays exactly at the identity.
    EXPECT_EQ(UnitQuaternion(), quaternionSpline(id, id, id, id, t)) << t;
  }
}
