#pragma once
// The colour triple of the colour conversions, components in [0, 1].

struct RGBtriplet {
    float r;
    float g;
    float b;

    RGBtriplet(float red, float green, float blue) : r(red), g(green), b(blue) {}

    // The colour of the same hue at full saturation and value; a grey, which
    // has no hue, becomes white.
    void toPureHue();
    RGBtriplet& operator*=(float f);
};
