#pragma once
// A 4×4 float matrix in OpenGL's column order: element (row r, column c)
// lies at index 4·c + r, so the translation is at 12, 13, 14.

class Mat4f {
 public:
  // Left uninitialised: every producer writes all sixteen values.
  Mat4f() {}

  float* data() { return m_m; }
  const float* data() const { return m_m; }

  // Lets a Mat4f go wherever sixteen floats are taken, as OpenGL's matrix
  // calls and the matrix operations do.
  operator float*() { return m_m; }
  operator const float*() const { return m_m; }

  // The indexes are not checked.
  float& operator()(const int& row, const int& column) { return m_m[4 * column + row]; }
  const float& operator()(const int& row, const int& column) const {
    return m_m[4 * column + row];
  }

 private:
  float m_m[16];
};
