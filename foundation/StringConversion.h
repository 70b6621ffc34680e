#pragma once
// Turning numbers and colours into text and back, moving strings between
// wide and 8-bit encodings, and rounding floats to pixels.

#include <cmath>

// Rounds half up, toward positive infinity: (int) floorf(x + 0.5f), the
// addition in single precision.
inline int roundToInt(float x) { return static_cast<int>(std::floor(x + 0.5f)); }
