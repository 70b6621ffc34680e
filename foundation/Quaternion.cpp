/*
 * Quaternion algebra: norms, inverse, exponential and logarithm, Hamilton products and the
 * rotation matrix. toRotationMatrix folds normalisation into the single factor k that
 * scaledRotationMatrix takes, instead of building a divided copy.
 */
#include "Quaternion.h"

#include <algorithm>
#include <cmath>

Mat4f Quaternion::scaledRotationMatrix(float k) const {
  const float x = getX(), y = getY(), z = getZ();
  Mat4f m;
  float* r = m.data();
  r[0] = 1.0f - k * (y * y + z * z);
  r[1] = k * (x * y - s * z);
  r[2] = k * (x * z + s * y);
  r[3] = 0.0f;
  r[4] = k * (x * y + s * z);
  r[5] = 1.0f - k * (x * x + z * z);
  r[6] = k * (y * z - s * x);
  r[7] = 0.0f;
  r[8] = k * (x * z - s * y);
  r[9] = k * (y * z + s * x);
  r[10] = 1.0f - k * (x * x + y * y);
  r[11] = 0.0f;
  r[12] = r[13] = r[14] = 0.0f;
  r[15] = 1.0f;
  return m;
}

Mat4f Quaternion::toRotationMatrix() const {
  const float n2 = normSquared();
  // With k = 2 / n², a non-unit quaternion gives the matrix of its normalised form: for q = (2; 0,
  // 0, 0), n² = 4 and k = 0.5, and with x, y and z at 0 the result is the identity. k = 0 gives
  // the identity for the zero quaternion.
  return scaledRotationMatrix(n2 > 0.0f ? 2.0f / n2 : 0.0f);
}

float Quaternion::normSquared() const { return s * s + v.dot(v); }

float Quaternion::norm() const { return std::sqrt(normSquared()); }

float Quaternion::normalize() {
  const float n = norm();
  if (n > 0.0f) {
    s /= n;
    v /= n;
  }
  return n;
}

Quaternion Quaternion::inverse() const {
  const float n2 = normSquared();
  if (!(n2 > 0.0f)) return Quaternion();
  return Quaternion(s / n2, -v / n2);
}

Quaternion Quaternion::exp() const {
  const float theta = v.length();
  const float es = std::exp(s);
  // e^s × (cos |v|; sin |v| · v / |v|); a vector part shorter than 1e-7 is taken as zero, avoiding
  // the division.
  if (theta > 1e-7f) return es * Quaternion(std::cos(theta), std::sin(theta) * v / theta);
  return Quaternion(es, Vector());
}

Quaternion Quaternion::log() const {
  const float n = norm();
  const float len = v.length();
  if (len > 1e-7f) {
    // Rounding in the norm can put s / n a hair outside acos's domain.
    const float c = std::clamp(s / n, -1.0f, 1.0f);
    return Quaternion(std::log(n), std::acos(c) * v / len);
  }
  return Quaternion(std::log(n), Vector());
}

float Quaternion::dot(const Quaternion& o) const { return s * o.s + v.dot(o.v); }

Quaternion& Quaternion::operator*=(const Quaternion& o) {
  // o may be this very quaternion: take both operands' values first.
  const float s0 = s, s1 = o.s;
  const Vector v0 = v, v1 = o.v;
  // (s0 s1 − v0·v1; v0 × v1 + s1 v0 + s0 v1).
  s = s0 * s1 - v0.dot(v1);
  v = cross(v0, v1) + s1 * v0 + s0 * v1;
  return *this;
}

bool Quaternion::operator==(const Quaternion& o) const { return s == o.s && v == o.v; }

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  Quaternion r(a);
  r *= b;
  return r;
}

Quaternion operator+(const Quaternion& a, const Quaternion& b) {
  return Quaternion(a.s + b.s, a.v + b.v);
}

Quaternion operator*(float f, const Quaternion& q) { return Quaternion(f * q.s, f * q.v); }
