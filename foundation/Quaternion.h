#pragma once
// A general quaternion (s; v) in single precision. Products are Hamilton
// products; a rotation r is applied to q as q ⊗ r.

#include "Mat4f.h"
#include "Vector.h"

#include <boost/serialization/nvp.hpp>

class Quaternion {
 public:
  float s;
  Vector v;

  Quaternion() : s(0.0f) {}
  Quaternion(float s_, float x_, float y_, float z_) : s(s_), v(x_, y_, z_) {}
  Quaternion(float s_, const Vector& v_) : s(s_), v(v_) {}
  Quaternion(const Quaternion&) = default;
  Quaternion& operator=(const Quaternion&) = default;
  virtual ~Quaternion() = default;

  // The rotation matrix of the normalised quaternion; the identity for the
  // zero quaternion.
  virtual Mat4f toRotationMatrix() const;

  float& x() { return v.x(); }
  float& y() { return v.y(); }
  float& z() { return v.z(); }
  float getX() const { return v.getX(); }
  float getY() const { return v.getY(); }
  float getZ() const { return v.getZ(); }

  float normSquared() const;
  float norm() const;

  // Divides by the norm and returns the former norm. The zero quaternion
  // stays as it is (the result is then 0).
  float normalize();

  // (s, −v) / n²; the zero quaternion gives the zero quaternion.
  Quaternion inverse() const;

  Quaternion exp() const;
  Quaternion log() const;

  float dot(const Quaternion& o) const;

  Quaternion& operator*=(const Quaternion& o);

  // Exact: no tolerance.
  bool operator==(const Quaternion& o) const;
  bool operator!=(const Quaternion& o) const { return !(*this == o); }

  template <class Archive>
  void serialize(Archive& archive, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("s", s);
    archive& boost::serialization::make_nvp("v", v);
  }

 protected:
  // The rotation matrix with every factor 2 of the unit-quaternion formula
  // replaced by k, laid out for OpenGL.
  Mat4f scaledRotationMatrix(float k) const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Quaternion operator+(const Quaternion& a, const Quaternion& b);
Quaternion operator*(float f, const Quaternion& q);
