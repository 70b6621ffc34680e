/*
 * Implements the geometry vector's arithmetic. The operators build a zero result and fill it
 * through the private add, subtract and multiply helpers, which write into an output given by the
 * caller; length, normalize and lerp build on dot.
 */
#include "Vec3.h"

#include <cmath>

namespace Veldran::Math {

float Vec3::dot(const Vec3& o) const {
  return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2];
}

float Vec3::lengthSquared() const { return dot(*this); }

float Vec3::length() const { return std::sqrt(lengthSquared()); }

void Vec3::normalize() {
  const float len = std::sqrt(dot(*this));
  // The test is written as a negated comparison so that a NaN length, for which every comparison
  // is false, also leaves the vector unchanged.
  if (!(len >= 1e-6f)) return;
  const float inv = 1.0f / len;
  m_v[0] *= inv;
  m_v[1] *= inv;
  m_v[2] *= inv;
}

void Vec3::add(const Vec3& o, Vec3& out) const {
  out.m_v[0] = m_v[0] + o.m_v[0];
  out.m_v[1] = m_v[1] + o.m_v[1];
  out.m_v[2] = m_v[2] + o.m_v[2];
}

void Vec3::subtract(const Vec3& o, Vec3& out) const {
  out.m_v[0] = m_v[0] - o.m_v[0];
  out.m_v[1] = m_v[1] - o.m_v[1];
  out.m_v[2] = m_v[2] - o.m_v[2];
}

void Vec3::multiply(float f, Vec3& out) const {
  out.m_v[0] = m_v[0] * f;
  out.m_v[1] = m_v[1] * f;
  out.m_v[2] = m_v[2] * f;
}

Vec3 Vec3::operator+(const Vec3& o) const {
  Vec3 r;
  add(o, r);
  return r;
}

Vec3 Vec3::operator-(const Vec3& o) const {
  Vec3 r;
  subtract(o, r);
  return r;
}

Vec3 Vec3::operator-() const { return Vec3(-m_v[0], -m_v[1], -m_v[2]); }

Vec3 Vec3::operator*(float f) const {
  Vec3 r;
  multiply(f, r);
  return r;
}

Vec3& Vec3::operator*=(float f) {
  // The output is this vector itself; each component is read and written at the same index, so the
  // overlap does no harm.
  multiply(f, *this);
  return *this;
}

bool Vec3::operator==(const Vec3& o) const {
  return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2];
}

CglXYZ<float> Vec3::toCglXYZ() const { return CglXYZ<float>(m_v[0], m_v[1], m_v[2]); }

Vec3 operator*(float f, const Vec3& v) { return v * f; }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
  const Vec3 bt = b * t;
  const Vec3 at = a * (1.0f - t);
  // Example: a = (4,0,0), b = (0,8,0) and t = 0.25 give at = (3,0,0) and bt = (0,2,0), so the
  // result is (3,2,0).
  return at + bt;
}

}  // namespace Veldran::Math
