/*
 * Answers locale queries and formats numbers from one LocaleNumbers record. localeNumbers gives
 * the invariant values for any locale except the user's, then a test override if one is set.
 * Otherwise it reads the separators again from the C library's locale, named in the environment,
 * on every call. GetLocaleInfoW copies single fields of that record. GetNumberFormatW parses
 * decimal text, rounds it digit by digit, strips leading zeros, groups the integer part and
 * applies the sign order. LCMapStringW maps case through CString, and copyOut applies the shared
 * size rules.
 */
#include "Nls.h"

#include "CString.h"
#include "LastError.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace platform {
namespace {

std::optional<LocaleNumbers>& testLocale() {
    static std::optional<LocaleNumbers> numbers;
    return numbers;
}

std::wstring widen(const char* text) {
    std::wstring out;
    if (!text)
        return out;
    std::mbstate_t state{};
    const char* p = text;
    wchar_t ch = 0;
    for (;;) {
        // Stops at the terminator or at the first invalid or incomplete sequence and keeps what
        // was decoded before it. Decoding follows the thread's LC_CTYPE, which the callers switch
        // to the named locale first.
        const std::size_t n = std::mbrtowc(&ch, p, MB_LEN_MAX, &state);
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
            break;
        out += ch;
        p += n;
    }
    return out;
}

const char* environmentLocale(const char* category) {
    // LC_ALL wins over the category variable, which wins over LANG; unset or empty values are
    // skipped.
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

bool isPlainLocale(const char* name) {
    return !name || std::string_view(name) == "C" || std::string_view(name) == "POSIX" ||
           std::string_view(name).starts_with("C.");
}

// The separators of the C library's locale of that name; empty ones keep
// the invariant values.
LocaleNumbers readEnvironment() {
    LocaleNumbers numbers;
    const char* numeric = environmentLocale("LC_NUMERIC");
    const char* monetary = environmentLocale("LC_MONETARY");
    if (!isPlainLocale(numeric)) {
        // LC_CTYPE is included so that widen decodes the separator in the locale's own encoding.
        // uselocale applies only around the reads and is undone before the locale is freed.
        if (locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, numeric, nullptr)) {
            locale_t old = uselocale(loc);
            const std::wstring decimal = widen(nl_langinfo_l(RADIXCHAR, loc));
            const std::wstring thousands = widen(nl_langinfo_l(THOUSEP, loc));
            uselocale(old);
            freelocale(loc);
            if (!decimal.empty())
                numbers.decimal = decimal;
            // A thousands separator equal to the decimal one is ignored, and the invariant comma
            // stays.
            if (!thousands.empty() && thousands != numbers.decimal)
                numbers.thousands = thousands;
        }
    }
    if (!isPlainLocale(monetary)) {
        if (locale_t loc = newlocale(LC_MONETARY_MASK | LC_CTYPE_MASK, monetary, nullptr)) {
            locale_t old = uselocale(loc);
            std::wstring symbol = widen(nl_langinfo_l(CRNCYSTR, loc));
            uselocale(old);
            freelocale(loc);
            // The C library marks the symbol's place with a leading sign.
            if (!symbol.empty() && (symbol[0] == L'-' || symbol[0] == L'+' || symbol[0] == L'.'))
                symbol.erase(0, 1);
            if (!symbol.empty())
                numbers.currency = symbol;
        }
    }
    return numbers;
}

LocaleNumbers localeNumbers(LCID locale) {
    // Every locale id except the user's gets the invariant defaults, whatever the environment
    // says.
    if (locale != LOCALE_USER_DEFAULT)
        return LocaleNumbers{};
    if (testLocale())
        return *testLocale();
    return readEnvironment();
}

int copyOut(const std::wstring& text, LPWSTR out, int size) {
    const int needed = static_cast<int>(text.size()) + 1;
    // Size 0 asks for the length with its terminator and writes nothing; for example, "1.5" needs
    // 4.
    if (size == 0)
        return needed;
    if (!out || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(out, text.c_str(), text.size() + 1);
    return needed;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Splits "-123.45" into sign, integer digits and fraction digits.
bool parseValue(std::wstring_view value, bool& negative, std::wstring& whole, std::wstring& fraction) {
    negative = !value.empty() && value[0] == L'-';
    if (negative)
        value.remove_prefix(1);
    const std::size_t dot = value.find(L'.');
    std::wstring_view left = value.substr(0, dot);
    std::wstring_view right = dot == std::wstring_view::npos ? std::wstring_view{} : value.substr(dot + 1);
    // Text with no digits, such as "", "-" or ".", is rejected. A second '-' or '.', or a '+',
    // fails the digit checks below.
    if (left.empty() && right.empty())
        return false;
    // A trailing dot as in "12." is rejected, while ".5" is accepted with an empty integer part.
    if (dot != std::wstring_view::npos && right.empty())
        return false;
    for (wchar_t c : left)
        if (!isDigit(c))
            return false;
    for (wchar_t c : right)
        if (!isDigit(c))
            return false;
    whole.assign(left);
    fraction.assign(right);
    return true;
}

// Rounds the decimal digits half up to `digits` places, or pads them.
void roundDigits(std::wstring& whole, std::wstring& fraction, std::size_t digits) {
    if (fraction.size() <= digits) {
        fraction.append(digits - fraction.size(), L'0');
        return;
    }
    // Only the first dropped digit decides. For example, 1.2349 at 2 places looks at the 4 and
    // gives 1.23.
    const bool up = fraction[digits] >= L'5';
    fraction.resize(digits);
    if (!up)
        return;
    // The carry runs through the integer and fraction digits as one string. For example, 9.995 at
    // 2 places becomes "999" plus one, which is "1000", split into whole "10" and fraction "00".
    std::wstring all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
        if (all[static_cast<std::size_t>(i)] == L'9') {
            all[static_cast<std::size_t>(i)] = L'0';
        } else {
            ++all[static_cast<std::size_t>(i)];
            break;
        }
    }
    if (i < 0)
        all.insert(all.begin(), L'1');
    whole = all.substr(0, all.size() - digits);
    fraction = all.substr(all.size() - digits);
}

std::wstring group(const std::wstring& whole, UINT grouping, const std::wstring& separator) {
    if (grouping == 0 || whole.size() <= 3)
        return whole;
    // The first group is always three digits; 32 makes later groups two wide, and any other value
    // sets their width. For example, 1234567 with grouping 32 becomes 12,34,567.
    const std::size_t rest = grouping == 32 ? 2 : grouping;
    std::wstring out;
    std::size_t count = 0;
    std::size_t size = 3;
    for (std::size_t i = whole.size(); i-- > 0;) {
        if (count == size) {
            out.insert(0, separator);
            count = 0;
            size = rest;
        }
        out.insert(out.begin(), whole[i]);
        ++count;
    }
    return out;
}

std::wstring negate(const std::wstring& text, UINT order) {
    // The orders follow NUMBERFMTW's NegativeOrder. Order 1 and any unknown order give a plain
    // leading '-'.
    switch (order) {
    case 0: return L"(" + text + L")";
    case 2: return L"- " + text;
    case 3: return text + L"-";
    case 4: return text + L" -";
    default: return L"-" + text;
    }
}

} // namespace

void setUserLocaleForTesting(const LocaleNumbers* numbers) {
    if (numbers)
        testLocale() = *numbers;
    else
        testLocale().reset();
}

} // namespace platform

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
    const platform::LocaleNumbers numbers = platform::localeNumbers(locale);
    std::wstring value;
    switch (type) {
    case LOCALE_SDECIMAL: value = numbers.decimal; break;
    case LOCALE_STHOUSAND: value = numbers.thousands; break;
    // The grouping and the digit count are fixed values, not read from the environment.
    case LOCALE_SGROUPING: value = L"3;0"; break;
    case LOCALE_IDIGITS: value = L"2"; break;
    case LOCALE_ILZERO: value = numbers.leadingZero ? L"1" : L"0"; break;
    case LOCALE_SCURRENCY: value = numbers.currency; break;
    case LOCALE_INEGNUMBER: value = std::to_wstring(numbers.negativeOrder); break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
    }
    return platform::copyOut(value, data, size);
}

int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR number,
                     int size) {
    if (!value || flags != 0 || size < 0) {
        // A nonzero flag is reported as ERROR_INVALID_FLAGS even when the value is null too.
        SetLastError(flags != 0 ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool negative = false;
    std::wstring whole, fraction;
    if (!platform::parseValue(value, negative, whole, fraction)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const platform::LocaleNumbers numbers = platform::localeNumbers(locale);
    const UINT digits = format ? format->NumDigits : 2;
    // More than 99 fraction digits are refused before any padding is done.
    if (digits > 99) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool leadingZero = format ? format->LeadingZero != 0 : numbers.leadingZero;
    const UINT grouping = format ? format->Grouping : 3;
    const std::wstring decimal = format && format->lpDecimalSep ? format->lpDecimalSep : numbers.decimal;
    const std::wstring thousands = format && format->lpThousandSep ? format->lpThousandSep : numbers.thousands;
    const UINT order = format ? format->NegativeOrder : static_cast<UINT>(numbers.negativeOrder);

    platform::roundDigits(whole, fraction, digits);
    // Leading zeros are stripped after rounding, so a carry is kept. For example, 0.5 at 0 digits
    // rounds whole "0" up to "1".
    std::size_t firstNonZero = whole.find_first_not_of(L'0');
    whole = firstNonZero == std::wstring::npos ? std::wstring{} : whole.substr(firstNonZero);
    // With no integer digits left, "0" is written only when a leading zero is wanted or no
    // fraction follows. So 0.25 without a leading zero gives ".25".
    if (whole.empty() && (leadingZero || digits == 0))
        whole = L"0";
    std::wstring text = platform::group(whole, grouping, thousands);
    if (digits > 0)
        text += decimal + fraction;
    // A value that rounds to zero loses its sign, so -0.001 at 2 digits prints "0.00" and never
    // "-0.00".
    const bool zero = whole.find_first_not_of(L'0') == std::wstring::npos &&
                      fraction.find_first_not_of(L'0') == std::wstring::npos;
    if (negative && !zero)
        text = platform::negate(text, order);
    return platform::copyOut(text, number, size);
}

int LCMapStringW(LCID, DWORD flags, LPCWSTR source, int length, LPWSTR dest, int size) {
    // Exactly one of the two case flags must be given; a length of 0, or one below -1, is
    // rejected.
    if (!source || (flags != LCMAP_UPPERCASE && flags != LCMAP_LOWERCASE) || length < -1 || length == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool terminated = length == -1;
    CString text(source, terminated ? static_cast<int>(std::wcslen(source)) : length);
    if (flags == LCMAP_UPPERCASE)
        text.MakeUpper();
    else
        text.MakeLower();
    // A counted source gets no terminator and none is counted, while the terminated form counts
    // and writes one.
    const int needed = text.GetLength() + (terminated ? 1 : 0);
    if (size == 0)
        return needed;
    if (!dest || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(dest, text.GetString(), static_cast<std::size_t>(needed));
    return needed;
}
