#pragma once
// The program's own file and folder, libraries loaded by name (none of the
// system's exist here) and the system's version.

#include "WinKernel.h"
#include "LastError.h"

#include <string>

// Only the program itself (module null) is known. The path is truncated to
// size - 1 characters when the buffer is too small; the result is then
// `size` with ERROR_INSUFFICIENT_BUFFER, as on Windows.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127
#endif

using FARPROC = void (*)();

// No library of the system is there to load: LoadLibraryW answers null
// with ERROR_MOD_NOT_FOUND, so callers take their fallback.
// GetProcAddress and FreeLibrary fail on every handle.
HMODULE LoadLibraryW(LPCWSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

// The kernel's release numbers (major, minor, patch as the build); the
// size field must be set.
BOOL GetVersionExW(OSVERSIONINFOW* info);

namespace platform {

std::wstring programPath();
// The folder of the program with a trailing '/'.
std::wstring programFolder();

} // namespace platform
