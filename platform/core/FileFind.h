#pragma once
// Folder search with Windows wildcards.
//
// The folder part of the pattern is found whatever its case; the name part
// is matched case-insensitively:
//   *        any run of characters, also none;  "*" and "*.*" match every name
//   ?        one character; a run of them may also match fewer characters
//            where the name reaches a '.' or its end, so "~Qz?????.tmp"
//            matches "~Qz1A2B.tmp"
//   name.    a trailing dot matches a name without extension ("*." finds the
//            names without a dot); "name.*" also matches "name"
//   others   themselves, '[' and ']' included
// A pattern without wildcards finds that one file or folder (a trailing
// separator is ignored, so "folder/" finds the folder). The entries "." and
// ".." are never reported: no caller wants them. Matches are returned in
// case-insensitive name order. Short (8.3) names do not exist here.

#include "KernelObjects.h"

#include <string_view>

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE find);

namespace platform {

bool matchWildcard(std::wstring_view pattern, std::wstring_view name);

} // namespace platform
