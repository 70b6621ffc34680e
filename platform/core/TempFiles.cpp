#include "TempFiles.h"

#include "LastError.h"
#include "Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cwchar>

namespace platform {

std::wstring systemTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::wstring folder = fromNativePath(dir && *dir ? dir : "/tmp");
    if (!isPathSeparator(folder.back()))
        folder += L'/';
    return folder;
}

std::wstring programTempFolder() {
    std::wstring folder = systemTempFolder() + L"Dravo/";
    ::mkdir(toNativePath(folder).c_str(), 0777);
    return folder;
}

} // namespace platform

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    const std::wstring folder = platform::systemTempFolder();
    const auto length = static_cast<DWORD>(folder.size());
    if (!buffer || bufferLength <= length)
        return length + 1;
    std::wmemcpy(buffer, folder.c_str(), folder.size() + 1);
    return length;
}

namespace {

// The Windows names carry at most four hex digits; five leave room for the
// process id to spread the starting points of concurrent programs.
constexpr UINT kUniqueRange = 0x100000;

UINT startingNumber() {
    const auto clock = static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto pid = static_cast<UINT>(::getpid());
    return ((pid * 2654435761u) ^ clock) % kUniqueRange;
}

std::wstring makeName(const std::wstring& folder, LPCWSTR prefix, UINT number) {
    wchar_t hex[16];
    std::swprintf(hex, 16, L"%X", number);
    return platform::joinPath(folder, std::wstring(prefix).substr(0, 3) + hex + L".tmp");
}

} // namespace

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring folder(pathName);
    const wchar_t* prefix = prefixString ? prefixString : L"";
    auto tooLong = [](const std::wstring& name) {
        if (name.size() < MAX_PATH)
            return false;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return true;
    };
    if (unique != 0) {
        const std::wstring name = makeName(folder, prefix, unique);
        if (tooLong(name))
            return 0;
        std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique;
    }

    // Checked before any file is made, so that a name that cannot be handed
    // back leaves no empty file behind; the longest number decides, so that
    // whether a folder is usable does not depend on where the search starts.
    if (tooLong(makeName(folder, prefix, kUniqueRange - 1)))
        return 0;
    const UINT start = startingNumber();
    for (UINT step = 0; step < kUniqueRange; ++step) {
        const UINT number = (start + step) % kUniqueRange;
        if (number == 0)
            continue;
        const std::wstring name = makeName(folder, prefix, number);
        const int fd = ::open(platform::toNativePath(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            if (errno == ENOENT)
                SetLastError(ERROR_DIRECTORY);
            else
                platform::failWithErrno();
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
