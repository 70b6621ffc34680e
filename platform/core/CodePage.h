#pragma once
// Conversions between wide strings and the two 8-bit encodings the program
// uses: Windows code page 1252 and UTF-8. They follow the Windows rules:
// a wide character that code page 1252 cannot hold becomes the default
// character '?', and a malformed UTF-8 sequence or a wide value that is no
// Unicode scalar value becomes U+FFFD.

#include "WinTypes.h"

#include <string>
#include <string_view>

#define CP_ACP 0
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

namespace platform {

constexpr UINT kCodePage1252 = 1252;

// Converts with code page 1252 (CP_ACP and CP_THREAD_ACP are taken as
// 1252) or CP_UTF8.
// Any other code page gives an empty result.
std::string wideToMultiByte(std::wstring_view text, UINT codePage);
std::wstring multiByteToWide(std::string_view text, UINT codePage);

inline std::string wideToUtf8(std::wstring_view text) { return wideToMultiByte(text, CP_UTF8); }
inline std::wstring utf8ToWide(std::string_view text) { return multiByteToWide(text, CP_UTF8); }
inline std::string wideTo1252(std::wstring_view text) { return wideToMultiByte(text, kCodePage1252); }
inline std::wstring cp1252ToWide(std::string_view text) { return multiByteToWide(text, kCodePage1252); }

} // namespace platform
