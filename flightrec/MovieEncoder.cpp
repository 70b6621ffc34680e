// Runs the external movie encoder with its three arguments and waits for it.

#include "MovieEncoder.h"

#include "KernelObjects.h"
#include "Processes.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kEncoderName[] = L"png2avi";

} // namespace

int runMovieEncoder(const std::wstring& firstFrame, const std::wstring& aviPath, int fps) {
    // Each path is one argument, blanks and all.
    const std::vector<std::wstring> arguments{firstFrame, aviPath, std::to_wstring(fps)};
    HANDLE process = platform::startProcess(kEncoderName, arguments);
    if (!process)
        return -1;
    DWORD exitCode = 0;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(process);
    return ended ? static_cast<int>(exitCode) : -1;
}
