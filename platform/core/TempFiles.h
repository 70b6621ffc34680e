#pragma once
// Temporary files. The system temporary folder is $TMPDIR, else /tmp; the
// program's own is "Dravo/" inside it.

#include "WinKernel.h"

#include <string>

// The system temporary folder with a trailing '/'. Returns the length
// copied (without terminator), or the size needed including the terminator
// when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// Makes "<folder>/<first 3 characters of prefix><hex number>.tmp". With
// unique 0 the number is chosen so that the name is new, and the empty file
// is created atomically (a second running copy of the program never gets the
// same name); the number starts from a value mixed from the process id and
// the clock. With a non-zero unique, only the name is made. Returns the
// number used, 0 on failure. `tempFileName` must hold MAX_PATH characters.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);

namespace platform {

std::wstring systemTempFolder();
// "<system temporary folder>Dravo/", created when missing.
std::wstring programTempFolder();

} // namespace platform
