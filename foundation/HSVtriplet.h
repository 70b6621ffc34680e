#pragma once
// Hue, saturation and value. The hue runs from 0 to 6 in sectors: 1 yellow,
// 2 green, 3 cyan, 4 blue, 5 magenta, 6 red. Hue 0 is reserved for colours
// without a hue (the greys), which is why pure red is 6 and never 0.

#include "RGBtriplet.h"

struct HSVtriplet {
    float h;
    float s;
    float v;

    HSVtriplet(float hue, float saturation, float value) : h(hue), s(saturation), v(value) {}

    // Throws std::runtime_error for a hue outside [0, 7). The sector and the
    // factors of the last hue and saturation are kept process-wide, so that a
    // lookup table of one colour at many values computes them once.
    RGBtriplet toRGB() const;
};
