/*
 * Tests the 4×4 float matrix helpers against products worked by hand and against OpenGL's own
 * matrix stack. Matrices are 16 floats in column order, so element (row, col) sits at index 4 *
 * col + row. toMat copies a raw array into a Mat4f, and expectMatrix compares two matrices element
 * by element. The GL tests run under the GlTest fixture: they load matrices with the
 * fixed-function calls, read the model-view matrix back and compare it with what the helpers
 * return.
 */
#include "GlTest.h"
#include "MatrixOps.h"
#include "UnitQuaternion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every entry of kA is distinct, so a misplaced index shows up as a wrong value. kB uses only
// halves and quarters, so the products below are exact in float and can be checked with EXPECT_EQ.
const float kA[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const float kB[16] = {0.5f, -1, 2, 0, 3, 0.25f, -2, 1, 1, 1, 4, -3, -6, 2, 0.75f, 1};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Reads exactly 16 floats from m.
Mat4f toMat(const float* m) {
  Mat4f r;
  std::copy(m, m + 16, r.data());
  return r;
}

// With the default tolerance of 0, EXPECT_NEAR demands exact equality. Mat4f arguments pass
// through its conversion to const float*.
void expectMatrix(const float* expected, const float* actual, float tol = 0.0f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], actual[i], tol) << "element " << i;
}

// The rotation about z by 90° with the translation (1, 0, 0).
const float kRigid[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};

}  // namespace

TEST(Mat4f, ElementAddressingIsColumnOrder) {
  Mat4f m = toMat(kA);
  // Index 4 * 3 + 1 = 13 is row 1, column 3 in column order, so m(1, 3) must be kA[13] = 14.
  EXPECT_EQ(kA[4 * 3 + 1], m(1, 3));
  m(2, 0) = -1;
  // Element (2, 0) is index 4 * 0 + 2 = 2.
  EXPECT_EQ(-1.0f, m.data()[2]);
  const Mat4f copy(m);
  expectMatrix(m, copy);
}

TEST(MatrixOps, ProductsWithTheIdentityAndByHand) {
  expectMatrix(kA, multiplyMatrix4(kA, kIdentity));
  expectMatrix(kA, multiplyMatrix4(kIdentity, kA));
  // Row 0 of kA is (1, 5, 9, 13), column 1 of kB is (3, 0.25, −2, 1).
  EXPECT_EQ(1 * 3 + 5 * 0.25f + 9 * -2 + 13 * 1, multiplyMatrix4(kA, kB)(0, 1));

  float out[4];
  const float v[4] = {1, -1, 2, 0.5f};
  // out[0] is row 0 of kA, (1, 5, 9, 13), dotted with v: 1 − 5 + 18 + 6.5 = 20.5. out[3] uses row
  // 3, (4, 8, 12, 16), giving 28.
  multiplyMatrixVector4(kA, v, out);
  EXPECT_EQ(1 - 5 + 18 + 6.5f, out[0]);
  EXPECT_EQ(4 - 8 + 24 + 8.0f, out[3]);
}

TEST(MatrixOps, TransformPointIgnoresTheLastRow) {
  float t[16];
  std::copy(kIdentity, kIdentity + 16, t);
  // Column 3 (indices 12 to 14) holds the translation.
  t[12] = 1; t[13] = 2; t[14] = 3;
  const CglXYZ<float> p = transformPoint(t, CglXYZ<float>());
  EXPECT_EQ(CglXYZ<float>(1, 2, 3), p);
  // Indices 3 and 15 form the bottom row, giving w = 7. A perspective divide would turn the result
  // into (1/7, 2/7, 3/7), so equality shows there is none.
  t[3] = 5; t[15] = 7;
  EXPECT_EQ(CglXYZ<float>(1, 2, 3), transformPoint(t, CglXYZ<float>()));
  // Turning (1, 0, 0) by 90° about z gives (0, 1, 0), and the translation then adds (1, 0, 0).
  EXPECT_EQ(CglXYZ<float>(1, 1, 0), transformPoint(kRigid, CglXYZ<float>(1, 0, 0)));
}

TEST(MatrixOps, TransposeAndRigidInverse) {
  const Mat4f t = transposeMatrix4(kA);
  // t[4] is row 0, column 1 of the transpose, which is row 1, column 0 of kA, that is kA[1].
  EXPECT_EQ(kA[1], t[4]);
  expectMatrix(kA, transposeMatrix4(t));

  const Mat4f inv = invertRigidTransform(kRigid);
  expectMatrix(kIdentity, multiplyMatrix4(kRigid, inv));
  expectMatrix(kIdentity, multiplyMatrix4(inv, kRigid));

  // Results may be written over the input.
  Mat4f m = toMat(kA);
  transposeMatrix4(m, m);
  expectMatrix(t, m);
  Mat4f r = toMat(kRigid);
  invertRigidTransform(r, r);
  expectMatrix(inv, r);
  float v[4] = {1, 2, 3, 1};
  // kRigid · (1, 2, 3, 1) gives x = −2 + 1 = −1 and y = 1. The result is right only if all of v is
  // read before out is written.
  multiplyMatrixVector4(kRigid, v, v);
  EXPECT_EQ(-1.0f, v[0]);
  EXPECT_EQ(1.0f, v[1]);
}

using MatrixConventionsGl = dravo::test::GlTest;

TEST_F(MatrixConventionsGl, AgreeWithOpenGLsMatrixStack) {
  float gl[16];
  glMatrixMode(GL_MODELVIEW);

  glLoadMatrixf(kA);
  // glMultMatrixf post-multiplies the current matrix, so the stack now holds kA · kB.
  glMultMatrixf(kB);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  expectMatrix(gl, multiplyMatrix4(kA, kB));

  glLoadIdentity();
  // glTranslatef puts the offset in column 3, which operator() reaches as (row, 3).
  glTranslatef(1, 2, 3);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  const Mat4f translation = toMat(gl);
  EXPECT_EQ(1.0f, translation(0, 3));
  EXPECT_EQ(2.0f, translation(1, 3));
  EXPECT_EQ(3.0f, translation(2, 3));

  // glLoadTransposeMatrixf reads kA as if it were in row order.
  glLoadTransposeMatrixf(kA);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  expectMatrix(gl, transposeMatrix4(kA));

  // A model-view matrix of rotations and translations times its rigid
  // inverse is the identity.
  glLoadIdentity();
  glRotatef(33, 1, -2, 0.5f);
  glTranslatef(4, -1, 2);
  glRotatef(-70, 0, 0, 1);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  const Mat4f inverse = invertRigidTransform(gl);
  glMultMatrixf(inverse);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  // The tolerance absorbs float rounding of the sines and cosines.
  expectMatrix(kIdentity, gl, 1e-5f);
}

TEST_F(MatrixConventionsGl, UnitQuaternionMatrixIsTheInverseTurnOfGlRotate) {
  float gl[16];
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(-40, 1, 2, -2);
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  // The factor converts degrees to radians. A turn of −40° in glRotatef matches the quaternion of
  // +40°, so getRotationMatrix turns the opposite way to glRotate.
  const float angle = 40 * 0.017453292f;
  expectMatrix(gl, UnitQuaternion(angle, Vector(1, 2, -2)).getRotationMatrix(), 1e-6f);
}
