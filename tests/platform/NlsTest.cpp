/*
 * Checks number formatting, locale info, upper-casing, and OLE date and currency conversions. The
 * helper format builds a NUMBERFMTW with '.' and ',' separators and groups of three, and maps
 * failure to "<failed>". UserLocale installs a user locale for the scope of a test and resets it
 * when destroyed, so each test that needs a user locale creates its own. The system locale stays
 * the invariant one throughout.
 */
#include "Nls.h"
#include "OleAuto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the formatted text, or "<failed>" when GetNumberFormatW returns 0; out holds 256
// characters, enough for every case used here.
std::wstring format(const wchar_t* value, UINT digits, UINT leadingZero = 1, UINT negativeOrder = 1,
                    LCID locale = LOCALE_SYSTEM_DEFAULT) {
    // The separators are writable arrays because NUMBERFMTW takes non-const string pointers.
    wchar_t decimal[] = L".";
    wchar_t thousands[] = L",";
    // The fields are, in order: digits, leading zero, grouping of 3, decimal separator, thousands
    // separator and negative order.
    NUMBERFMTW fmt{digits, leadingZero, 3, decimal, thousands, negativeOrder};
    wchar_t out[256];
    if (GetNumberFormatW(locale, 0, value, &fmt, out, 256) == 0)
        return L"<failed>";
    return out;
}

struct UserLocale {
    explicit UserLocale(platform::LocaleNumbers numbers) { platform::setUserLocaleForTesting(&numbers); }
    // Passing nullptr returns the user locale to its default, so one test's locale does not leak
    // into the next.
    ~UserLocale() { platform::setUserLocaleForTesting(nullptr); }
};

TEST(NumberFormat, RoundsPadsGroupsAndSigns) {
    // Rounding is half away from zero on the decimal text: 999.995 to two digits carries into
    // 1,000.00, and -12.5 to zero digits gives 13. A value that rounds to zero loses its sign, as
    // -0.001 shows. Negative order 0 wraps the number in parentheses, and 3 puts the minus after
    // it.
    const struct {
        const wchar_t* value;
        UINT digits, leadingZero, negativeOrder;
        const wchar_t* expected;
    } cases[] = {
        {L"1234567.891", 2, 1, 1, L"1,234,567.89"},
        {L"999.995", 2, 1, 1, L"1,000.00"},
        {L".5", 1, 0, 1, L".5"},
        {L".5", 1, 1, 1, L"0.5"},
        {L"0.10000000000000000555", 9, 1, 1, L"0.100000000"},
        {L"-12.5", 0, 1, 0, L"(13)"},
        {L"-12.5", 1, 1, 3, L"12.5-"},
        {L"-0.001", 2, 1, 1, L"0.00"},
        {L"100", 0, 1, 1, L"100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.value, c.digits, c.leadingZero, c.negativeOrder), c.expected) << c.value;
}

TEST(NumberFormat, RefusesWhatIsNoPlainNumber) {
    // The input must be an optional minus, then digits, then at most one point followed by digits.
    // Exponents, separators, a trailing point, spaces and a doubled sign are all refused.
    for (const wchar_t* bad : {L"", L"1e5", L"1,000", L"12.", L"--1", L"1.2.3", L" 1"})
        EXPECT_EQ(format(bad, 2), L"<failed>") << bad;
    wchar_t small[3];
    // With a null format the locale's defaults apply, giving 1,234.00, whose eight characters do
    // not fit in 3, so the call returns 0.
    EXPECT_EQ(GetNumberFormatW(LOCALE_SYSTEM_DEFAULT, 0, L"1234", nullptr, small, 3), 0);
    // A zero-size buffer asks for the needed count, which includes the terminator.
    EXPECT_EQ(GetNumberFormatW(LOCALE_SYSTEM_DEFAULT, 0, L"1234", nullptr, nullptr, 0), 9);  // "1,234.00"
}

TEST(NumberFormat, UserLocaleGivesItsSeparators) {
    UserLocale german({L",", L".", L"\u20ac", true, 1});
    wchar_t out[32];
    ASSERT_GT(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, L"1234.5", nullptr, out, 32), 0);
    // The output shows the user locale's swapped separators and two decimals.
    EXPECT_STREQ(out, L"1.234,50");
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, out, 32), 0);
    EXPECT_STREQ(out, L"\u20ac");
    // The system locale stays invariant.
    ASSERT_GT(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, out, 32), 0);
    EXPECT_STREQ(out, L".");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x9999, out, 32), 0);
    // A one-character buffer cannot hold "." and its terminator, so the call returns 0.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, out, 1), 0);
}

TEST(LocaleUpperCase, MapsWithoutChangingLength) {
    wchar_t out[16];
    // With length -1 the input is read up to its terminator, and the returned count, 5, includes
    // it; é maps to É, one character each.
    ASSERT_EQ(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, L"abc\u00e9", -1, out, 16), 5);
    EXPECT_STREQ(out, L"ABC\u00c9");
    // An output buffer that is too small fails with 0 rather than truncating.
    EXPECT_EQ(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, L"abc", -1, out, 2), 0);
}

TEST(OleDates, RoundTripTextAndParts) {
    const COleDateTime date(2020, 2, 29, 13, 5, 9);
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    BSTR text = nullptr;
    ASSERT_EQ(VarBstrFromDate(date.m_dt, LOCALE_USER_DEFAULT, 0, &text), S_OK);
    // The text follows the user locale's month/day/year order and a 12-hour clock.
    EXPECT_STREQ(text, L"2/29/2020 1:05:09 PM");
    DATE back = 0;
    EXPECT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &back), S_OK);
    SysFreeString(text);
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(back, &st));
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(st.wMinute, 5);
    EXPECT_EQ(st.wSecond, 9);
    EXPECT_EQ(st.wDayOfWeek, 6);  // a Saturday
    // DATE counts days from 1899-12-30, with the time of day as the fraction: noon on 1900-01-01
    // is 2 days plus 0.5. Before that date the day part is negative, but the fraction still adds
    // the time: 1899-12-29 06:00 is -1 day and a quarter, -1.25.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
    EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 12, 0, 0).m_dt, 2.5);
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
    // An ISO-style date with a T separator is accepted too.
    ASSERT_EQ(VarDateFromStr(L"2021-03-04T10:20", LOCALE_USER_DEFAULT, 0, &back), S_OK);
    EXPECT_DOUBLE_EQ(back, COleDateTime(2021, 3, 4, 10, 20, 0).m_dt);
}

TEST(OleDates, RefusesTextsAndPartsOutOfRange) {
    DATE d = 42;
    // Text that is no date gives DISP_E_TYPEMISMATCH, while fields out of range, such as February
    // 30 or minute 70, give DISP_E_OVERFLOW.
    EXPECT_EQ(VarDateFromStr(L"abc", LOCALE_USER_DEFAULT, 0, &d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VarDateFromStr(L"", LOCALE_USER_DEFAULT, 0, &d), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VarDateFromStr(L"2/30/2021", LOCALE_USER_DEFAULT, 0, &d), DISP_E_OVERFLOW);
    EXPECT_EQ(VarDateFromStr(L"13:70", LOCALE_USER_DEFAULT, 0, &d), DISP_E_OVERFLOW);
    // None of the failed conversions wrote to d.
    EXPECT_EQ(d, 42);
    EXPECT_EQ(COleDateTime(2021, 13, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    SYSTEMTIME st{};
    // 1e9 days lies beyond the representable date range, so conversion fails in both directions.
    EXPECT_FALSE(VariantTimeToSystemTime(1e9, &st));
    BSTR text = nullptr;
    EXPECT_EQ(VarBstrFromDate(-1e9, LOCALE_USER_DEFAULT, 0, &text), DISP_E_OVERFLOW);
}

TEST(OleCurrency, ReadsTheLocalesAmounts) {
    UserLocale us({L".", L",", L"$", true, 1});
    // CY holds the amount times 10,000, so 12.34 is 123400. Rounding to four places goes to even:
    // 0.00015 gives 2 and -0.00005 gives 0. A currency symbol, grouping, parentheses and a
    // trailing minus are accepted. 1000000000000000 times 10,000 exceeds the int64 range.
    const struct {
        const wchar_t* text;
        HRESULT hr;
        std::int64_t count;
    } cases[] = {
        {L"12.34", S_OK, 123400},       {L"$1,234.5", S_OK, 12345000},   {L"-0.00005", S_OK, 0},
        {L"0.00015", S_OK, 2},          {L"(3)", S_OK, -30000},          {L"7-", S_OK, -70000},
        {L"abc", DISP_E_TYPEMISMATCH, 0}, {L"", DISP_E_TYPEMISMATCH, 0}, {L"1.2.3", DISP_E_TYPEMISMATCH, 0},
        {L"1000000000000000", DISP_E_OVERFLOW, 0},
    };
    for (const auto& c : cases) {
        CY cy{};
        EXPECT_EQ(VarCyFromStr(c.text, LOCALE_USER_DEFAULT, 0, &cy), c.hr) << c.text;
        // Only a successful conversion's value is compared; on failure the contents of cy are not
        // checked.
        if (c.hr == S_OK) {
            EXPECT_EQ(cy.int64, c.count) << c.text;
        }
    }
}

} // namespace
