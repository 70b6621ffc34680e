#include "UnitQuaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A unit axis perpendicular to the unit vector a: a × e for the basis vector
// e on which a has its smallest component.
Vector perpendicularAxis(const Vector& a) {
  const float ax = std::fabs(a.getX()), ay = std::fabs(a.getY()), az = std::fabs(a.getZ());
  const Vector e = ax <= ay && ax <= az ? Vector(1, 0, 0)
                   : ay <= az           ? Vector(0, 1, 0)
                                        : Vector(0, 0, 1);
  return cross(a, e).getNormalized();
}

}  // namespace

UnitQuaternion::UnitQuaternion(float angle, const Vector& axis) : Quaternion(1.0f, Vector()) {
  if (!(axis.length() > 0.0f)) return;
  s = std::cos(angle / 2.0f);
  v = std::sin(angle / 2.0f) * axis.getNormalized();
}

UnitQuaternion::UnitQuaternion(const Vector& from, const Vector& to) : Quaternion() {
  if (!(from.length() > 0.0f && to.length() > 0.0f)) {
    s = 1.0f;
    return;
  }
  const Vector a = from.getNormalized();
  const Vector b = to.getNormalized();
  // Rounding can put the dot product of two unit vectors just outside
  // acos's domain.
  float theta = std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
  if (theta < 1e-7f) {
    s = 1.0f;
    return;
  }
  Vector axis = cross(from, to);
  if (!(axis.length() > 0.0f)) axis = cross(a, b);
  if (!(axis.length() > 0.0f)) {
    // Parallel to the last bit, though acos of the rounded dot product may
    // say otherwise. The same direction needs no turn; the opposite one a
    // half turn about any perpendicular axis.
    if (a.dot(b) > 0.0f) {
      s = 1.0f;
      return;
    }
    axis = perpendicularAxis(a);
    theta = std::numbers::pi_v<float>;
  }
  axis.normalize();
  s = std::cos(theta / 2.0f);
  v = std::sin(theta / 2.0f) * axis;
}

UnitQuaternion::UnitQuaternion(const Quaternion& q) : Quaternion(q) {
  if (normalize() > 0.0f) return;
  s = 1.0f;
  v = Vector();
}

UnitQuaternion conjugate(const Quaternion& q) { return UnitQuaternion(-q.v, q.s); }

UnitQuaternion slerp(const UnitQuaternion& q0, const UnitQuaternion& q1, const float& t) {
  float c = q0.dot(q1);
  Quaternion q1s = q1;
  if (static_cast<double>(c) < 0.0) {
    c = -c;
    q1s = Quaternion(-q1.s, -q1.v);
  }
  float w0, w1;
  if (1.0 - static_cast<double>(c) > static_cast<double>(1e-7f)) {
    const float omega = std::acos(c);
    const float sigma = std::sin(omega);
    w0 = std::sin((1.0f - t) * omega) / sigma;
    w1 = std::sin(t * omega) / sigma;
  } else {
    w0 = 1.0f - t;
    w1 = t;
  }
  return UnitQuaternion(w0 * q0 + w1 * q1s);
}

UnitQuaternion quaternionSpline(const UnitQuaternion& q0, const UnitQuaternion& q1,
                                const UnitQuaternion& q2, const UnitQuaternion& q3, float t) {
  const float b1 = 1.0f - std::pow(1.0f - t, 3.0f);
  const float b2 = 3.0f * t * t - 2.0f * t * t * t;
  const float b3 = t * t * t;

  const float third = (1.0f / 3.0f) * 0.5f;
  const Quaternion l12 = (conjugate(q1) * q2).log();
  const Quaternion w1 = third * ((conjugate(q0) * q1).log() + l12);
  const Quaternion w3 = third * (l12 + (conjugate(q2) * q3).log());
  const Quaternion w2 =
      (w1.exp().inverse() * conjugate(q1) * q2 * w3.exp().inverse()).log();

  return UnitQuaternion(q1 * (b1 * w1).exp() * (b2 * w2).exp() * (b3 * w3).exp());
}
