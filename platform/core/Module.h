#pragma once
// The program's own file and folder.

#include "WinTypes.h"

#include <string>

// Only the program itself (module null) is known. The path is truncated to
// size - 1 characters when the buffer is too small; the result is then
// `size` with ERROR_INSUFFICIENT_BUFFER, as on Windows.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace platform {

std::wstring programPath();
// The folder of the program with a trailing '/'.
std::wstring programFolder();

} // namespace platform
