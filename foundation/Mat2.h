#pragma once
// A 2×2 matrix stored by rows, for solving the closest-point system of two
// lines.

#include "Vec2.h"

namespace Veldran::Math {

class Mat2 {
 public:
  // Left uninitialised: every caller fills all four elements.
  Mat2() {}

  float* operator[](int row) { return m_m[row]; }
  const float* operator[](int row) const { return m_m[row]; }

  float determinant() const;

  // Refuses (returns false, matrix unchanged) a determinant below 1e-6,
  // negative ones included.
  bool invert();

 private:
  float m_m[2][2];
};

Vec2 operator*(const Mat2& m, const Vec2& v);

}  // namespace Veldran::Math
