#pragma once
// The two-component base of the scene's coordinate triple.

template <typename T>
struct CglXY {
  T x;
  T y;

  CglXY() : x(0), y(0) {}
  CglXY(T x_, T y_) : x(x_), y(y_) {}
};
