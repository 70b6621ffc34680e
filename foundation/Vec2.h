#pragma once
// The 2-vector of the closest-point system between two lines.

namespace Veldran::Math {

class Vec2 {
 public:
  Vec2() : m_v{0.0f, 0.0f} {}
  Vec2(float x, float y) : m_v{x, y} {}

  float& operator[](int i) { return m_v[i]; }
  const float& operator[](int i) const { return m_v[i]; }

 private:
  float m_v[2];
};

}  // namespace Veldran::Math
