#pragma once
// Products, transposes and rigid inverses of 4×4 float matrices in OpenGL's
// column order. Matrix operands are sixteen floats: a Mat4f or an array
// filled by glGetFloatv alike. Outputs may alias inputs.

#include "CglXYZ.h"
#include "Mat4f.h"

// a × b.
Mat4f multiplyMatrix4(const float* a, const float* b);

// out = m × v, with v and out four floats each.
void multiplyMatrixVector4(const float* m, const float* v, float* out);

// The first three components of m × (p, 1); the fourth is dropped, not
// divided by.
CglXYZ<float> transformPoint(const float* m, const CglXYZ<float>& p);

void transposeMatrix4(const float* src, float* dst);
Mat4f transposeMatrix4(const float* src);

// [Rᵀ | −Rᵀt] for m = [R | t]: the inverse only when R is a rotation.
void invertRigidTransform(const float* m, float* out);
Mat4f invertRigidTransform(const float* m);
