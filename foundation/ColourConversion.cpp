/*
 * Packs and unpacks COLORREF bytes, turns RGB into a hue on a 0-to-6 scale, and turns a hue and
 * value at full saturation back into RGB. HVtoRGB caches the sector and factor of the last hue in
 * file-level globals shared by every caller, so repeated calls with one hue skip the
 * recomputation.
 */
#include "ColourConversion.h"

#include "StringConversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Keeps NaN and values beyond the int range away from roundToInt.
DWORD colourByte(float component) {
    const float scaled = component * 255.0f;
    // A value at or beyond 2³⁰ gives 0 before it reaches the int conversion. A value inside that
    // range keeps its low byte: 1.2 scales to 306, and 306 & 0xFF = 50.
    if (!(std::fabs(scaled) < 1073741824.0f))
        return 0;
    return static_cast<DWORD>(roundToInt(scaled)) & 0xFFu;
}

// The sector and factor of the previous HVtoRGB hue.
float g_hvPreviousHue = 0.0f;
int g_hvSector = 0;
float g_hvOneMinusF = 1.0f;

} // namespace

int hueSector(float h) {
    if (!(h > -2.0f && h < 8.0f))
        return -1;
    return static_cast<int>(std::floor(h));
}

RGBtriplet colorrefToRGB(COLORREF c) {
    return RGBtriplet(static_cast<float>(c & 0xFFu) / 255.0f,
                      static_cast<float>((c >> 8) & 0xFFu) / 255.0f,
                      static_cast<float>((c >> 16) & 0xFFu) / 255.0f);
}

COLORREF RGBtoColorref(const RGBtriplet& t) {
    return colourByte(t.r) | (colourByte(t.g) << 8) | (colourByte(t.b) << 16);
}

HSVtriplet RGBtoHSV(const RGBtriplet& t) {
    const float max = std::max({t.r, t.g, t.b});
    const float min = std::min({t.r, t.g, t.b});
    if (max == min)
        return HSVtriplet(0.0f, 0.0f, max);
    const float delta = max - min;
    float h;
    // The smallest component picks the range: red smallest gives a hue of 2 to 4, green 4 to 6,
    // blue 0 to 2. For example, (1, 0.5, 0) gives 1 − 0.5 = 0.5.
    if (t.r == min)
        h = 3.0f - (t.g - t.b) / delta;
    else if (t.g == min)
        h = 5.0f - (t.b - t.r) / delta;
    else
        h = 1.0f - (t.r - t.g) / delta;
    // Only components outside [0, 1] can make max zero here.
    const float s = max > 0.0f ? delta / max : 0.0f;
    return HSVtriplet(h, s, max);
}

RGBtriplet HVtoRGB(float h, float v) {
    // Hue 0 is taken as grey.
    if (h == 0.0f)
        return RGBtriplet(v, v, v);
    if (h != g_hvPreviousHue) {
        g_hvSector = hueSector(h);
        float f = h - static_cast<float>(g_hvSector);
        // In even sectors the fraction is mirrored. For h = 0.5 the sector is 0, f stays 0.5 and n
        // = v/2, giving (v, v/2, 0), which matches RGBtoHSV.
        if (g_hvSector % 2 == 0)
            f = 1.0f - f;
        g_hvOneMinusF = 1.0f - f;
        g_hvPreviousHue = h;
    }
    const float n = v * g_hvOneMinusF;
    // The unsigned cast turns sector −1 into a huge value, so one test rejects both ends.
    if (static_cast<unsigned>(g_hvSector) > 6u)
        throw std::runtime_error("HVtoRGB() : unexpected value for i.");
    switch (g_hvSector) {
    case 0:
    case 6: return RGBtriplet(v, n, 0.0f);
    case 1: return RGBtriplet(n, v, 0.0f);
    case 2: return RGBtriplet(0.0f, v, n);
    case 3: return RGBtriplet(0.0f, n, v);
    case 4: return RGBtriplet(n, 0.0f, v);
    default: return RGBtriplet(v, 0.0f, n);
    }
}
