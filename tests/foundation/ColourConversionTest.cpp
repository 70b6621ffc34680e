/*
 * Tests conversions between COLORREF values, RGB triplets, HSV triplets and the scene's
 * CglRGB<float> colour. Accepted hues run from 0 up to but not including 7. Hue 0 means grey, 6 is
 * pure red, and 1 to 5 are yellow, green, cyan, blue and magenta, so the band from 6 to 7 repeats
 * the one from 0 to 1. Any other hue throws std::runtime_error with a fixed message.
 */
#include "CglRGB.h"
#include "ColourConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// CglRGB<float> values are passed here too in the last test, so they must convert to RGBtriplet;
// each channel is compared within four ulps.
void expectRgb(const RGBtriplet& t, float r, float g, float b) {
    EXPECT_FLOAT_EQ(t.r, r);
    EXPECT_FLOAT_EQ(t.g, g);
    EXPECT_FLOAT_EQ(t.b, b);
}

// Returns the message of a std::runtime_error thrown by f, or "no exception" when f returns
// normally; exceptions of any other type reach the test itself.
template <class F>
std::string runtimeErrorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(ColourConversion, ColorrefAndRgbMapBytesLowByteRed) {
    struct Case { COLORREF c; float r, g, b; };
    // Red sits in the low byte, so 0x123456 gives red 0x56, green 0x34 and blue 0x12, each divided
    // by 255, and converting back must rebuild the same value.
    const Case cases[] = {
        {0x0000FF, 1, 0, 0},
        {0x00FF00, 0, 1, 0},
        {0xFF0000, 0, 0, 1},
        {0x123456, 0x56 / 255.0f, 0x34 / 255.0f, 0x12 / 255.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        const RGBtriplet t = colorrefToRGB(c.c);
        expectRgb(t, c.r, c.g, c.b);
        EXPECT_EQ(RGBtoColorref(t), c.c);
    }
    // The top byte of a COLORREF is not a colour.
    expectRgb(colorrefToRGB(0xAB0000FF), 1, 0, 0);
}

// Each channel times 255 is rounded half up and kept within its own byte. For example, −1/255
// gives −1, which wraps to 0xFF, and 256/255 gives 256, which wraps to 0 without a carry into the
// next byte.
TEST(ColourConversion, RgbToColorrefRoundsHalfUpAndWrapsEachByte) {
    struct Case { float r, g, b; COLORREF expected; };
    const Case cases[] = {
        {0.5f, 0, 0, 0x000080},               // 127.5 rounds up
        {-1 / 255.0f, 0, 0, 0x0000FF},        // -1 wraps within its byte
        {256 / 255.0f, 1, 0, 0x00FF00},       // 256 wraps to 0, no carry into green
        {kNaN, 1, 1, 0xFFFF00},               // no number: byte 0
        {1e20f, -1e20f, 1, 0xFF0000},         // beyond int: byte 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(RGBtoColorref(RGBtriplet(c.r, c.g, c.b)), c.expected);
    }
}

// Saturation is (max − min)/max and value is max. For (0.8, 0.6, 0.2) that gives s = 0.6/0.8 =
// 0.75, and the hue sits below yellow's 1 at 1 − (r − g)/(max − min). Greys get hue and saturation
// 0.
TEST(ColourConversion, RgbToHsvGivesSectorHuesAndHueZeroForGreys) {
    struct Case { float r, g, b, h, s, v; };
    const Case cases[] = {
        {1, 0, 0, 6, 1, 1},   {1, 1, 0, 1, 1, 1},       {0, 1, 0, 2, 1, 1},
        {0, 1, 1, 3, 1, 1},   {0, 0, 1, 4, 1, 1},       {1, 0, 1, 5, 1, 1},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},                 {0, 0, 0, 0, 0, 0},
        {0, 0.25f, 0.5f, 3.5f, 1, 0.5f},                {1, 0.5f, 0.5f, 6, 0.5f, 1},
        {0.8f, 0.6f, 0.2f, 1 - (0.8f - 0.6f) / 0.6f, 0.75f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const HSVtriplet hsv = RGBtoHSV(RGBtriplet(c.r, c.g, c.b));
        EXPECT_FLOAT_EQ(hsv.h, c.h);
        EXPECT_FLOAT_EQ(hsv.s, c.s);
        EXPECT_FLOAT_EQ(hsv.v, c.v);
    }
}

// For hue 2.5, s = 0.5 and v = 1, halfway from green to cyan the blue channel is 1 − 0.5 × 0.5 =
// 0.75, while red stays at the floor 1 − s = 0.5.
TEST(ColourConversion, HsvToRgbCoversEverySector) {
    struct Case { float h, s, v, r, g, b; };
    const Case cases[] = {
        {0, 1, 0.7f, 0.7f, 0.7f, 0.7f},  // hue 0 is grey whatever the saturation
        {6, 1, 1, 1, 0, 0},
        {0.5f, 1, 1, 1, 0.5f, 0},
        {1.25f, 1, 1, 0.75f, 1, 0},
        {2.5f, 0.5f, 1, 0.5f, 1, 0.75f},
        {3.5f, 1, 0.5f, 0, 0.25f, 0.5f},
        {4.5f, 1, 1, 0.5f, 0, 1},
        {5.5f, 1, 1, 1, 0, 0.5f},
        {6.5f, 1, 1, 1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        expectRgb(HSVtriplet(c.h, c.s, c.v).toRGB(), c.r, c.g, c.b);
    }
}

TEST(ColourConversion, RgbHsvRoundTripReturnsTheColour) {
    for (float r : {0.0f, 0.1f, 0.5f, 1.0f})
        for (float g : {0.0f, 0.3f, 0.5f, 1.0f})
            for (float b : {0.0f, 0.5f, 0.7f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << r << "," << g << "," << b);
                const RGBtriplet back = RGBtoHSV(RGBtriplet(r, g, b)).toRGB();
                EXPECT_NEAR(back.r, r, 1e-6f);
                EXPECT_NEAR(back.g, g, 1e-6f);
                EXPECT_NEAR(back.b, b, 1e-6f);
            }
}

// The sector and factors are cached from one call to the next: a cache that
// missed a change of hue or of saturation would return the previous colour.
TEST(ColourConversion, CachedConversionsFollowEveryChange) {
    expectRgb(HSVtriplet(1.5f, 0.5f, 1).toRGB(), 0.75f, 1, 0.5f);
    // Only the value changes from the previous call, then only the saturation, then only the hue,
    // so a stale cached sector or factor would show.
    expectRgb(HSVtriplet(1.5f, 0.5f, 0.4f).toRGB(), 0.3f, 0.4f, 0.2f);
    expectRgb(HSVtriplet(1.5f, 1, 0.4f).toRGB(), 0.2f, 0.4f, 0);
    expectRgb(HSVtriplet(4.5f, 1, 0.4f).toRGB(), 0.2f, 0, 0.4f);

    // HVtoRGB takes no saturation and acts as saturation 1, so hue 2.5 gives (0, 1, 0.5) scaled by
    // the value.
    expectRgb(HVtoRGB(2.5f, 1), 0, 1, 0.5f);
    expectRgb(HVtoRGB(2.5f, 0.5f), 0, 0.5f, 0.25f);
    expectRgb(HVtoRGB(5.25f, 1), 1, 0, 0.75f);
    expectRgb(HVtoRGB(0, 0.25f), 0.25f, 0.25f, 0.25f);
}

TEST(ColourConversion, HuesOutsideTheScaleThrow) {
    for (float h : {7.0f, 7.5f, 100.0f, -0.5f, -1e30f, 1e30f, kNaN}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(runtimeErrorOf([h] { HSVtriplet(h, 1, 1).toRGB(); }),
                  "HSVtriplet::toRGB() : unexpected value for i.");
        EXPECT_EQ(runtimeErrorOf([h] { HVtoRGB(h, 1); }), "HVtoRGB() : unexpected value for i.");
    }
    // A rejected hue leaves the conversions working.
    expectRgb(HSVtriplet(0.5f, 1, 1).toRGB(), 1, 0.5f, 0);
    expectRgb(HVtoRGB(0.5f, 1), 1, 0.5f, 0);
}

// toPureHue keeps the hue but stretches the channels so the smallest is 0 and the largest 1: (0,
// 0.25, 0.5) becomes (0, 0.5, 1), and any grey, black included, becomes white.
TEST(ColourConversion, PureHueKeepsTheHueAndTurnsGreysWhite) {
    struct Case { float r, g, b, pr, pg, pb; };
    const Case cases[] = {
        {0.2f, 0.1f, 0.1f, 1, 0, 0},
        {0.3f, 0.3f, 0.3f, 1, 1, 1},
        {0, 0, 0, 1, 1, 1},
        {0, 0.25f, 0.5f, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        RGBtriplet t(c.r, c.g, c.b);
        t.toPureHue();
        expectRgb(t, c.pr, c.pg, c.pb);
    }
    RGBtriplet t(0.5f, 0.25f, 1);
    t *= 0.5f;
    expectRgb(t, 0.25f, 0.125f, 0.5f);
    EXPECT_EQ(cglWhite.r + cglWhite.g + cglWhite.b, 3.0f);
}

// The scene's colour type goes through the same conversions, both ways.
TEST(ColourConversion, SceneColoursConvertLikeTriplets) {
    const CglRGB<float> red = colorrefToRGB(0x0000FF);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g + red.b, 0.0f);
    // 0.5 rounds up to 0x80 in the low byte, 1 gives 0xFF, and 0.2 × 255 = 51 = 0x33 lands in the
    // blue byte.
    EXPECT_EQ(RGBtoColorref(CglRGB<float>(0.5f, 1, 0.2f)), COLORREF{0x33FF80});

    const HSVtriplet hsv = RGBtoHSV(CglRGB<float>(0, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(hsv.h, 3.5f);
    EXPECT_FLOAT_EQ(hsv.s, 1);
    const CglRGB<float> back = hsv.toRGB();
    EXPECT_FLOAT_EQ(back.g, 0.25f);
    EXPECT_FLOAT_EQ(back.b, 0.5f);

    struct Case { float r, g, b, pr, pg, pb; };
    const Case cases[] = {
        {0.2f, 0.1f, 0.1f, 1, 0, 0}, {0.4f, 0.4f, 0.4f, 1, 1, 1}, {0, 0.25f, 0.5f, 0, 0.5f, 1}};
    for (const Case& c : cases) {
        CglRGB<float> colour(c.r, c.g, c.b);
        colour.toPureHue();
        expectRgb(colour, c.pr, c.pg, c.pb);
    }
}

} // namespace
