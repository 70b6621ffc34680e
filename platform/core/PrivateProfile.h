#pragma once
// Reading INI files with the Windows private-profile rules:
// - section and key names ignore case and surrounding blanks; the first
//   section and the first key of a name count;
// - a value is the text after the first '=', without surrounding blanks;
//   a value wrapped in a matching pair of double or single quotes loses them;
//   a ';' starts a comment only at the beginning of a line;
// - a missing file, section or key gives the default (null means empty,
//   trailing blanks of the default are dropped);
// - the text is code page 1252 unless it starts with a UTF-8 or UTF-16 BOM;
//   files above 16 MiB count as missing;
// - a relative file name is taken relative to the current folder (there is
//   no Windows folder).

#include "WinTypes.h"

// Copies the value, cut to size - 1 characters and terminated, and returns
// the number of characters copied. With a null section (or key) the names of
// all sections (or of the section's keys) are copied, each terminated, the
// list ending with a second terminator; when that does not fit the result
// is size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName);

// The value's leading number: blanks skipped, an optional sign, then decimal
// digits or "0x" and hex digits, wrapping at 32 bits. A value without a
// number gives 0; a missing or empty value gives the default.
UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName);
