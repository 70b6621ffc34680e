/*
 * Starts child programs with posix_spawn and exposes them through the framework's handles as
 * ProcessObject instances, which track reaping and exit codes. CreateProcessW splits a Windows
 * command line with splitCommandLine, and startProcess locates the program with findProgram and
 * spawns it. The handle is then waited on or queried through wait, poll and exitCode.
 * ShellExecuteW sends "open" requests to a handler installed with setShellOpenHandler, or to
 * xdg-open when none is set; that handler is shared state guarded by g_shellMutex.
 */
#include "Processes.h"

#include "CaseFold.h"
#include "CodePage.h"
#include "Files.h"
#include "Module.h"
#include "Paths.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Wraps one child pid. m_mutex guards m_exited and m_exitCode, so only one caller reaps the child
// and every later caller sees the same code.
class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}

    ~ProcessObject() override {
        // poll reaps a child that has already ended, so the thread is started only for one still
        // running.
        if (!poll()) {
            // Still running: reap it when it ends so that it leaves no zombie.
            std::thread([pid = m_pid] {
                int status = 0;
                // waitpid is retried only when a signal interrupts it.
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    pid_t pid() const { return m_pid; }

    DWORD wait(DWORD milliseconds) override {
        using Clock = std::chrono::steady_clock;
        // The deadline is computed before the INFINITE check but used only in the timed branch.
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        if (milliseconds == INFINITE) {
            // WNOWAIT leaves the child to be reaped under the lock, so several
            // threads may wait at once.
            siginfo_t info{};
            // Blocks until the child can be waited on, retrying on EINTR, and leaves the reaping
            // to poll. If waitid fails for another reason, the result depends on whether poll then
            // sees the end.
            while (!poll() && ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0 &&
                   errno == EINTR) {
            }
            return poll() ? WAIT_OBJECT_0 : WAIT_FAILED;
        }
        // Polls with a backoff of 100, 200, 400 and so on microseconds, capped at 5 ms, and never
        // sleeps past the deadline. A timeout of 0 polls once and returns WAIT_TIMEOUT if the
        // child is still running.
        for (auto pause = std::chrono::microseconds(100);; pause = std::min(pause * 2, std::chrono::microseconds(5000))) {
            if (poll())
                return WAIT_OBJECT_0;
            const auto now = Clock::now();
            if (now >= deadline)
                return WAIT_TIMEOUT;
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        }
    }

    // True when the process has ended; reaps it on the first look.
    bool poll() {
        std::lock_guard lock(m_mutex);
        if (m_exited)
            return true;
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        // 0 means the child is still running. An interrupted call is also reported as running, and
        // the next poll tries again.
        if (result == 0 || (result < 0 && errno == EINTR))
            return false;
        // Once m_exited is set, the code never changes. A normal exit keeps its status byte; a
        // death by signal gives 128 plus the signal number, so SIGKILL gives 137.
        m_exited = true;
        if (result < 0)
            m_exitCode = 1; // someone else reaped it; its code is lost
        else if (WIFEXITED(status))
            m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            m_exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        return true;
    }

    DWORD exitCode() {
        // STILL_ACTIVE while running. poll has released the lock on return, so the lock is taken
        // again to read the code.
        if (!poll())
            return STILL_ACTIVE;
        std::lock_guard lock(m_mutex);
        return m_exitCode;
    }

private:
    const pid_t m_pid;
    std::mutex m_mutex;
    bool m_exited = false;
    DWORD m_exitCode = 0;
};

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to an executable regular file counts; access checks execute
    // permission for the real IDs.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::mutex g_shellMutex;
ShellOpenHandler g_shellOpen;

bool openWithDesktop(const std::wstring& target) {
    // The handle is closed at once. Success only means that xdg-open started, not that it opened
    // anything.
    HANDLE process = startProcess(L"xdg-open", {target});
    if (!process)
        return false;
    CloseHandle(process);
    return true;
}

} // namespace

std::vector<std::wstring> splitCommandLine(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    std::size_t i = 0;
    // Only space and tab separate arguments.
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::wstring argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            // Backslashes are literal unless a quote follows. 2n backslashes before a quote give n
            // backslashes and the quote toggles quoting; 2n+1 give n backslashes and a literal
            // quote, so a\\\"b gives a\"b.
            if (line[i] == L'\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == L'\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == L'"') {
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        argument += L'"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, L'\\');
                }
            } else if (line[i] == L'"') {
                // Inside quotes, a doubled quote gives one literal quote and quoting continues.
                if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        // An argument is kept even when empty, so "" on the line becomes an empty argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::wstring findProgram(std::wstring_view name) {
    if (name.empty())
        return {};
    // A name with a separator is checked only at that path, after case resolution, with no search.
    if (findLastSeparator(name) != std::wstring_view::npos) {
        const std::string native = toNativePath(name);
        return isExecutableFile(native) ? fromNativePath(native) : std::wstring();
    }
    std::vector<std::wstring> names{std::wstring(name)};
    // "tool.EXE" is tried as written and then as "tool", so a Windows-style name also finds a
    // program without the extension.
    if (name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), L".exe"))
        names.emplace_back(name.substr(0, name.size() - 4));

    // The program's own folder is searched before PATH, and an unset PATH falls back to a default
    // list.
    std::vector<std::wstring> folders{programFolder()};
    const char* path = std::getenv("PATH");
    std::wstring rest = fromNativePath(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::size_t begin = 0; begin <= rest.size();) {
        const auto end = rest.find(L':', begin);
        const auto stop = end == std::wstring::npos ? rest.size() : end;
        // An empty PATH entry, including one made by a trailing ':', means the current folder.
        folders.push_back(stop > begin ? rest.substr(begin, stop - begin) : L".");
        if (end == std::wstring::npos)
            break;
        begin = end + 1;
    }
    for (const auto& folder : folders) {
        // Skips an empty programFolder result.
        if (folder.empty())
            continue;
        for (const auto& candidate : names) {
            const std::string native = toNativePath(joinPath(folder, candidate));
            if (isExecutableFile(native))
                return fromNativePath(native);
        }
    }
    return {};
}

HANDLE startProcess(std::wstring_view program, const std::vector<std::wstring>& arguments,
                    const wchar_t* currentDirectory) {
    const std::wstring found = findProgram(program);
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const std::string path = wideToUtf8(found);
    // argv[0] is the program as the caller named it, not the resolved path.
    std::vector<std::string> texts{wideToUtf8(program)};
    for (const auto& argument : arguments)
        texts.push_back(wideToUtf8(argument));
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder;
    // The working folder gets the same case resolution as other paths. The child inherits this
    // process's environment.
    if (currentDirectory && *currentDirectory) {
        folder = toNativePath(currentDirectory);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // posix_spawn returns its error number instead of setting errno.
        failWithErrno(error);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return registerHandle(std::make_shared<ProcessObject>(pid));
}

void setShellOpenHandler(ShellOpenHandler handler) {
    // A handler that tests false brings back the xdg-open fallback in ShellExecuteW.
    std::lock_guard lock(g_shellMutex);
    g_shellOpen = std::move(handler);
}

} // namespace platform

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION processInformation) {
    // A custom environment block is not supported and is refused as an invalid parameter.
    if (environment || !processInformation)
        return platform::failWith(ERROR_INVALID_PARAMETER);
    auto arguments = platform::splitCommandLine(commandLine ? commandLine : L"");
    std::wstring program;
    // With an application name, the command line's first token counts as its argv[0] and is
    // dropped, so the application name takes its place.
    if (applicationName && *applicationName) {
        program = applicationName;
        if (!arguments.empty())
            arguments.erase(arguments.begin());
    } else {
        if (arguments.empty())
            return platform::failWith(ERROR_INVALID_PARAMETER);
        program = arguments.front();
        arguments.erase(arguments.begin());
    }
    HANDLE process = platform::startProcess(program, arguments, currentDirectory);
    if (!process)
        return FALSE;
    const auto object = platform::lookupHandleAs<platform::ProcessObject>(process);
    processInformation->hProcess = process;
    // hThread is a second handle to the same process object, so waiting on it waits for the
    // process. The thread id repeats the pid.
    processInformation->hThread = platform::registerHandle(object);
    processInformation->dwProcessId = static_cast<DWORD>(object->pid());
    processInformation->dwThreadId = static_cast<DWORD>(object->pid());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    const auto object = platform::lookupHandleAs<platform::ProcessObject>(process);
    // An unknown handle, or one that is not a process, fails without an error being set here.
    if (!object)
        return FALSE;
    if (!exitCode)
        return platform::failWith(ERROR_INVALID_PARAMETER);
    *exitCode = object->exitCode();
    return TRUE;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    const auto result = [](INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); };
    if (!file || !*file)
        return result(ERROR_FILE_NOT_FOUND);
    // Only "open" is accepted, ignoring case; a null or empty operation means open. Parameters,
    // directory and show mode are ignored.
    if (operation && *operation && !platform::equalsNoCase(operation, L"open"))
        return result(SE_ERR_NOASSOC);
    platform::ShellOpenHandler handler;
    {
        std::lock_guard lock(platform::g_shellMutex);
        // The handler is copied under the lock and called outside it, so a slow handler does not
        // block setShellOpenHandler.
        handler = platform::g_shellOpen;
    }
    const bool opened = handler ? handler(file) : platform::openWithDesktop(file);
    // Callers of ShellExecute treat a result above 32 as success and the small error codes as
    // failure; 42 is such a success value.
    return result(opened ? 42 : SE_ERR_NOASSOC);
}
