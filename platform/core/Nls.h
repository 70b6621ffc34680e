#pragma once
// National-language number services: the locale's separators and number
// settings (GetLocaleInfoW), number formatting (GetNumberFormatW) and
// upper-casing by the locale (LCMapStringW).
//
// Two locales are known. The system locale (LOCALE_SYSTEM_DEFAULT, and any
// locale id other than the user's) is the invariant one: decimal ".",
// thousands ",", grouping 3, currency sign "¤", leading zero, negative
// numbers "-1.1". The user's locale (LOCALE_USER_DEFAULT) takes its decimal
// and thousands separators and its currency sign from the C library's
// locale named by LC_ALL, LC_NUMERIC/LC_MONETARY or LANG; the "C" and
// "POSIX" locales, and a name the C library does not know, give the
// invariant values. A test can put its own values in place of the user's.

#include "WinTypes.h"
#include "WinErrors.h"
#include "WinKernelConstants.h"

#include <string>

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004
#endif

using LCID = DWORD;
using LCTYPE = DWORD;

#define LCMAP_LOWERCASE 0x00000100u
#define LCMAP_UPPERCASE 0x00000200u

struct NUMBERFMTW {
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;  // 0 none, 3 groups of three, 32 three then twos
    LPWSTR lpDecimalSep;
    LPWSTR lpThousandSep;
    UINT NegativeOrder;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SGROUPING ("3;0"),
// LOCALE_IDIGITS, LOCALE_ILZERO, LOCALE_SCURRENCY, LOCALE_INEGNUMBER. The
// result counts the terminator; a size of 0 asks for the size; a buffer too
// small gives 0 with ERROR_INSUFFICIENT_BUFFER, an unknown type 0 with
// ERROR_INVALID_FLAGS.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

// value: an optional '-', digits and at most one '.' with digits around it
// (anything else gives 0 with ERROR_INVALID_PARAMETER). The fraction is
// rounded half up (on the decimal digits, not on a binary value) or padded
// with zeros to the number of digits; the integer part is grouped. Without
// a format, the locale's own settings are used. flags must be 0.
int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR number,
                     int size);

// LCMAP_UPPERCASE or LCMAP_LOWERCASE by Unicode's simple case mapping; the
// same number of characters comes out. A length of -1 takes the text up to
// its terminator, which is then written too.
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int length, LPWSTR dest, int size);

namespace platform {

struct LocaleNumbers {
    std::wstring decimal = L".";
    std::wstring thousands = L",";
    std::wstring currency = L"\u00a4";
    bool leadingZero = true;
    int negativeOrder = 1;
};

// Replaces the user's locale until reset (a null pointer goes back to the
// environment's).
void setUserLocaleForTesting(const LocaleNumbers* numbers);

} // namespace platform
