#pragma once
// The colour pixel of 24-bit bitmaps: blue, green, red, as the bitmap
// stores them, with no padding, so that a row of a 24-bit bitmap is an
// array of CRgb.

#include "WinTypes.h"

class CRgb {
public:
    CRgb() = default;
    constexpr CRgb(BYTE grey) : blue(grey), green(grey), red(grey) {}
    constexpr CRgb(BYTE b, BYTE g, BYTE r) : blue(b), green(g), red(r) {}

    constexpr CRgb operator~() const {
        return CRgb(static_cast<BYTE>(~blue), static_cast<BYTE>(~green), static_cast<BYTE>(~red));
    }
    constexpr bool operator==(const CRgb&) const = default;

    BYTE blue;
    BYTE green;
    BYTE red;
};

static_assert(sizeof(CRgb) == 3, "a CRgb is one pixel of a 24-bit bitmap");
