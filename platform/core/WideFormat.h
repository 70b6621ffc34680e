#pragma once
// printf-style formatting of wide text with the rules of the Windows C
// library, which the program's format strings were written for:
//   %s  %ls %ws  wide string        %S  %hs  narrow string (code page 1252)
//   %c  %lc %wc  wide character     %C  %hc  narrow character
//   %ld %lu %lx  32-bit (long is 32 bits there)
//   %lld %I64d %I64u  64-bit        %Id %Iu %zd %zu  pointer-sized
//   %p  the pointer as upper-case hex digits, zero-padded to its full width
// Flags, widths and precisions (also '*') work as in printf; numbers always
// use the C locale, whatever the global locale. A null string argument
// prints "(null)".
//
// A malformed conversion (an unknown letter, a format that ends inside a
// conversion, or %n) ends the formatting: it and the rest of the format are
// copied as they are and no further argument is read, so a bad format never
// reads arguments of the wrong type.

#include <cstdarg>
#include <string>

namespace platform {

std::wstring formatWide(const wchar_t* format, ...);
std::wstring vformatWide(const wchar_t* format, va_list args);

} // namespace platform
