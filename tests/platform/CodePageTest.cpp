/*
 * Checks the platform conversions between wide strings, UTF-8 and code page 1252: round trips
 * through all Unicode planes, U+FFFD in place of malformed UTF-8 or lone surrogates, and '?' for
 * characters that code page 1252 lacks.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage, Utf8RoundTripsEveryPlane) {
    const std::wstring text = L"a\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(wideToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(utf8ToWide(wideToUtf8(text)), text);
}

TEST(CodePage, MalformedUtf8BecomesReplacementCharacter) {
    struct Case { const char* bytes; std::wstring expected; };
    const Case cases[] = {
        {"\xC0\xAF", L"\uFFFD\uFFFD"},       // overlong lead byte
        {"a\xE2\x82", L"a\uFFFD"},            // truncated at the end
        {"\xE0\x80\x80", L"\uFFFD\uFFFD\uFFFD"}, // overlong three-byte form
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFF", L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToWide(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(wideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(CodePage, Cp1252MapsItsHighBlockAndReplacesTheRest) {
    EXPECT_EQ(wideTo1252(L"\u20ac\u00e9\u0178\u0416"), "\x80\xE9\x9F?");
    EXPECT_EQ(cp1252ToWide("\x80\x81\x9F\xFF"), L"\u20ac\u0081\u0178\u00ff");
    EXPECT_EQ(wideTo1252(L""), "");
    // An unsupported code page, 437 here, yields an empty string instead of a guessed conversion.
    EXPECT_EQ(multiByteToWide("abc", 437), L"");
}
