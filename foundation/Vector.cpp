/*
 * Implements the rotation vector's arithmetic as member compound operators and as free binary
 * operators that build new vectors from the getters; normalize and getNormalized rest on length
 * and /=.
 */
#include "Vector.h"

#include <cmath>

float Vector::lengthSquared() const {
  return m_v[0] * m_v[0] + m_v[1] * m_v[1] + m_v[2] * m_v[2];
}

float Vector::length() const { return std::sqrt(lengthSquared()); }

float Vector::dot(const Vector& o) const {
  return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2];
}

Vector& Vector::operator*=(float f) {
  m_v[0] *= f;
  m_v[1] *= f;
  m_v[2] *= f;
  return *this;
}

Vector& Vector::operator/=(float f) {
  m_v[0] /= f;
  m_v[1] /= f;
  m_v[2] /= f;
  return *this;
}

bool Vector::operator==(const Vector& o) const {
  return m_v[0] == o.m_v[0] && m_v[1] == o.m_v[1] && m_v[2] == o.m_v[2];
}

float Vector::normalize() {
  const float len = length();
  // A NaN length also fails this test, so such a vector stays as it is. Example: (3,4,0) has
  // length 5, becomes (0.6,0.8,0), and 5 is returned.
  if (len > 0.0f) *this /= len;
  return len;
}

Vector Vector::getNormalized() const {
  Vector r(*this);
  r.normalize();
  return r;
}

void Vector::replaceIfZero(const Vector& fallback) {
  // Each component is tested on its own rather than the length: (1e-8, 0, 2e-7) is kept because
  // its z is not below 1e-7.
  if (std::fabs(m_v[0]) < 1e-7f && std::fabs(m_v[1]) < 1e-7f && std::fabs(m_v[2]) < 1e-7f)
    *this = fallback;
}

// Right-handed: cross((1,0,0), (0,1,0)) gives (0·0 − 0·1, 0·0 − 1·0, 1·1 − 0·0) = (0,0,1).
Vector cross(const Vector& a, const Vector& b) {
  return Vector(a.getY() * b.getZ() - a.getZ() * b.getY(),
                a.getZ() * b.getX() - a.getX() * b.getZ(),
                a.getX() * b.getY() - a.getY() * b.getX());
}

Vector operator+(const Vector& a, const Vector& b) {
  return Vector(a.getX() + b.getX(), a.getY() + b.getY(), a.getZ() + b.getZ());
}

Vector operator-(const Vector& a, const Vector& b) {
  return Vector(a.getX() - b.getX(), a.getY() - b.getY(), a.getZ() - b.getZ());
}

Vector operator-(const Vector& a) { return Vector(-a.getX(), -a.getY(), -a.getZ()); }

Vector operator*(float f, const Vector& v) {
  return Vector(f * v.getX(), f * v.getY(), f * v.getZ());
}

Vector operator*(const Vector& v, float f) { return f * v; }

Vector operator/(const Vector& v, float f) {
  return Vector(v.getX() / f, v.getY() / f, v.getZ() / f);
}
