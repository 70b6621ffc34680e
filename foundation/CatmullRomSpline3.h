#pragma once
// One segment of a cardinal spline through points in space, from the
// second of four control points (t = 0) to the third (t = 1), held as the
// cubic c0 + c1·t + c2·t² + c3·t³. Tension 0.5 is the classic Catmull-Rom
// segment; tension 0 ignores the outer points.

#include "Vec3.h"

namespace Veldran::Math {

class CatmullRomSpline3 {
 public:
  CatmullRomSpline3(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3,
                    float tension);

  // t outside [0, 1] extrapolates the cubic.
  Vec3 getPoint(float t) const;

 private:
  Vec3 m_c0;
  Vec3 m_c1;
  Vec3 m_c2;
  Vec3 m_c3;
};

}  // namespace Veldran::Math
