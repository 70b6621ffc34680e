/*
 * Checks the platform::formatWide printf-style formatter and a CString class that follows Windows
 * rules. Each test builds values and compares them with literal expectations, so the expected
 * strings act as the specification. Format conversions follow the Windows wide-character rules,
 * out-of-range indexes and counts are clamped instead of rejected, and narrow input is read as
 * code page 1252. The string-table test registers strings into shared state before it loads them
 * by id. One test changes the global LC_NUMERIC locale and sets it back before its check.
 */
#include "CString.h"
#include "Resources.h"
#include "WideFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cwchar>

namespace {

// Keeps each wide character below 128 as the same char and turns any other into '?', so a failed
// comparison prints readably; L"Abcd" stays "Abcd".
std::string narrow(const CString& s) {
    std::string out;
    for (wchar_t c : s.GetStdString())
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Every formatWide call runs while the cases array is initialized, and the loop afterwards only
// compares the results in order.
TEST(WideFormat, FollowsTheWindowsLibraryRules) {
    struct Case {
        std::wstring expected;
        std::wstring actual;
    };
    // In the cases below, %u of -1 gives 4294967295 because the int's 32 bits are read as
    // unsigned, %I64 and %ll both take 64-bit arguments, %Iu and %zu take size_t, and null string
    // arguments print as "(null)".
    const Case cases[] = {
        // %s is wide and %S narrow (code page 1252) in a wide format.
        {L"[wide] [n\u00e9]", platform::formatWide(L"[%s] [%S]", L"wide", "n\xE9")},
        {L"[nar] [wid]", platform::formatWide(L"[%hs] [%ls]", "nar", L"wid")},
        {L"A-B", platform::formatWide(L"%c-%C", L'A', 'B')},
        // long is 32 bits: %ld reads an int, %lx prints 32-bit two's complement.
        {L"Col:3 Row:-7", platform::formatWide(L"Col:%d Row:%ld", 3, std::int32_t{-7})},
        {L"ffffffff", platform::formatWide(L"%lx", std::int32_t{-1})},
        {L"4294967295", platform::formatWide(L"%u", -1)},
        {L"-9000000000 9000000000", platform::formatWide(L"%I64d %lld", -9000000000LL, 9000000000LL)},
        {L"18446744073709551615", platform::formatWide(L"%I64u", ~0ULL)},
        {L"7 8", platform::formatWide(L"%zu %Iu", std::size_t{7}, std::size_t{8})},
        // Widths, precisions and flags.
        {L"[   42] [42   ] [00042] [+42] [ 42]", platform::formatWide(L"[%5d] [%-5d] [%05d] [%+d] [% d]", 42, 42, 42, 42, 42)},
        {L"[  ab] [ab  ] [abc]", platform::formatWide(L"[%4.2s] [%-*s] [%.*s]", L"abcdef", 4, L"ab", 3, L"abcdef")},
        {L"[3.14] [   2.50] [1.000000e+03] [0.1] [1e+06] [0X1F]",
         platform::formatWide(L"[%.2f] [%7.2f] [%e] [%g] [%g] [%#X]", 3.14159, 2.5, 1000.0, 0.1, 1e6, 31)},
        {L"100%", platform::formatWide(L"%d%%", 100)},
        {L"(null)|(null)", platform::formatWide(L"%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr))},
        // A malformed conversion stops the formatting and is copied as it is.
        {L"ok 1 %y %d", platform::formatWide(L"ok %d %y %d", 1, 2)},
        {L"end %", platform::formatWide(L"end %")},
        {L"x %n", platform::formatWide(L"x %n", nullptr)},
        {L"w %99999999d", platform::formatWide(L"w %99999999d", 1)},
        {L"", platform::formatWide(nullptr)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// Neither array ends in a zero, so only the precisions 3 and 2 keep the formatter from reading
// past them.
TEST(WideFormat, PrecisionBoundsUnterminatedStrings) {
    const char narrowText[3] = {'a', 'b', 'c'};
    const wchar_t wideText[2] = {L'x', L'y'};
    EXPECT_EQ(platform::formatWide(L"%.3S|%.2s", narrowText, wideText), L"abc|xy");
}

TEST(WideFormat, PointersAreFullWidthUpperCaseHex) {
    EXPECT_EQ(platform::formatWide(L"%p", reinterpret_cast<void*>(0xBEEF)), L"000000000000BEEF");
}

TEST(WideFormat, NumbersIgnoreTheGlobalLocale) {
    // Passing nullptr only queries the locale; the name is copied into a std::string because a
    // later setlocale call may overwrite the buffer it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // scripts/test generates the locale.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is missing";
    // In de_DE the decimal separator is a comma, so a formatter that followed the global locale
    // would give "1,5".
    const std::wstring text = platform::formatWide(L"%.1f", 1.5);
    // The locale is set back before the check, so later tests run in the old locale whatever the
    // result.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, L"1.5");
}

TEST(CString, FormatAndAppendFormat) {
    CString s;
    s.Format(L"%d-%s", 5, L"x");
    EXPECT_EQ(s, L"5-x");
    // AppendFormat keeps the existing text and adds to its end; %03d pads 7 to "007".
    s.AppendFormat(L"/%03d", 7);
    EXPECT_EQ(s, L"5-x/007");
}

TEST(CString, BufferRoundTrip) {
    CString s(L"abc");
    // GetBuffer(10) is expected to give a writable buffer of at least 10 characters that already
    // holds the current text and its terminator.
    wchar_t* buffer = s.GetBuffer(10);
    EXPECT_EQ(std::wcscmp(buffer, L"abc"), 0);
    std::wcscpy(buffer, L"hello");
    // With no length given, ReleaseBuffer measures up to the first zero, which gives 5 for
    // "hello".
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, L"hello");

    // A requested length of 0 still exposes the existing text, so index 2 can be written.
    buffer = s.GetBuffer(0);
    buffer[2] = 0;
    s.ReleaseBuffer(); // up to the first zero
    EXPECT_EQ(s, L"he");

    // GetBufferSetLength(4) sets the length first, so indexes 2 and 3 can be written while "he"
    // stays at the front.
    buffer = s.GetBufferSetLength(4);
    buffer[2] = L'y';
    buffer[3] = L'!';
    // An explicit length of 3 drops the '!' at index 3.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"hey");
    s.ReleaseBuffer(99); // a length past the end keeps the text
    EXPECT_EQ(s, L"hey");
}

TEST(CString, FindAndExtractAtTheEdges) {
    const CString s(L"a.b.c");
    // For "a.b.c" of length 5, out-of-range starts give -1 instead of failing, while an empty
    // search string still matches at 5, the end, but not at 6.
    EXPECT_EQ(s.Find(L'.'), 1);
    EXPECT_EQ(s.Find(L'.', 2), 3);
    EXPECT_EQ(s.Find(L'.', 5), -1);
    EXPECT_EQ(s.Find(L'.', -1), -1);
    EXPECT_EQ(s.Find(L"b.c"), 2);
    EXPECT_EQ(s.Find(L""), 0);
    EXPECT_EQ(s.Find(L"", 5), 5);
    EXPECT_EQ(s.Find(L"", 6), -1);
    EXPECT_EQ(s.Find(static_cast<const wchar_t*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind(L'.'), 3);
    EXPECT_EQ(s.ReverseFind(L'x'), -1);
    EXPECT_EQ(s.FindOneOf(L"cb"), 2);
    EXPECT_EQ(s.FindOneOf(L""), -1);

    struct Case { int first, count; const wchar_t* expected; };
    // A negative start becomes 0 without shortening the count, so {-2, 3} yields "a.b"; a start at
    // or past the length 5 and a negative count both give an empty string.
    const Case mids[] = {{0, 5, L"a.b.c"}, {1, 3, L".b."}, {-2, 3, L"a.b"}, {3, 10, L".c"},
                         {5, 1, L""},      {9, 1, L""},     {2, -1, L""}};
    for (const auto& c : mids)
        EXPECT_EQ(s.Mid(c.first, c.count), c.expected) << c.first << ',' << c.count;
    EXPECT_EQ(s.Mid(2), L"b.c");
    EXPECT_EQ(s.Mid(-1), L"a.b.c");
    EXPECT_EQ(s.Left(2), L"a.");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(99), L"a.b.c");
    EXPECT_EQ(s.Right(3), L"b.c");
    EXPECT_EQ(s.Right(99), L"a.b.c");
    // SpanIncluding keeps the leading run of characters in the set and SpanExcluding the run
    // before the first character in the set; both stop at index 2 here.
    EXPECT_EQ(s.SpanIncluding(L"a."), L"a.");
    EXPECT_EQ(s.SpanExcluding(L"bc"), L"a.");
    EXPECT_EQ(s.GetAt(4), L'c');
    // GetAt at the length and operator[] at -1 both return 0 instead of failing.
    EXPECT_EQ(s.GetAt(5), 0);
    EXPECT_EQ(s[-1], 0);
}

TEST(CString, EditingOperations) {
    CString s(L"  x-y-z \t");
    // With no argument, Trim removes spaces and tabs from both ends.
    s.Trim();
    EXPECT_EQ(s, L"x-y-z");
    EXPECT_EQ(s.Replace(L'-', L'+'), 2);
    EXPECT_EQ(s, L"x+y+z");
    EXPECT_EQ(s.Replace(L"+", L"<>"), 2);
    EXPECT_EQ(s, L"x<>y<>z");
    // An empty search string replaces nothing and returns 0, and the text is left as it was.
    EXPECT_EQ(s.Replace(L"", L"q"), 0);
    EXPECT_EQ(s.Replace(L"<>", L""), 2);
    EXPECT_EQ(s, L"xyz");
    // Insert returns the new length, 3 + 2 = 5; an index of 99, past the end, appends.
    EXPECT_EQ(s.Insert(1, L"12"), 5);
    EXPECT_EQ(s.Insert(99, L'!'), 6);
    EXPECT_EQ(s, L"x12yz!");
    // Delete returns the new length: "x12yz!" becomes "xyz!" (4); a count of 99 stops at the end
    // (3); and a start of -5 is clamped to 0, where the default count removes one character (2).
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s.Delete(-5), 2);
    EXPECT_EQ(s, L"yz");
    EXPECT_EQ(s.Remove(L'z'), 1);
    EXPECT_EQ(s, L"y");

    CString t(L"xxAbCxx");
    // Trim(L'x') removes only that character from both ends, and TrimLeft strips any leading
    // member of the set until 'b' stops it.
    t.Trim(L'x');
    EXPECT_EQ(t, L"AbC");
    t.TrimLeft(L"AC");
    EXPECT_EQ(t, L"bC");
    t.MakeUpper();
    EXPECT_EQ(t, L"BC");
    t.MakeReverse();
    EXPECT_EQ(t, L"CB");
    // The accented capital checks that case mapping reaches beyond ASCII.
    CString u(L"\u00c9COLE");
    EXPECT_EQ(u.MakeLower(), L"\u00e9cole");
    EXPECT_EQ(CString(L"\u00e9cole").CompareNoCase(L"\u00c9COLE"), 0);
    EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_TRUE(CString(L"a") != L"b");
}

TEST(CString, TokenizeSkipsRepeatedDelimitersAndEnds) {
    const CString s(L",,a,,bc;d,");
    std::vector<std::wstring> tokens;
    // pos carries the scan position between calls and becomes -1 when no token is left; the loop
    // tests pos before it keeps a token, because the last call returns an empty string.
    int pos = 0;
    for (CString token = s.Tokenize(L",;", pos); pos != -1; token = s.Tokenize(L",;", pos))
        tokens.push_back(token.GetStdString());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"bc", L"d"}));

    // With an empty delimiter set, everything from pos 1 is one token and pos moves to the length
    // 10; the next call finds nothing and sets pos to -1.
    pos = 1;
    EXPECT_EQ(s.Tokenize(L"", pos), L",a,,bc;d,");
    EXPECT_EQ(pos, s.GetLength());
    EXPECT_EQ(s.Tokenize(L"", pos), L"");
    EXPECT_EQ(pos, -1);
    // A negative start ends the scan at once with an empty token.
    pos = -3;
    EXPECT_EQ(s.Tokenize(L",", pos), L"");
    EXPECT_EQ(pos, -1);
}

TEST(CString, ConstructionAndConcatenation) {
    EXPECT_EQ(CString("caf\xE9"), L"caf\u00e9"); // narrow text is code page 1252
    EXPECT_EQ(CString(L'-', 3), L"---");
    EXPECT_EQ(CString(L"abcdef", 3), L"abc");
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    // Concatenation accepts wide strings and a wide character, and += accepts a narrow string.
    CString s = CString(L"a") + L"b" + L'c';
    s += "d";
    EXPECT_EQ(L"<" + s + L">", L"<abcd>");
    EXPECT_EQ(std::wcslen(static_cast<const wchar_t*>(s)), 4u);
    s.SetAt(0, L'A');
    // SetAt at 10, past the length 4, leaves the text unchanged, which narrow shows.
    s.SetAt(10, L'Z');
    EXPECT_EQ(narrow(s), "Abcd");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, StringTable) {
    // The array has static storage, so it outlives this test wherever the registered entries are
    // kept.
    static const platform::ResourceString strings[] = {{61001, L"loaded"}, {61002, L"n=%d"}};
    platform::registerResourceStrings(strings);
    CString s(L"kept");
    // Loading an unregistered id returns false and keeps the old text.
    EXPECT_FALSE(s.LoadString(61999));
    EXPECT_EQ(s, L"kept");
    EXPECT_TRUE(s.LoadString(61001));
    EXPECT_EQ(s, L"loaded");
    // MAKEINTRESOURCEW turns the id into a pointer-typed value that the constructor loads as a
    // resource id instead of copying as text.
    EXPECT_EQ(CString(MAKEINTRESOURCEW(61001)), L"loaded");
    // With an unsigned id, Format uses the registered string "n=%d" as its format.
    s.Format(61002u, 4);
    EXPECT_EQ(s, L"n=4");
}

} // namespace
