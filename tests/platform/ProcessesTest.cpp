/*
 * Checks child processes on the platform layer. startProcess runs a program found by name with an
 * argument list and returns a handle for WaitForSingleObject, GetExitCodeProcess and CloseHandle.
 * CreateProcessW splits a Windows command line into arguments by the same rules as
 * splitCommandLine. ShellExecuteW forwards only the open verb to the handler set by
 * setShellOpenHandler. Once a handle is closed, later calls with it fail.
 */
#include "CodePage.h"
#include "Processes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(Processes, ExitCodeAfterTheWait) {
    HANDLE process = platform::startProcess(L"sh", {L"-c", L"exit 3"});
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(CloseHandle(process));
    // After CloseHandle the handle is invalid, so the exit code can no longer be read.
    EXPECT_FALSE(GetExitCodeProcess(process, &code));
}

TEST(Processes, StillActiveUntilItEnds) {
    HANDLE process = platform::startProcess(L"sleep", {L"0.3"});
    ASSERT_NE(process, nullptr);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    // Until the child ends, its exit code is STILL_ACTIVE; sleep lasts 0.3 s, so the 10 ms wait
    // times out.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
}

TEST(Processes, ArgumentsArriveWhole) {
    dravo::test::TempDir dir;
    const auto out = dir / "args.txt";
    HANDLE process = platform::startProcess(
        L"sh", {L"-c", L"printf '%s|' \"$@\" > \"$0\"", platform::utf8ToWide(out.string()), L"a b", L"$HOME", L"\u00e9"});
    ASSERT_NE(process, nullptr);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    EXPECT_EQ(dravo::test::readFile(out), "a b|$HOME|\xC3\xA9|");
}

TEST(Processes, CreateProcessSplitsAWindowsCommandLine) {
    std::wstring line = L"sh -c \"exit 7\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The command-line buffer must be writable, hence the std::wstring's data(); the quotes keep
    // exit 7 together as one argument.
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                               CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info));
    // The thread handle is closed at once; only the process handle is waited on.
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(info.hProcess);

    std::wstring missing = L"png2avi-not-installed.exe a b 25";
    EXPECT_FALSE(CreateProcessW(nullptr, missing.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
    // A program that cannot be found fails the call with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Processes, CommandLineRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    };
    // Backslashes are literal except before a quote. 2n backslashes and a quote give n backslashes
    // and toggle quoting, while 2n+1 give n and a literal quote. Inside quotes, a doubled quote
    // gives one quote. An empty quoted pair is one empty argument, and an empty line gives none.
    const Case cases[] = {
        {L"png2avi.exe C:\\t\\a0001.png C:\\m\\out.avi 25", {L"png2avi.exe", L"C:\\t\\a0001.png", L"C:\\m\\out.avi", L"25"}},
        {L"  a\t b  ", {L"a", L"b"}},
        {L"\"C:\\my files\\x.png\" y", {L"C:\\my files\\x.png", L"y"}},
        {L"a\\\\\"b c\"", {L"a\\b c"}},
        {L"a\\\"b", {L"a\"b"}},
        {L"a\\\\b", {L"a\\\\b"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"\"\"", {L""}},
        {L"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8(c.line));
        EXPECT_EQ(platform::splitCommandLine(c.line), c.arguments);
    }
}

TEST(Processes, ShellOpenGoesToTheInstalledHandler) {
    std::vector<std::wstring> opened;
    platform::setShellOpenHandler([&](const std::wstring& target) {
        opened.push_back(target);
        return target != L"fail.avi";
    });
    // As in Win32, success returns a value above 32.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"mailto:x@example.org", nullptr, nullptr,
                                                      SW_SHOWNORMAL)),
              32);
    // A null verb counts as open, and a false return from the handler becomes SE_ERR_NOASSOC.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, L"fail.avi", nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // Any verb other than open fails with SE_ERR_NOASSOC without reaching the handler, as the list
    // of opened targets shows.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"print", L"x.avi", nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // Removing the handler keeps later tests from calling this lambda, whose captured vector ends
    // with the test.
    platform::setShellOpenHandler(nullptr);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"mailto:x@example.org", L"fail.avi"}));
}
