#pragma once
// The serialisable colour of the scene objects, components in [0, 1].

template <typename T>
struct CglRGB {
  T r;
  T g;
  T b;

  CglRGB() : r(0), g(0), b(0) {}
  CglRGB(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}
};
