#pragma once
// An axis-aligned box given by its smallest (lbf) and largest (rtb)
// corners, with the face operations the clip-plane and cutting boxes pick,
// drag and draw with.
//
// Faces: 0 +x, 1 −x, 2 +y, 3 −y, 4 +z, 5 −z. The corners of a face run
// clockwise seen from outside the box, corner 0 holding the low values of
// both in-plane coordinates and corner 2 the high ones.

#include "CglXYZ.h"

#include <cerrno>
#include <cmath>

template <typename T>
struct CglCube {
  CglXYZ<T> lbf;
  CglXYZ<T> rtb;

  // A box of half sizes h centred on the origin.
  explicit CglCube(const CglXYZ<T>& h) : lbf(-h.x, -h.y, -h.z), rtb(h) {}

  // A box of edge lengths a, b, c centred on the origin.
  CglCube(T a, T b, T c) : lbf(-a / 2, -b / 2, -c / 2), rtb(a / 2, b / 2, c / 2) {}

  // The corners are taken as given, lbf first; nothing reorders them.
  CglCube(const CglXYZ<T>& lbf_, const CglXYZ<T>& rtb_) : lbf(lbf_), rtb(rtb_) {}

  CglXYZ<T> getSize() const {
    return CglXYZ<T>(rtb.x - lbf.x, rtb.y - lbf.y, rtb.z - lbf.z);
  }

  CglXYZ<T> getCenter() const {
    return CglXYZ<T>((lbf.x + rtb.x) / 2, (lbf.y + rtb.y) / 2, (lbf.z + rtb.z) / 2);
  }

  // The square root's domain error, should it ever be raised, reads as 0.
  T getDiagonal() const {
    const T dx = lbf.x - rtb.x;
    const T dy = lbf.y - rtb.y;
    const T dz = lbf.z - rtb.z;
    const T s = dx * dx + dy * dy + dz * dz;
    errno = 0;
    const T d = std::sqrt(s);
    return errno == EDOM ? T(0) : d;
  }

  // Boxes that only touch intersect, giving a box flat along that axis.
  // Disjoint boxes leave this box unchanged and give false.
  bool intersect(const CglCube& o) {
    if (lbf.x > o.rtb.x || lbf.y > o.rtb.y || lbf.z > o.rtb.z || o.lbf.x > rtb.x ||
        o.lbf.y > rtb.y || o.lbf.z > rtb.z)
      return false;
    for (int i = 0; i < 3; ++i) {
      if (o.lbf[i] > lbf[i]) lbf[i] = o.lbf[i];
      if (o.rtb[i] < rtb[i]) rtb[i] = o.rtb[i];
    }
    return true;
  }

  CglCube expanded(T m) const {
    return CglCube(CglXYZ<T>(lbf.x - m, lbf.y - m, lbf.z - m),
                   CglXYZ<T>(rtb.x + m, rtb.y + m, rtb.z + m));
  }

  // getFaceNormal, getFaceCoord and getFaceCenter answer for face 4 when
  // given a number outside 0 to 5.
  CglXYZ<T> getFaceNormal(int face) const {
    switch (face) {
      case 0: return CglXYZ<T>(1, 0, 0);
      case 1: return CglXYZ<T>(-1, 0, 0);
      case 2: return CglXYZ<T>(0, 1, 0);
      case 3: return CglXYZ<T>(0, -1, 0);
      case 5: return CglXYZ<T>(0, 0, -1);
      default: return CglXYZ<T>(0, 0, 1);
    }
  }

  T getFaceCoord(int face) const {
    switch (face) {
      case 0: return rtb.x;
      case 1: return lbf.x;
      case 2: return rtb.y;
      case 3: return lbf.y;
      case 5: return lbf.z;
      default: return rtb.z;
    }
  }

  T getFaceCoordinate(int face) const { return getFaceCoord(face); }

  CglXYZ<T> getFaceCenter(int face) const {
    CglXYZ<T> c = getCenter();
    switch (face) {
      case 0: case 1: c.x = getFaceCoord(face); break;
      case 2: case 3: c.y = getFaceCoord(face); break;
      default: c.z = getFaceCoord(face); break;
    }
    return c;
  }

  // Does nothing for a null output or a face outside 0 to 5.
  void getFaceCorners(int face, CglXYZ<T>* corners) const {
    writeFaceCorners(face, corners, T(0));
  }

  // The face's corners moved inwards by m along both in-plane axes. Gives
  // false, with the corners written all the same, when the inset face is
  // narrower than 1e-4 along either axis; true when nothing was written.
  bool getInsetFaceCorners(int face, CglXYZ<T>* corners, T m) const {
    if (!writeFaceCorners(face, corners, m)) return true;
    const int axis = face / 2;
    for (int i = 0; i < 3; ++i) {
      if (i != axis && corners[2][i] - corners[0][i] < T(1e-4)) return false;
    }
    return true;
  }

 private:
  bool writeFaceCorners(int face, CglXYZ<T>* p, T m) const {
    if (p == nullptr || face < 0 || face > 5) return false;
    const CglXYZ<T>& L = lbf;
    const CglXYZ<T>& R = rtb;
    const T lx = L.x + m, ly = L.y + m, lz = L.z + m;
    const T rx = R.x - m, ry = R.y - m, rz = R.z - m;
    switch (face) {
      case 0:
        p[0] = {R.x, ly, lz}; p[1] = {R.x, ly, rz}; p[2] = {R.x, ry, rz}; p[3] = {R.x, ry, lz};
        break;
      case 1:
        p[0] = {L.x, ly, lz}; p[1] = {L.x, ry, lz}; p[2] = {L.x, ry, rz}; p[3] = {L.x, ly, rz};
        break;
      case 2:
        p[0] = {lx, R.y, lz}; p[1] = {rx, R.y, lz}; p[2] = {rx, R.y, rz}; p[3] = {lx, R.y, rz};
        break;
      case 3:
        p[0] = {lx, L.y, lz}; p[1] = {lx, L.y, rz}; p[2] = {rx, L.y, rz}; p[3] = {rx, L.y, lz};
        break;
      case 4:
        p[0] = {lx, ly, R.z}; p[1] = {lx, ry, R.z}; p[2] = {rx, ry, R.z}; p[3] = {rx, ly, R.z};
        break;
      case 5:
        p[0] = {lx, ly, L.z}; p[1] = {rx, ly, L.z}; p[2] = {rx, ry, L.z}; p[3] = {lx, ry, L.z};
        break;
    }
    return true;
  }
};
