#pragma once
// The 3-vector of the geometry code: lines, wedge, polyhedra, splines and
// the pick ray. Separate from the rotation vector `Vector` and from the
// scene's coordinate triple `CglXYZ`.

#include "CglXYZ.h"

#include <boost/serialization/nvp.hpp>

namespace Veldran::Math {

class Vec3 {
 public:
  Vec3() : m_v{0.0f, 0.0f, 0.0f} {}
  Vec3(float x, float y, float z) : m_v{x, y, z} {}

  // The index is not checked.
  float& operator[](int i) { return m_v[i]; }
  const float& operator[](int i) const { return m_v[i]; }

  float dot(const Vec3& o) const;
  float lengthSquared() const;
  float length() const;

  // A vector shorter than 1e-6 is left as it is.
  void normalize();

  Vec3 operator+(const Vec3& o) const;
  Vec3 operator-(const Vec3& o) const;
  Vec3 operator-() const;
  Vec3 operator*(float f) const;
  Vec3& operator*=(float f);

  // Exact: no tolerance.
  bool operator==(const Vec3& o) const;

  CglXYZ<float> toCglXYZ() const;
  static Vec3 fromCglXYZ(const CglXYZ<float>& p) { return Vec3(p.x, p.y, p.z); }

  template <class Archive>
  void serialize(Archive& archive, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("vec", m_v);
  }

 private:
  void add(const Vec3& o, Vec3& out) const;
  void subtract(const Vec3& o, Vec3& out) const;
  void multiply(float f, Vec3& out) const;

  float m_v[3];
};

Vec3 operator*(float f, const Vec3& v);

// a·(1 − t) + b·t; t = 0 gives a exactly.
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

}  // namespace Veldran::Math
