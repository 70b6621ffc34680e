/*
 * Determinant, in-place inversion and matrix-vector product of a 2×2 matrix.
 */
#include "Mat2.h"

namespace Veldran::Math {

float Mat2::determinant() const {
  return m_m[0][0] * m_m[1][1] - m_m[1][0] * m_m[0][1];
}

bool Mat2::invert() {
  const float d = determinant();
  if (!(d >= 1e-6f)) return false;
  // Element (0,0) is overwritten first, so its old value is saved for (1,1).
  const float m00 = m_m[0][0];
  m_m[0][0] = m_m[1][1] / d;
  m_m[1][1] = m00 / d;
  m_m[0][1] = -m_m[0][1] / d;
  m_m[1][0] = -m_m[1][0] / d;
  return true;
}

Vec2 operator*(const Mat2& m, const Vec2& v) {
  return Vec2(m[0][0] * v[0] + m[0][1] * v[1], m[1][0] * v[0] + m[1][1] * v[1]);
}

}  // namespace Veldran::Math
