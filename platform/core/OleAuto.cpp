/*
 * Converts OLE automation dates and currency through a Parts record of civil date and time. A date
 * is a double counting days from 30 December 1899. daysFromCivil and civilFromDays convert between
 * calendar dates and day counts from 1970, and toDate and toParts add the time of day as a
 * fraction whose sign follows the day. Text dates are read by a small Reader cursor and written as
 * month/day/year with a 12-hour time. Currency text loses the locale's symbol and thousands
 * separator and is scaled to whole ten-thousandths. These BSTRs are plain new[] wide strings with
 * no length prefix.
 */
#include "OleAuto.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>
#include <vector>

namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12; validParts checks that before calling here.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days from the civil date to 1970-01-01 (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Counting years from March puts February's leap day last, so the day-of-year formula needs no
    // leap test. 1970-01-01 gives 0, and 1899-12-30 gives -25569.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days. Subtracting 399 makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // The inverse of daysFromCivil: the count is shifted to start in March of year 0, then split
    // into era, year of era and March-based day of year.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The day count of OLE date 0, subtracted and added to move between the two counts.
const std::int64_t kEpoch = daysFromCivil(1899, 12, 30);
constexpr double kMinDate = -657434.0;  // 1 January 100
constexpr double kMaxDate = 2958465.99999;  // 31 December 9999, 23:59:59

struct Parts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

bool validParts(const Parts& p) {
    return p.year >= 100 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
           p.day <= daysInMonth(p.year, p.month) && p.hour >= 0 && p.hour <= 23 && p.minute >= 0 &&
           p.minute <= 59 && p.second >= 0 && p.second <= 59;
}

// The date of the parts; the fraction counts forward from midnight on days
// before the epoch too, so it is subtracted there.
double toDate(const Parts& p) {
    const double days = static_cast<double>(daysFromCivil(p.year, p.month, p.day) - kEpoch);
    const double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
    // For example, 6:00 on 1899-12-29 is -1.25, not -0.75, because both the day -1 and the
    // fraction 0.25 move away from zero.
    return days >= 0 ? days + time : days - time;
}

bool toParts(double date, Parts& p) {
    // The negated comparison also rejects NaN. One day of slack on each side leaves the final year
    // check to decide near the limits.
    if (!(date >= kMinDate - 1.0 && date <= kMaxDate + 1.0))
        return false;
    const double whole = std::trunc(date);
    // The fraction is taken unsigned because the time counts forward on both sides of the epoch;
    // for example, -1.25 gives day -1 at 6:00.
    double fraction = std::fabs(date - whole);
    std::int64_t seconds = std::llround(fraction * 86400.0);
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Rounding to seconds can reach 86400; 0.999999 rounds there, for example. That rolls into the
    // next day away from zero.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += date >= 0 ? 1 : -1;
    }
    civilFromDays(days + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p.year >= 100 && p.year <= 9999;
}

struct Reader {
    const wchar_t* p;
    void skipSpace() {
        while (*p && std::iswspace(static_cast<wint_t>(*p)))
            ++p;
    }
    // Reads at most maxDigits digits and fails when there is none; for example, "12345" read with
    // 4 leaves "5" for the next read.
    bool number(int& value, int maxDigits) {
        int digits = 0;
        value = 0;
        while (*p >= L'0' && *p <= L'9' && digits < maxDigits) {
            value = value * 10 + (*p - L'0');
            ++p;
            ++digits;
        }
        return digits > 0;
    }
    bool take(wchar_t c) {
        if (*p != c)
            return false;
        ++p;
        return true;
    }
};

bool readTime(Reader& r, Parts& parts) {
    int h = 0, m = 0, s = 0;
    if (!r.number(h, 2) || !r.take(L':') || !r.number(m, 2))
        return false;
    // Seconds are optional, but a second ':' must be followed by digits.
    if (r.take(L':') && !r.number(s, 2))
        return false;
    r.skipSpace();
    const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*r.p)));
    if ((c == L'A' || c == L'P') && std::towupper(static_cast<wint_t>(r.p[1])) == L'M') {
        // With AM or PM, an hour outside 1..12 becomes 99 so that validParts rejects it. 12 AM
        // maps to 0 and 12 PM to 12.
        if (h < 1 || h > 12)
            h = 99;
        else
            h = (h % 12) + (c == L'P' ? 12 : 0);
        r.p += 2;
    }
    parts.hour = h;
    parts.minute = m;
    parts.second = s;
    return true;
}

// Returns S_OK, DISP_E_TYPEMISMATCH (no date) or DISP_E_OVERFLOW (parts out of range).
HRESULT parseDate(const wchar_t* text, Parts& parts) {
    Reader r{text};
    r.skipSpace();
    const wchar_t* start = r.p;
    int a = 0, b = 0, c = 0;
    bool hasDate = false;
    // Accepts year-month-day with dashes or month/day/year with slashes; anything else rewinds,
    // and the text is tried as a time only.
    if (r.number(a, 4)) {
        if (r.take(L'-')) {
            hasDate = r.number(b, 2) && r.take(L'-') && r.number(c, 2);
            parts.year = a, parts.month = b, parts.day = c;
        } else if (r.take(L'/')) {
            hasDate = r.number(b, 2) && r.take(L'/') && r.number(c, 4);
            parts.month = a, parts.day = b, parts.year = c;
        }
        if (!hasDate)
            r.p = start;
    }
    if (hasDate) {
        // Either an ISO 'T' or spaces may separate the date from the time.
        if (*r.p == L'T')
            ++r.p;
        r.skipSpace();
    }
    if (*r.p && !readTime(r, parts))
        return DISP_E_TYPEMISMATCH;
    r.skipSpace();
    // Leftover text, or text with neither a date nor a time, is a mismatch. A time alone keeps the
    // default date 1899-12-30, so it converts to a bare fraction.
    if (*r.p || (!hasDate && r.p == start))
        return DISP_E_TYPEMISMATCH;
    // Well-formed text with a part out of range, such as month 13 or 25:00, gives DISP_E_OVERFLOW,
    // not a mismatch.
    return validParts(parts) ? S_OK : DISP_E_OVERFLOW;
}

std::wstring formatDate(const Parts& p, bool withDate, bool withTime) {
    wchar_t buffer[64];
    std::wstring out;
    if (withDate) {
        std::swprintf(buffer, 64, L"%d/%d/%d", p.month, p.day, p.year);
        out = buffer;
    }
    if (withTime) {
        // Hours 0 and 12 both show as 12; for example, 13:05:09 becomes "1:05:09 PM".
        const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::swprintf(buffer, 64, L"%d:%02d:%02d %ls", h12, p.minute, p.second, p.hour < 12 ? L"AM" : L"PM");
        if (!out.empty())
            out += L' ';
        out += buffer;
    }
    return out;
}

// Removes every occurrence of `what` from `text`.
void removeAll(std::wstring& text, const std::wstring& what) {
    if (what.empty())
        return;
    // The search resumes at the point of the erase, so text before it is not searched again.
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

} // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text)
        return nullptr;
    const std::size_t n = std::wcslen(text);
    // With nothrow new, a failed allocation comes back as null, which VarBstrFromDate turns into
    // E_OUTOFMEMORY. With no length prefix, SysStringLen counts up to the terminator.
    auto* block = new (std::nothrow) wchar_t[n + 1];
    if (block)
        std::wmemcpy(block, text, n + 1);
    return block;
}

// Pairs only with SysAllocString's new[]; deleting null does nothing.
void SysFreeString(BSTR text) { delete[] text; }

UINT SysStringLen(BSTR text) { return text ? static_cast<UINT>(std::wcslen(text)) : 0; }

HRESULT VarBstrFromDate(DATE date, LCID, ULONG, BSTR* out) {
    if (!out)
        return E_POINTER;
    Parts parts;
    if (!toParts(date, parts))
        return DISP_E_OVERFLOW;
    const bool withTime = parts.hour || parts.minute || parts.second;
    // The date is left out only for a nonzero time on day 0, and the time only at midnight. So 0.0
    // prints "12/30/1899" and 0.5 prints "12:00:00 PM".
    const bool withDate = std::trunc(date) != 0.0 || !withTime;
    *out = SysAllocString(formatDate(parts, withDate, withTime).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarDateFromStr(const OLECHAR* text, LCID, ULONG, DATE* out) {
    if (!text || !out)
        return E_INVALIDARG;
    Parts parts;
    const HRESULT hr = parseDate(text, parts);
    if (hr == S_OK)
        *out = toDate(parts);
    return hr;
}

HRESULT VarCyFromStr(const OLECHAR* text, LCID locale, ULONG, CY* out) {
    if (!text || !out)
        return E_INVALIDARG;
    wchar_t buffer[16] = {};
    std::wstring value(text);
    // The locale's currency sign and thousands separator are erased anywhere in the text before
    // the scan. Each query is limited to 16 characters.
    GetLocaleInfoW(locale, LOCALE_SCURRENCY, buffer, 16);
    removeAll(value, buffer);
    GetLocaleInfoW(locale, LOCALE_STHOUSAND, buffer, 16);
    removeAll(value, buffer);
    GetLocaleInfoW(locale, LOCALE_SDECIMAL, buffer, 16);
    const std::wstring decimal = buffer;
    // Sign: leading or trailing '-' or '+', or parentheses around the number.
    std::wstring digits;
    bool negative = false, seenDot = false, seenDigit = false, open = false, close = false;
    std::size_t i = 0;
    auto atDecimal = [&](std::size_t at) { return !decimal.empty() && value.compare(at, decimal.size(), decimal) == 0; };
    for (; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if (std::iswspace(static_cast<wint_t>(c)))
            continue;
        if (c >= L'0' && c <= L'9') {
            if (close)
                return DISP_E_TYPEMISMATCH;
            digits += c;
            seenDigit = true;
        } else if (atDecimal(i) && !seenDot) {
            digits += L'.';
            seenDot = true;
            // Skips the rest of a separator longer than one character. Only the first separator is
            // taken; a second one fails as an unexpected character.
            i += decimal.size() - 1;
        } else if ((c == L'-' || c == L'+') && !negative && (digits.empty() || i + 1 == value.size() ||
                                                               value.find_first_not_of(L' ', i + 1) == std::wstring::npos)) {
            // A sign counts only before the first digit or as the last character before trailing
            // spaces. Once a '-' has been taken, no further sign is accepted.
            negative = c == L'-';
        } else if (c == L'(' && digits.empty() && !open) {
            // '(' makes the value negative and must come before any digit. A matching ')' must
            // follow, and any digit after ')' fails.
            open = negative = true;
        } else if (c == L')' && open && !close) {
            close = true;
        } else {
            return DISP_E_TYPEMISMATCH;
        }
    }
    if (!seenDigit || open != close)
        return DISP_E_TYPEMISMATCH;
    // Scale to ten-thousandths in decimal, rounding half to even.
    const std::size_t dot = digits.find(L'.');
    std::wstring whole = digits.substr(0, dot);
    std::wstring fraction = dot == std::wstring::npos ? std::wstring{} : digits.substr(dot + 1);
    // Leading zeros are dropped so that they don't count toward the 15-digit limit on the integer
    // part.
    while (whole.size() > 1 && whole[0] == L'0')
        whole.erase(0, 1);
    if (whole.size() > 15)
        return DISP_E_OVERFLOW;
    const std::wstring kept = fraction.substr(0, std::min<std::size_t>(4, fraction.size()));
    std::wstring rest = fraction.size() > 4 ? fraction.substr(4) : std::wstring{};
    unsigned long long count = 0;  // at most 15 + 4 digits: below 2^64
    for (wchar_t c : whole)
        count = count * 10 + (c - L'0');
    for (std::size_t k = 0; k < 4; ++k)
        count = count * 10 + (k < kept.size() ? kept[k] - L'0' : 0);
    if (!rest.empty()) {
        // Only digits past the fourth decide the rounding. For example, 12.34565 has rest "5" and
        // count 123456, which is even and stays. 12.34575 gives 123457, which is odd and becomes
        // 123458.
        const bool above = rest[0] > L'5' || (rest[0] == L'5' && rest.find_first_not_of(L'0', 1) != std::wstring::npos);
        const bool half = rest[0] == L'5' && !above;
        if (above || (half && count % 2 != 0))
            ++count;
    }
    const unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one step further, so -922337203685477.5808 is still accepted.
    if (count > limit + (negative ? 1 : 0))
        return DISP_E_OVERFLOW;
    // Negating in unsigned arithmetic and then converting gives the two's-complement value,
    // including the minimum, without a signed overflow.
    out->int64 = negative ? static_cast<std::int64_t>(0 - count) : static_cast<std::int64_t>(count);
    return S_OK;
}

INT VariantTimeToSystemTime(double time, SYSTEMTIME* out) {
    Parts parts;
    // Half a second past kMaxDate is let through here, but toParts' year check still rejects
    // anything that rounds into year 10000.
    if (!out || !(time >= kMinDate && time <= kMaxDate + 0.5 / 86400.0) || !toParts(time, parts))
        return FALSE;
    out->wYear = static_cast<WORD>(parts.year);
    out->wMonth = static_cast<WORD>(parts.month);
    out->wDay = static_cast<WORD>(parts.day);
    out->wHour = static_cast<WORD>(parts.hour);
    out->wMinute = static_cast<WORD>(parts.minute);
    out->wSecond = static_cast<WORD>(parts.second);
    out->wMilliseconds = 0;
    const std::int64_t days = daysFromCivil(parts.year, parts.month, parts.day);
    // Before 1970, days % 7 is negative; adding 11 (Thursday's 4 plus 7) keeps the sum
    // non-negative. For example, day -1 gives 3, which is Wednesday.
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return TRUE;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* time, double* out) {
    if (!time || !out)
        return FALSE;
    // The WORD fields widen to int. Milliseconds and the day of the week are ignored, and
    // validParts rejects a zero month or day.
    const Parts parts{time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond};
    if (!validParts(parts))
        return FALSE;
    *out = toDate(parts);
    return TRUE;
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    const Parts parts{year, month, day, hour, minute, second};
    // Parts out of range mark the object invalid without computing a date.
    if (!validParts(parts)) {
        m_status = invalid;
        return;
    }
    m_dt = toDate(parts);
}
