/*
 * Replaces a colour by the pure colour of its hue, and scales all three components by one factor.
 */
#include "RGBtriplet.h"

#include "ColourConversion.h"
#include "HSVtriplet.h"

void RGBtriplet::toPureHue() { *this = HVtoRGB(RGBtoHSV(*this).h, 1.0f); }

RGBtriplet& RGBtriplet::operator*=(float f) {
    r *= f;
    g *= f;
    b *= f;
    return *this;
}
