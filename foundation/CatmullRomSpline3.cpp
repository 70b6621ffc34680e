/*
 * Builds the cubic's coefficients once from the four points and the tension, so each getPoint is
 * just a polynomial evaluation.
 */
#include "CatmullRomSpline3.h"

namespace Veldran::Math {

CatmullRomSpline3::CatmullRomSpline3(const Vec3& p0, const Vec3& p1, const Vec3& p2,
                                     const Vec3& p3, float tension) {
  const float t = tension;
  const float twoT = 2.0f * t;
  const float threeMinusTwoT = 3.0f - twoT;
  const float tMinusThree = t - 3.0f;
  const float tMinusTwo = t - 2.0f;
  const float twoMinusT = 2.0f - t;
  const float minusT = -t;

  m_c0 = p1;
  // The tangent at p1 is tension·(p2 − p0): tension 0.5 with p0 = 0 and p2 = 2 gives slope 1.
  m_c1 = minusT * p0 + t * p2;
  m_c2 = ((twoT * p0 + tMinusThree * p1) + threeMinusTwoT * p2) - t * p3;
  m_c3 = ((minusT * p0 + twoMinusT * p1) + tMinusTwo * p2) + t * p3;
}

Vec3 CatmullRomSpline3::getPoint(float t) const {
  const float t2 = t * t;
  const float t3 = (t * t) * t;
  return ((m_c0 + m_c1 * t) + m_c2 * t2) + m_c3 * t3;
}

}  // namespace Veldran::Math
