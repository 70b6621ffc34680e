#pragma once
// Turning numbers and colours into text and back, moving strings between
// wide and 8-bit encodings, and rounding floats to pixels.
//
// Numbers are read and written in the C locale whatever the global locale
// is, so that stored settings read back the same on every machine. The
// encoding conversions read their source up to its first zero character.

#include "WinGeometry.h"
#include "WinTypes.h"

#include <cmath>
#include <ios>
#include <limits>
#include <string>

// A plain stream manipulator such as std::dec.
using StreamManipulator = std::ios_base& (*)(std::ios_base&);

// True when the whole text is one float: no blank before it, nothing after
// it. value receives what the extraction stored, also on failure.
bool stringToFloatW(float& value, const std::wstring& text, StreamManipulator manipulator);

// The int form of stringToFloatW, except that value is written only on
// success.
bool stringToIntW(int& value, const std::wstring& text, StreamManipulator manipulator);

// The stream's default float format: six significant digits, "%g" style
// (30 -> "30", 1234567 -> "1.23457e+06"). On failure text is left as it was.
bool floatToStringW(std::wstring& text, const float& value, StreamManipulator manipulator);

std::string wstringToUtf8(const std::wstring& text);
std::wstring utf8ToWstring(const std::string& text);
// Code page 1252 (or CP_ACP) and CP_UTF8; other code pages give "".
std::string wstringToMultiByte(const std::wstring& text, UINT codePage);
std::wstring multiByteToWstring(const std::string& text, UINT codePage);
// Code page 1252; characters it cannot hold become '?'.
std::string wstringToString(const std::wstring& text);
std::wstring stringToWstring(const std::string& text);

// Reads "red green blue" separated by single characters of " \t,;:-/"
// (each separator counts: two in a row leave an empty, invalid component)
// into a COLORREF. color is 0xFFFFFFFF unless the result is true.
bool stringToColorW(std::wstring text, COLORREF& color);

// Rounds half up, toward positive infinity: (int) floorf(x + 0.5f), the
// addition in single precision. Converting NaN or a value beyond the int
// range is undefined in C++, and pixel positions and table indices computed
// from bad input must not be: NaN gives 0, and the rest saturates.
inline int roundToInt(float x) {
    const float r = std::floor(x + 0.5f);
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Any point with float members x and y.
template <typename FloatPoint>
CPoint roundToPoint(const FloatPoint& p) {
    return CPoint(roundToInt(p.x), roundToInt(p.y));
}
