/*
 * Checks that GetModuleFileNameW reports the running test executable and that the program folder
 * is derived from it. The Win32 library and version calls are checked to answer with failure or
 * plain values on this platform.
 */
#include "Module.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

TEST(Module, TheProgramsOwnPathAndFolder) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring path(buffer, length);
    EXPECT_EQ(platform::fileNamePart(path), L"test_platform");
    EXPECT_EQ(platform::programFolder() + L"test_platform", path);
    EXPECT_EQ(::access(platform::toNativePath(path).c_str(), X_OK), 0);

    wchar_t small[4];
    // A too-small buffer gets a truncated, terminated name: the return is the buffer size, 4, with
    // three characters plus the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_EQ(std::wstring(small), path.substr(0, 3));
}

TEST(SystemLibraries, LoadingFailsCleanly) {
    SetLastError(0);
    // No Windows DLL can be loaded here; the error is ERROR_MOD_NOT_FOUND, and the other library
    // calls fail on a null module.
    EXPECT_EQ(LoadLibraryW(L"uxtheme.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(nullptr, "IsAppThemed"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    OSVERSIONINFOW info{};
    // GetVersionExW fails until dwOSVersionInfoSize holds the structure's size.
    EXPECT_FALSE(GetVersionExW(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_GT(info.dwMajorVersion, 0u);
}
