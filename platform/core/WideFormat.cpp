/*
 * Walks a wide format one character at a time, copying plain text and parsing each conversion into
 * a Conversion record before formatting its argument. Integers go through swprintf widened to long
 * long, floating-point values through swprintf as double or long double. Strings and characters
 * are padded here, so that narrow text can first be converted from code page 1252. The whole pass
 * runs under the C locale through CLocaleScope and reads arguments from a copy of the caller's
 * va_list.
 */
#include "WideFormat.h"

#include "CodePage.h"

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <locale.h>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Widths and precisions beyond this are taken for a damaged format rather
// than trusted with an allocation.
constexpr int kMaxField = 1 << 16;

// Length modifiers as read from the format: Wide is the w of %ws and %wc, and Pointer is a bare I.
enum class Length { None, Char, Short, Long, LongLong, Pointer, IntMax, Size, PtrDiff, LongDouble, Wide };

struct Conversion {
    std::wstring flags;
    // -1 means that no width or precision was given.
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    wchar_t type = 0;
};

// The C library formats numbers after LC_NUMERIC; the program's texts must
// not depend on the user's locale.
class CLocaleScope {
public:
    CLocaleScope() {
        // Made once and kept for the whole run. If newlocale fails, the scope changes nothing and
        // numbers follow the current locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        // uselocale switches only the calling thread and returns that thread's previous locale,
        // which the destructor puts back.
        m_previous = cLocale ? uselocale(cLocale) : locale_t{};
    }
    ~CLocaleScope() {
        if (m_previous)
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous{};
};

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads a run of digits; false when it exceeds kMaxField.
bool readNumber(const wchar_t*& p, int& value) {
    value = 0;
    while (isDigit(*p)) {
        // The check runs after each digit, so value never passes 10 * 65536 + 9 before the test
        // and cannot overflow: "70000" fails at its fifth digit.
        value = value * 10 + (*p - L'0');
        if (value > kMaxField)
            return false;
        ++p;
    }
    return true;
}

Length readLength(const wchar_t*& p) {
    switch (*p) {
    case L'h':
        ++p;
        if (*p == L'h') {
            ++p;
            return Length::Char;
        }
        return Length::Short;
    case L'l':
        ++p;
        if (*p == L'l') {
            ++p;
            return Length::LongLong;
        }
        return Length::Long;
    case L'L':
        ++p;
        return Length::LongDouble;
    case L'w':
        ++p;
        return Length::Wide;
    case L'j':
        ++p;
        return Length::IntMax;
    case L'z':
        ++p;
        return Length::Size;
    case L't':
        ++p;
        return Length::PtrDiff;
    case L'I':
        if (p[1] == L'6' && p[2] == L'4') {
            p += 3;
            return Length::LongLong;
        }
        if (p[1] == L'3' && p[2] == L'2') {
            p += 3;
            return Length::Long;
        }
        ++p;
        return Length::Pointer;
    default:
        return Length::None;
    }
}

// The zero check is needed because wcschr also finds the terminator. n is not in the list, so %n
// is malformed.
bool isConversionType(wchar_t c) { return c != 0 && std::wcschr(L"diouxXeEfFgGaAcCsSp", c) != nullptr; }

// Parses the conversion after its '%', taking '*' widths and precisions from
// the arguments. False for a malformed conversion.
bool parseConversion(const wchar_t*& p, va_list& args, Conversion& conv) {
    while (*p && std::wcschr(L"-+ #0", *p))
        conv.flags += *p++;
    if (*p == L'*') {
        ++p;
        conv.width = va_arg(args, int);
        if (conv.width < 0) {
            conv.flags += L'-';
            // A negative '*' width means left alignment with its magnitude. INT32_MIN cannot be
            // negated, so it is mapped just past kMaxField and refused below.
            conv.width = conv.width == INT32_MIN ? kMaxField + 1 : -conv.width;
        }
        if (conv.width > kMaxField)
            return false;
    } else if (isDigit(*p) && !readNumber(p, conv.width)) {
        return false;
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            ++p;
            conv.precision = va_arg(args, int);
            if (conv.precision < 0)
                conv.precision = -1;
            else if (conv.precision > kMaxField)
                return false;
        } else if (!readNumber(p, conv.precision)) {
            return false;
        }
    }
    conv.length = readLength(p);
    if (!isConversionType(*p))
        return false;
    conv.type = *p++;
    return true;
}

std::wstring numberFormat(const Conversion& conv, std::wstring_view lengthModifier) {
    // Rebuilds a swprintf format from the parsed parts, putting the given length modifier in place
    // of the caller's: flags "-", width 5, type d and "ll" give "%-5lld".
    std::wstring format = L"%" + conv.flags;
    if (conv.width >= 0)
        format += std::to_wstring(conv.width);
    if (conv.precision >= 0)
        format += L"." + std::to_wstring(conv.precision);
    format += lengthModifier;
    format += conv.type;
    return format;
}

template <typename T>
void appendPrintf(std::wstring& out, const std::wstring& format, std::size_t room, T value) {
    std::vector<wchar_t> buffer(room);
    // swprintf returns a negative count when the output does not fit in room characters, and then
    // nothing is appended.
    const int n = std::swprintf(buffer.data(), buffer.size(), format.c_str(), value);
    if (n > 0)
        out.append(buffer.data(), static_cast<std::size_t>(n));
}

std::size_t roomFor(const Conversion& conv, std::size_t digits) {
    // Adds width and precision to the largest digit count the type can need, plus 16 spare: width
    // 10, precision 0 and 24 digits give 50.
    return static_cast<std::size_t>(conv.width > 0 ? conv.width : 0) +
           static_cast<std::size_t>(conv.precision > 0 ? conv.precision : 0) + digits + 16;
}

long long signedArgument(Length length, va_list& args) {
    switch (length) {
    case Length::Char:
        return static_cast<signed char>(va_arg(args, int));
    case Length::Short:
        return static_cast<short>(va_arg(args, int));
    case Length::LongLong:
    case Length::LongDouble:
        return va_arg(args, long long);
    case Length::Pointer:
        return va_arg(args, std::intptr_t);
    case Length::IntMax:
        return va_arg(args, std::intmax_t);
    case Length::Size:
    case Length::PtrDiff:
        return va_arg(args, std::ptrdiff_t);
    // Long reads an int, since the formats take long as 32 bits; the value is then widened to suit
    // the ll format.
    default: // int, and the 32-bit long
        return va_arg(args, int);
    }
}

unsigned long long unsignedArgument(Length length, va_list& args) {
    switch (length) {
    case Length::Char:
        return static_cast<unsigned char>(va_arg(args, unsigned int));
    case Length::Short:
        return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Length::LongLong:
    case Length::LongDouble:
        return va_arg(args, unsigned long long);
    case Length::Pointer:
        return va_arg(args, std::uintptr_t);
    case Length::IntMax:
        return va_arg(args, std::uintmax_t);
    case Length::Size:
    case Length::PtrDiff:
        return va_arg(args, std::size_t);
    default:
        return va_arg(args, unsigned int);
    }
}

void appendPadded(std::wstring& out, const Conversion& conv, std::wstring_view text) {
    // For text the precision is a maximum length, applied before padding. Only spaces pad,
    // whatever the '0' flag says.
    if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision))
        text = text.substr(0, static_cast<std::size_t>(conv.precision));
    const std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    const bool left = conv.flags.find(L'-') != std::wstring::npos;
    if (!left)
        out.append(pad, L' ');
    out += text;
    if (left)
        out.append(pad, L' ');
}

// In a wide format an unadorned %s and %c are wide and %S and %C narrow;
// h always means narrow, l and w always wide.
bool isNarrowText(const Conversion& conv) {
    if (conv.length == Length::Short)
        return true;
    if (conv.length == Length::Long || conv.length == Length::Wide)
        return false;
    return conv.type == L'S' || conv.type == L'C';
}

// With a precision the argument need not be terminated: no more than that
// many characters are read.
template <typename Char>
std::basic_string_view<Char> limitedView(const Char* text, int precision) {
    std::size_t n = 0;
    const auto limit = precision >= 0 ? static_cast<std::size_t>(precision) : SIZE_MAX;
    // Stops at the precision even without a terminator, so a buffer of exactly that many
    // characters is never read past its end.
    while (n < limit && text[n] != 0)
        ++n;
    return std::basic_string_view<Char>(text, n);
}

void appendString(std::wstring& out, const Conversion& conv, va_list& args) {
    if (isNarrowText(conv)) {
        const char* text = va_arg(args, const char*);
        if (!text)
            appendPadded(out, conv, L"(null)");
        else
            appendPadded(out, conv, cp1252ToWide(limitedView(text, conv.precision)));
        return;
    }
    const wchar_t* text = va_arg(args, const wchar_t*);
    appendPadded(out, conv, text ? limitedView(text, conv.precision) : std::wstring_view(L"(null)"));
}

void appendChar(std::wstring& out, const Conversion& conv, va_list& args) {
    const int value = va_arg(args, int);
    Conversion noPrecision = conv;
    // A precision means nothing for a single character, so it is dropped before padding.
    noPrecision.precision = -1;
    if (isNarrowText(conv)) {
        const char c = static_cast<char>(value);
        appendPadded(out, noPrecision, cp1252ToWide(std::string_view(&c, 1)));
    } else {
        const wchar_t c = static_cast<wchar_t>(value);
        appendPadded(out, noPrecision, std::wstring_view(&c, 1));
    }
}

void appendConversion(std::wstring& out, Conversion conv, va_list& args) {
    switch (conv.type) {
    case L'd':
    case L'i':
        appendPrintf(out, numberFormat(conv, L"ll"), roomFor(conv, 24), signedArgument(conv.length, args));
        break;
    case L'o':
    case L'u':
    case L'x':
    case L'X':
        appendPrintf(out, numberFormat(conv, L"ll"), roomFor(conv, 24), unsignedArgument(conv.length, args));
        break;
    case L'p': {
        conv.type = L'X';
        // %p becomes %X zero-padded to two digits per pointer byte, which is 16 on a 64-bit build.
        // The value passes through uintptr_t so that it fits the ll format.
        conv.precision = static_cast<int>(2 * sizeof(void*));
        const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        appendPrintf(out, numberFormat(conv, L"ll"), roomFor(conv, 24), static_cast<unsigned long long>(value));
        break;
    }
    case L'c':
    case L'C':
        appendChar(out, conv, args);
        break;
    case L's':
    case L'S':
        appendString(out, conv, args);
        break;
    default: // the floating-point conversions
        // Long double needs the L modifier and more room, because its largest values run to
        // thousands of digits under %f.
        if (conv.length == Length::LongDouble)
            appendPrintf(out, numberFormat(conv, L"L"), roomFor(conv, 5000), va_arg(args, long double));
        else
            appendPrintf(out, numberFormat(conv, L""), roomFor(conv, 400), va_arg(args, double));
        break;
    }
}

} // namespace

std::wstring vformatWide(const wchar_t* format, va_list args) {
    std::wstring out;
    if (!format)
        return out;
    const CLocaleScope cLocale;
    va_list ap;
    // Arguments are read from a copy, so the caller's va_list stays with its owner for va_end.
    va_copy(ap, args);
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        const wchar_t* start = p++;
        // %% gives one '%' and reads no argument.
        if (*p == L'%') {
            out += L'%';
            ++p;
            continue;
        }
        Conversion conv;
        if (!parseConversion(p, ap, conv)) {
            // From the '%' on, the rest of the format is copied unformatted and the loop ends. A
            // format that ends in a lone '%' yields that '%', because the terminator is no
            // conversion type.
            out += start;
            break;
        }
        appendConversion(out, conv, ap);
    }
    va_end(ap);
    return out;
}

std::wstring formatWide(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out = vformatWide(format, args);
    va_end(args);
    return out;
}

} // namespace platform
