#pragma once
// Starting other programs, waiting for them and reading their exit codes.
// No shell is involved: arguments reach the program exactly as given.
// Process handles are kernel handles (KernelObjects.h): WaitForSingleObject
// waits for the end, CloseHandle lets go of it (a child still running is
// reaped in the background when it ends).

#include "KernelObjects.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The command line is split by the Windows rules (splitCommandLine). Without
// an application name its first argument names the program, looked up as
// findProgram does. Creation flags, the start-up record and handle
// inheritance are accepted and ignored; the environment must be null
// (the program's own). hThread is a second handle to the process.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the process runs; a process ended by a signal gives
// 128 + the signal number, as a shell reports it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Opens a file or URL with the desktop's handler (verb null or "open" only).
// Returns a value above 32 on success, as on Windows; otherwise
// SE_ERR_NOASSOC or ERROR_FILE_NOT_FOUND.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);

constexpr INT_PTR SE_ERR_NOASSOC = 31;

namespace platform {

// Windows command-line splitting: blanks separate arguments, double quotes
// group them, 2n backslashes before a quote give n backslashes and the quote
// groups, 2n+1 give n backslashes and a literal quote, and "" inside a
// quoted part is a literal quote.
std::vector<std::wstring> splitCommandLine(std::wstring_view commandLine);

// A program named without a folder is looked up in the program's own folder,
// then along PATH; a name ending in ".exe" is also tried without it. Empty
// when nothing executable is found.
std::wstring findProgram(std::wstring_view name);

// Starts `program` (looked up with findProgram) with the arguments; the
// program's own name is passed as argument 0. Returns the process handle,
// or null with the last error set.
HANDLE startProcess(std::wstring_view program, const std::vector<std::wstring>& arguments,
                    const wchar_t* currentDirectory = nullptr);

// What ShellExecuteW does with a file or URL; by default it starts
// "xdg-open". Tests and the user interface may replace it; the handler
// returns false when nothing could open the target.
using ShellOpenHandler = std::function<bool(const std::wstring& target)>;
void setShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
