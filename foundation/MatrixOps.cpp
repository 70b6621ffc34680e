/*
 * Plain 4×4 matrix and 4-vector arithmetic on sixteen floats in column order; each routine builds
 * its result in a local array or matrix before writing it out, which lets outputs alias inputs.
 */
#include "MatrixOps.h"

#include <algorithm>

Mat4f multiplyMatrix4(const float* a, const float* b) {
  Mat4f r;
  float* out = r.data();
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // Element (i, j) sums a(i, k) × b(k, j): row i of a steps by 4, column j of b is contiguous.
      float s = a[i] * b[4 * j];
      s += a[4 + i] * b[4 * j + 1];
      s += a[8 + i] * b[4 * j + 2];
      s += a[12 + i] * b[4 * j + 3];
      out[4 * j + i] = s;
    }
  }
  return r;
}

void multiplyMatrixVector4(const float* m, const float* v, float* out) {
  float r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = m[i] * v[0] + m[i + 4] * v[1] + m[i + 8] * v[2] + m[i + 12] * v[3];
  std::copy(r, r + 4, out);
}

CglXYZ<float> transformPoint(const float* m, const CglXYZ<float>& p) {
  const float v[4] = {p.x, p.y, p.z, 1.0f};
  float out[4];
  multiplyMatrixVector4(m, v, out);
  return CglXYZ<float>(out[0], out[1], out[2]);
}

void transposeMatrix4(const float* src, float* dst) {
  float t[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t[4 * i + j] = src[4 * j + i];
  std::copy(t, t + 16, dst);
}

Mat4f transposeMatrix4(const float* src) {
  Mat4f r;
  transposeMatrix4(src, r.data());
  return r;
}

void invertRigidTransform(const float* m, float* out) {
  // The translation is read before any output is written; r[12] is −(column 0 of R)·t, the first
  // component of −Rᵀt.
  const float t0 = m[12], t1 = m[13], t2 = m[14];
  float r[16];
  r[0] = m[0]; r[1] = m[4]; r[2] = m[8];
  r[4] = m[1]; r[5] = m[5]; r[6] = m[9];
  r[8] = m[2]; r[9] = m[6]; r[10] = m[10];
  r[3] = r[7] = r[11] = 0.0f;
  r[12] = -(m[0] * t0 + m[1] * t1 + m[2] * t2);
  r[13] = -(m[4] * t0 + m[5] * t1 + m[6] * t2);
  r[14] = -(m[8] * t0 + m[9] * t1 + m[10] * t2);
  r[15] = 1.0f;
  std::copy(r, r + 16, out);
}

Mat4f invertRigidTransform(const float* m) {
  Mat4f r;
  invertRigidTransform(m, r.data());
  return r;
}
