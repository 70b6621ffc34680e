#pragma once
// The coordinate triple of the scene: object and camera positions, box
// corners, transformed points.

#include "CglXY.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <type_traits>

template <typename T>
struct CglXYZ : CglXY<T> {
  T z;

  CglXYZ() : CglXY<T>(0, 0), z(0) {}
  CglXYZ(T x_, T y_, T z_) : CglXY<T>(x_, y_), z(z_) {}

  // Any index other than 0 and 1 answers z: the components are separate
  // members, so a stray index must not walk past them.
  T& operator[](const int& i) { return i == 0 ? this->x : i == 1 ? this->y : z; }
  const T& operator[](const int& i) const {
    return i == 0 ? this->x : i == 1 ? this->y : z;
  }

  CglXYZ operator*(T f) const { return CglXYZ(this->x * f, this->y * f, z * f); }
  CglXYZ operator+(const CglXYZ& o) const {
    return CglXYZ(this->x + o.x, this->y + o.y, z + o.z);
  }

  bool operator==(const CglXYZ& o) const {
    return this->x == o.x && this->y == o.y && z == o.z;
  }

  template <class Archive>
  void save(Archive& archive, const unsigned int /*version*/) const {
    archive& boost::serialization::make_nvp("x", this->x);
    archive& boost::serialization::make_nvp("y", this->y);
    archive& boost::serialization::make_nvp("z", z);
  }
  // All three are read before the point changes: an archive that breaks off
  // inside it leaves the point as it was, never half loaded.
  template <class Archive>
  void load(Archive& archive, const unsigned int /*version*/) {
    T x_, y_, z_;
    archive& boost::serialization::make_nvp("x", x_);
    archive& boost::serialization::make_nvp("y", y_);
    archive& boost::serialization::make_nvp("z", z_);
    *this = CglXYZ(x_, y_, z_);
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// a·(1 − t) + b·t; t = 0 gives a exactly.
template <typename T>
CglXYZ<T> lerp(const CglXYZ<T>& a, const CglXYZ<T>& b, std::type_identity_t<T> t) {
  const CglXYZ<T> bt = b * t;
  const CglXYZ<T> at = a * (1 - t);
  return at + bt;
}
