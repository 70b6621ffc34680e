/*
 * Tests the wide-string conversion helpers: number parsing that succeeds only on an entire number,
 * float formatting with six significant digits, independence from the global C++ locale, color
 * triples, rounding that saturates instead of overflowing, and encoding conversions that stop at
 * the first zero character.
 */
#include "StringConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ios>
#include <limits>
#include <locale>

namespace {

TEST(StringConversion, StringToFloatAcceptsOnlyAWholeNumber) {
    struct Case { const wchar_t* text; bool ok; float value; };
    // Failure does not leave the float alone: a readable number followed by extra characters is
    // still written (1.5 from "1.5x"), while a leading space or no number at all writes 0 in place
    // of the 99.
    const Case cases[] = {
        {L"1.5", true, 1.5f}, {L"1e3", true, 1000.0f}, {L"-2.0", true, -2.0f}, {L"0", true, 0.0f},
        {L"", false, 0.0f},   {L" 1.5", false, 0.0f},  {L"1.5 ", false, 1.5f}, {L"1.5x", false, 1.5f},
        {L"abc", false, 0.0f},
    };
    for (const auto& c : cases) {
        float value = 99.0f;
        EXPECT_EQ(stringToFloatW(value, c.text, std::dec), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringConversion, StringToIntWritesOnlyOnSuccess) {
    struct Case { const wchar_t* text; bool ok; int value; };
    // Unlike the float parser, every failure here leaves the 99 in place, including a number too
    // large for int.
    const Case cases[] = {
        {L"42", true, 42}, {L"-7", true, -7}, {L"", false, 99},      {L" 4", false, 99},
        {L"4 ", false, 99}, {L"4.5", false, 99}, {L"99999999999", false, 99},
    };
    for (const auto& c : cases) {
        int value = 99;
        EXPECT_EQ(stringToIntW(value, c.text, std::dec), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringConversion, FloatToStringUsesSixSignificantDigits) {
    struct Case { float value; const wchar_t* text; };
    // 1234567 has seven digits, so six significant digits switch it to exponent form, rounded up
    // at the sixth: 1.23457e+06.
    const Case cases[] = {{0.1f, L"0.1"}, {30.0f, L"30"}, {1234567.0f, L"1.23457e+06"}, {-2.0f, L"-2"}, {-1.5f, L"-1.5"}};
    for (const auto& c : cases) {
        std::wstring text = L"old";
        EXPECT_TRUE(floatToStringW(text, c.value, std::dec));
        EXPECT_EQ(text, c.text);
    }
}

// A locale that writes 1.5 as "1,5" and groups thousands.
struct CommaDecimal : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(StringConversion, NumbersIgnoreTheGlobalLocale) {
    // The global C++ locale is what a stream takes by default.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::wstring text;
    float value = 0;
    EXPECT_TRUE(floatToStringW(text, 1.5f, std::dec));
    EXPECT_TRUE(stringToFloatW(value, L"2.25", std::dec));
    // Restored straight after the two calls and before any check, so later tests see the previous
    // locale.
    std::locale::global(previous);
    EXPECT_EQ(text, L"1.5");
    EXPECT_EQ(value, 2.25f);
}

TEST(StringConversion, StringToColor) {
    struct Case { const wchar_t* text; bool ok; COLORREF color; };
    // COLORREF keeps red in the low byte, so 255,128,0 gives 0x0080FF. One character of several
    // kinds separates the parts, two do not; a leading plus passes, while a minus, a value over
    // 255, a missing or extra part, or an overflowing number fails and sets 0xFFFFFFFF instead of
    // keeping the old color.
    const Case cases[] = {
        {L"255,128,0", true, 0x80FF},    {L"255 128 0", true, 0x80FF}, {L"1-2-3", true, 0x30201},
        {L"1/2:3", true, 0x30201},       {L"+1;2\t3", true, 0x30201},  {L"255, 128, 0", false, 0xFFFFFFFF},
        {L"-1,2,3", false, 0xFFFFFFFF},  {L"1,2,256", false, 0xFFFFFFFF}, {L"1,2", false, 0xFFFFFFFF},
        {L"a,b,c", false, 0xFFFFFFFF},   {L"", false, 0xFFFFFFFF},     {L"1,2,3,", false, 0xFFFFFFFF},
        {L"1,2,99999999999", false, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        COLORREF color = 0x123456;
        EXPECT_EQ(stringToColorW(c.text, color), c.ok) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
    }
}

// Halves go up, not away from zero, as floor(x + 0.5) would: -2.5 gives -2.
TEST(StringConversion, RoundingHalvesUp) {
    EXPECT_EQ(roundToInt(2.5f), 3);
    EXPECT_EQ(roundToInt(-2.5f), -2);
    EXPECT_EQ(roundToInt(-2.6f), -3);
    EXPECT_EQ(roundToInt(0.49f), 0);
    struct { float x, y; } p{1.5f, -0.5f};
    EXPECT_EQ(roundToPoint(p), CPoint(2, 0));
}

TEST(StringConversion, RoundingNaNAndHugeValuesIsDefined) {
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float x; int expected; };
    // 2147483648.0f is 2^31, one past the int maximum, and clamps; 2147483520.0f is the largest
    // float below it and converts exactly. NaN of either sign gives 0.
    const Case cases[] = {
        {nan, 0}, {-nan, 0}, {inf, intMax}, {-inf, intMin}, {1e30f, intMax}, {-1e30f, intMin},
        {2147483648.0f, intMax}, {-2147483648.0f, intMin}, {2147483520.0f, 2147483520},
        {-2147483520.0f, -2147483520},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
    struct { float x, y; } p{nan, 1e30f};
    EXPECT_EQ(roundToPoint(p), CPoint(0, intMax));
}

TEST(StringConversion, EncodingsRoundTripAndStopAtTheFirstZero) {
    const std::wstring text = L"\u00e9\u20ac\u0416\U0001F600";
    // The text ends with a character outside the Basic Multilingual Plane, so the round trip
    // covers four-byte UTF-8.
    EXPECT_EQ(utf8ToWstring(wstringToUtf8(text)), text);
    EXPECT_EQ(wstringToString(text), "\xE9\x80??");
    EXPECT_EQ(stringToWstring("\xE9\x80"), L"\u00e9\u20ac");
    EXPECT_EQ(wstringToMultiByte(text, 437), "");

    // An embedded zero ends the conversion even though the string's size counts past it.
    EXPECT_EQ(wstringToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(utf8ToWstring(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(stringToWstring(std::string("x\0y", 3)), L"x");
    for (const auto& empty : {wstringToUtf8(L""), wstringToString(L"")})
        EXPECT_EQ(empty, "");
    for (const auto& empty : {utf8ToWstring(""), stringToWstring("")})
        EXPECT_EQ(empty, L"");
}

} // namespace
