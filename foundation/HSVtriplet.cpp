#include "HSVtriplet.h"

#include "ColourConversion.h"

#include <stdexcept>

namespace {

// The previous hue and saturation with what was derived from them. The
// saturation starts at a value no saturation takes, so the first call fills
// the cache.
float g_previousHue = 0.0f;
float g_previousSaturation = 123.456f;
int g_sector = 0;
float g_oneMinusS = 0.0f;
float g_oneMinusSF = 0.0f;

} // namespace

RGBtriplet HSVtriplet::toRGB() const {
    if (h == 0.0f)
        return RGBtriplet(v, v, v);
    if (h != g_previousHue || s != g_previousSaturation) {
        g_sector = hueSector(h);
        float f = h - static_cast<float>(g_sector);
        if (g_sector % 2 == 0)
            f = 1.0f - f;
        g_oneMinusS = 1.0f - s;
        g_oneMinusSF = 1.0f - s * f;
        g_previousHue = h;
        g_previousSaturation = s;
    }
    const float m = v * g_oneMinusS;
    const float n = v * g_oneMinusSF;
    switch (g_sector) {
    case 0:
    case 6: return RGBtriplet(v, n, m);
    case 1: return RGBtriplet(n, v, m);
    case 2: return RGBtriplet(m, v, n);
    case 3: return RGBtriplet(m, n, v);
    case 4: return RGBtriplet(n, m, v);
    case 5: return RGBtriplet(v, m, n);
    default: throw std::runtime_error("HSVtriplet::toRGB() : unexpected value for i.");
    }
}
