#include "CatmullRomSpline3.h"

#include <gtest/gtest.h>

#include <vector>

using Veldran::Math::CatmullRomSpline3;
using Veldran::Math::Vec3;

namespace {

// The cardinal segment in Hermite form, in long double: from p1 to p2 with
// the tangents τ(p2 − p0) and τ(p3 − p1).
long double hermite(long double p0, long double p1, long double p2, long double p3,
                    long double tau, long double t) {
  const long double m1 = tau * (p2 - p0), m2 = tau * (p3 - p1);
  const long double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 +
         (t3 - t2) * m2;
}

}  // namespace

TEST(CatmullRomSpline3, FollowsTheCardinalSegment) {
  const Vec3 p[4] = {Vec3(-1, 2, 0.5f), Vec3(0.5f, 1, 3), Vec3(2, -1, 2.5f), Vec3(4, 0, -1)};
  for (float tension : {0.0f, 0.5f, 0.8f}) {
    const CatmullRomSpline3 s(p[0], p[1], p[2], p[3], tension);
    for (float t : {-0.5f, 0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 1.5f}) {
      SCOPED_TRACE(testing::Message() << "tension " << tension << ", t " << t);
      const Vec3 q = s.getPoint(t);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(double(hermite(p[0][i], p[1][i], p[2][i], p[3][i], tension, t)), q[i], 1e-5);
    }
    EXPECT_EQ(p[1], s.getPoint(0.0f));
  }
}

TEST(CatmullRomSpline3, SpecialSegments) {
  // Evenly spaced points on a line: the segment is (1 + t, 0, 0).
  const CatmullRomSpline3 line(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), 0.5f);
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_EQ(Vec3(1 + t, 0, 0), line.getPoint(t));

  // Tension 0: p1 + (p2 − p1)(3t² − 2t³), whatever p0 and p3 are.
  const CatmullRomSpline3 flat(Vec3(100, -50, 7), Vec3(1, 1, 1), Vec3(3, 5, -1),
                               Vec3(-9, 9, 9), 0.0f);
  const float t = 0.3f, h = 3 * t * t - 2 * t * t * t;
  const Vec3 q = flat.getPoint(t);
  EXPECT_FLOAT_EQ(1 + 2 * h, q[0]);
  EXPECT_FLOAT_EQ(1 + 4 * h, q[1]);
  EXPECT_FLOAT_EQ(1 - 2 * h, q[2]);

  // Four equal points: a degenerate segment that stays put.
  const Vec3 c(0.3f, -7, 12.5f);
  const CatmullRomSpline3 still(c, c, c, c, 0.5f);
  for (float s : {0.0f, 0.4f, 1.0f}) {
    const Vec3 r = still.getPoint(s);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], r[i], 1e-5);
  }
}
