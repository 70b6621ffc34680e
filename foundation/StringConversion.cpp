/*
 * Implements the number, encoding and colour conversions. Numbers are parsed and formatted through
 * wide string streams fixed to the classic locale. The encoding conversions cut the source at its
 * first zero and hand it to the platform code-page routines. Colours are split into three tokens,
 * and each token is checked by boost casts.
 */
#include "StringConversion.h"

#include "CodePage.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <locale>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

template <typename Char>
std::basic_string_view<Char> upToFirstZero(const std::basic_string<Char>& text) {
    // Building the view from c_str stops at the first zero, so L"ab\0cd" converts as "ab".
    return std::basic_string_view<Char>(text.c_str());
}

template <typename Number>
bool readWhole(Number& value, const std::wstring& text, StreamManipulator manipulator) {
    std::wistringstream stream(text, std::ios_base::in);
    stream.imbue(std::locale::classic());
    // noskipws turns a leading blank into a failure, and the manipulator (std::dec, for example)
    // is applied before the extraction.
    stream >> manipulator >> std::noskipws >> value;
    // eof shows that the number used up the whole text; "12 " and "12x" stop early and return
    // false.
    return stream.eof() && !stream.fail();
}

} // namespace

bool stringToFloatW(float& value, const std::wstring& text, StreamManipulator manipulator) {
    return readWhole(value, text, manipulator);
}

bool stringToIntW(int& value, const std::wstring& text, StreamManipulator manipulator) {
    // Reading into a local keeps value unchanged when the read fails.
    int read = 0;
    if (!readWhole(read, text, manipulator))
        return false;
    value = read;
    return true;
}

bool floatToStringW(std::wstring& text, const float& value, StreamManipulator manipulator) {
    std::wostringstream stream(std::ios_base::out);
    stream.imbue(std::locale::classic());
    stream << manipulator << value;
    if (stream.fail())
        return false;
    text = stream.str();
    return true;
}

std::string wstringToMultiByte(const std::wstring& text, UINT codePage) {
    return platform::wideToMultiByte(upToFirstZero(text), codePage);
}

std::wstring multiByteToWstring(const std::string& text, UINT codePage) {
    return platform::multiByteToWide(upToFirstZero(text), codePage);
}

std::string wstringToUtf8(const std::wstring& text) { return wstringToMultiByte(text, CP_UTF8); }
std::wstring utf8ToWstring(const std::string& text) { return multiByteToWstring(text, CP_UTF8); }
std::string wstringToString(const std::wstring& text) { return wstringToMultiByte(text, platform::kCodePage1252); }
std::wstring stringToWstring(const std::string& text) { return multiByteToWstring(text, platform::kCodePage1252); }

bool stringToColorW(std::wstring text, COLORREF& color) {
    color = 0xFFFFFFFFu;
    if (text.empty())
        return false;
    std::vector<std::wstring> tokens;
    boost::split(tokens, text, boost::is_any_of(L" \t,;:-/"));
    // Each separator character splits on its own, so "10, 20, 30" yields five tokens and is
    // rejected.
    if (tokens.size() != 3)
        return false;
    COLORREF result = 0;
    try {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // Each token must parse as an int and fit 0 to 255: "256" or "-1" throws
            // bad_numeric_cast, and "1.5" throws bad_lexical_cast.
            const auto component = boost::numeric_cast<unsigned char>(boost::lexical_cast<int>(tokens[i]));
            // The first component goes into the low byte: "1 2 3" gives 0x030201.
            result |= static_cast<COLORREF>(component) << (8 * i);
        }
    } catch (const boost::bad_lexical_cast&) {
        return false;
    } catch (const boost::bad_numeric_cast&) {
        return false;
    }
    color = result;
    return true;
}
