#pragma once
// The 3-vector of rotations: quaternion parts, arc-ball points, view and
// light directions, gradient normals. Not the geometry vector Vec3: the
// two differ in operations and thresholds and are archived apart.

#include <boost/serialization/nvp.hpp>

class Vector {
 public:
  Vector() : m_v{0.0f, 0.0f, 0.0f} {}
  Vector(float x, float y, float z) : m_v{x, y, z} {}
  Vector(const Vector&) = default;
  Vector& operator=(const Vector&) = default;

  float& x() { return m_v[0]; }
  float& y() { return m_v[1]; }
  float& z() { return m_v[2]; }
  float getX() const { return m_v[0]; }
  float getY() const { return m_v[1]; }
  float getZ() const { return m_v[2]; }

  float lengthSquared() const;
  float length() const;
  float dot(const Vector& o) const;

  Vector& operator*=(float f);
  Vector& operator/=(float f);

  // Exact: no tolerance.
  bool operator==(const Vector& o) const;

  // Divides by the length and returns the former length. The zero vector
  // has no direction and stays as it is (the result is then 0).
  float normalize();
  Vector getNormalized() const;

  // Becomes the fallback when every component is below 1e-7 in magnitude.
  void replaceIfZero(const Vector& fallback);

  template <class Archive>
  void serialize(Archive& archive, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("vec", m_v);
  }

 private:
  float m_v[3];
};

Vector cross(const Vector& a, const Vector& b);
Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator-(const Vector& a);
Vector operator*(float f, const Vector& v);
Vector operator*(const Vector& v, float f);
Vector operator/(const Vector& v, float f);
