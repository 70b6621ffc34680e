/*
 * Gives the program's path from the /proc/self/exe link and answers Windows module and version
 * calls. Only the null module has a file name, every library call fails, and the version comes
 * from uname's kernel release.
 */
#include "Module.h"

#include "LastError.h"
#include "Paths.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace platform {

std::wstring programPath() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator and truncates silently. A length that fills the 4096-byte
    // buffer is therefore treated as failure, giving an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    return fromNativePath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

std::wstring programFolder() { return folderPart(programPath()); }

} // namespace platform

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::wstring path = platform::programPath();
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // For example, a 20-character path with size 10 copies 9 characters and a terminator, then
    // returns 10.
    if (path.size() >= size) {
        std::wmemcpy(fileName, path.c_str(), size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

HMODULE LoadLibraryW(LPCWSTR) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE, LPCSTR) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    utsname name{};
    unsigned major = 0, minor = 0, patch = 0;
    if (uname(&name) == 0)
        std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    // 2 is the value Windows reports as VER_PLATFORM_WIN32_NT.
    info->dwPlatformId = 2;
    info->szCSDVersion[0] = L'\0';
    return TRUE;
}
