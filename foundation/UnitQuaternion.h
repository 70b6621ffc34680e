#pragma once
// A rotation as a quaternion of unit length. Unit length is not enforced:
// the constructors from a quaternion, from an angle and axis and from two
// directions establish it, while the raw constructor, assignment and
// `conjugate` keep the values they are given.

#include "Quaternion.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

class UnitQuaternion : public Quaternion {
 public:
  // The identity.
  UnitQuaternion() : Quaternion(1.0f, Vector()) {}

  // Turns by angle radians about axis, which need not be of unit length. A
  // zero axis has no direction and gives the identity.
  UnitQuaternion(float angle, const Vector& axis);

  // The rotation that turns the direction from into the direction to.
  // Directions less than 1e-7 radians apart, or a zero direction, give the
  // identity; opposite directions a half turn about an axis perpendicular
  // to them.
  UnitQuaternion(const Vector& from, const Vector& to);

  // Copies, then normalises; the zero quaternion gives the identity.
  UnitQuaternion(const Quaternion& q);

  // Raw: takes v and s as they come.
  UnitQuaternion(const Vector& v_, float s_) : Quaternion(s_, v_) {}

  UnitQuaternion(const UnitQuaternion&) = default;
  UnitQuaternion& operator=(const UnitQuaternion&) = default;
  ~UnitQuaternion() override = default;

  // The matrix of this quaternion taken as unit, without normalising. Handed
  // to glMultMatrixf it carries the two-direction constructor's `to`
  // direction onto its `from` direction.
  Mat4f getRotationMatrix() const { return scaledRotationMatrix(2.0f); }

  template <class Archive>
  void serialize(Archive& archive, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp(
        "Quaternion", boost::serialization::base_object<Quaternion>(*this));
  }
};

// (s, −v), not normalised.
UnitQuaternion conjugate(const Quaternion& q);

// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter
// arc.
UnitQuaternion slerp(const UnitQuaternion& q0, const UnitQuaternion& q1, const float& t);

// A smooth rotation curve from q1 (t = 0) to q2 (t = 1), shaped by the
// neighbouring keys q0 and q3: a cumulative cubic in the tangent space.
UnitQuaternion quaternionSpline(const UnitQuaternion& q0, const UnitQuaternion& q1,
                                const UnitQuaternion& q2, const UnitQuaternion& q3, float t);
