#pragma once
// The automation conversions of dates and currency amounts: a date is a
// double counting days since 30 December 1899 (the fraction is the time of
// day; before that day the fraction still counts forward from midnight), a
// currency amount a 64-bit count of ten-thousandths.
//
// Texts are the same in every locale: a date "M/D/YYYY", a time
// "h:mm:ss AM" (12-hour), both "M/D/YYYY h:mm:ss AM"; a date at midnight
// shows only its date and a time on day 0 only its time. Reading accepts
// that form, "YYYY-MM-DD" with an optional "HH:MM[:SS]" (24-hour) after a
// space or 'T', and a time alone. Currency text is a decimal number in the
// locale's separators (see Nls.h), an optional currency sign, a leading or
// trailing sign or parentheses; it is rounded half to even to four places.

#include "Nls.h"
#include "WinTypes.h"

#include <cstdint>

using DATE = double;
using BSTR = wchar_t*;
using OLECHAR = wchar_t;

union CY {
    struct {
        unsigned long Lo;
        long Hi;
    } s;
    std::int64_t int64;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005u))
#define DISP_E_OVERFLOW (static_cast<HRESULT>(0x8002000Au))

BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// DISP_E_OVERFLOW for a date outside the years 100 to 9999.
HRESULT VarBstrFromDate(DATE date, LCID locale, ULONG flags, BSTR* out);
// DISP_E_TYPEMISMATCH for a text that is no date, DISP_E_OVERFLOW for one
// outside the years 100 to 9999 or with a part out of range.
HRESULT VarDateFromStr(const OLECHAR* text, LCID locale, ULONG flags, DATE* out);
// DISP_E_TYPEMISMATCH for a text that is no number, DISP_E_OVERFLOW for one
// outside the currency range.
HRESULT VarCyFromStr(const OLECHAR* text, LCID locale, ULONG flags, CY* out);
// FALSE for a date outside the years 100 to 9999. Times are rounded to the
// nearest second.
INT VariantTimeToSystemTime(double time, SYSTEMTIME* out);
INT SystemTimeToVariantTime(const SYSTEMTIME* time, double* out);

// The date-time value of the framework: a date with a status.
class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE date) : m_dt(date) {}
    // Invalid for parts out of range (year 100..9999, month 1..12, the
    // month's days, hour 0..23, minute and second 0..59).
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
