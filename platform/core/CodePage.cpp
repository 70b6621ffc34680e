/*
 * Converts between wide strings and either code page 1252 or UTF-8, one character at a time. Wide
 * text goes to 1252 through to1252, and 1252 comes back through the table for 0x80..0x9F, with
 * every other byte keeping its value. UTF-8 is written by appendUtf8 and read by decodeUtf8. Each
 * wide character is taken as one code point, since wchar_t holds 32 bits.
 */
#include "CodePage.h"

#include <array>

namespace platform {
namespace {

// Code page 1252 differs from Latin-1 only in 0x80..0x9F. The five bytes
// that the code page leaves undefined map to the C1 control of the same
// value, as Windows does.
constexpr std::array<char32_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Characters below 0x80 and in 0xA0..0xFF keep their value; any other character is searched for in
// the table, and a match at index i becomes byte 0x80 + i.
char to1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh1252.size(); ++i)
        if (kHigh1252[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

bool isScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void appendUtf8(std::string& out, char32_t c) {
    // Surrogates and values above 0x10FFFF are written as U+FFFD.
    if (!isScalarValue(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i. A malformed sequence
// yields one U+FFFD for its maximal valid prefix, as Windows does: the
// second byte's allowed range excludes overlong forms, surrogates and values
// beyond U+10FFFF.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; c = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2; c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3; c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes 0x80..0xBF, the overlong leads 0xC0 and 0xC1, and 0xF5 and above each
        // give one replacement for one byte.
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // A sequence cut off by the end of the text gives one replacement.
        if (i >= text.size())
            return kReplacement;
        const auto b = static_cast<unsigned char>(text[i]);
        // The failing byte is not consumed, so it is decoded again as the next lead: E2 82 41
        // gives U+FFFD and then 'A'.
        if (b < low || b > high)
            return kReplacement;
        // Only the first continuation byte has the narrowed range; the later ones take the full
        // 0x80..0xBF.
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

bool isCodePage1252(UINT codePage) {
    return codePage == kCodePage1252 || codePage == CP_ACP || codePage == CP_THREAD_ACP;
}

} // namespace

std::string wideToMultiByte(std::wstring_view text, UINT codePage) {
    std::string out;
    if (codePage == CP_UTF8) {
        out.reserve(text.size());
        for (wchar_t w : text)
            appendUtf8(out, static_cast<char32_t>(w));
    } else if (isCodePage1252(codePage)) {
        out.reserve(text.size());
        for (wchar_t w : text)
            out += to1252(static_cast<char32_t>(w));
    }
    return out;
}

std::wstring multiByteToWide(std::string_view text, UINT codePage) {
    std::wstring out;
    if (codePage == CP_UTF8) {
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size();)
            out += static_cast<wchar_t>(decodeUtf8(text, i));
    } else if (isCodePage1252(codePage)) {
        out.reserve(text.size());
        for (char ch : text) {
            const auto b = static_cast<unsigned char>(ch);
            out += static_cast<wchar_t>(b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : b);
        }
    }
    return out;
}

} // namespace platform
