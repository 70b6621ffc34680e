/*
 * Checks the temporary folder and temporary file names. GetTempPathW reports TMPDIR with a
 * trailing slash. GetTempFileNameW with number 0 creates a new file whose name has the Windows
 * shape, while a given number only forms the name. A name that would exceed MAX_PATH fails and
 * creates nothing.
 */
#include "CodePage.h"
#include "FileFind.h"
#include "LastError.h"
#include "Files.h"
#include "Paths.h"
#include "TempFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <set>

using dravo::test::TempDir;

TEST(TempFiles, SystemFolderIsTmpdirWithATrailingSlash) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    const std::wstring expected = platform::fromNativePath(std::getenv("TMPDIR")) + L"/";
    EXPECT_EQ(std::wstring(buffer, length), expected);
    // A buffer that is too small returns the needed size counting the terminator, which is length
    // + 1.
    EXPECT_EQ(GetTempPathW(3, buffer), length + 1) << "too small a buffer asks for the size";
    EXPECT_EQ(platform::programTempFolder(), expected + L"Dravo/");
    EXPECT_EQ(GetFileAttributesW(platform::programTempFolder().c_str()), FILE_ATTRIBUTE_DIRECTORY);
}

TEST(TempFiles, NamesAreNewCreatedFilesOfTheWindowsShape) {
    TempDir dir;
    const std::wstring folder = platform::fromNativePath(dir.path().string());
    std::set<std::wstring> names;
    for (int i = 0; i < 200; ++i) {
        wchar_t name[MAX_PATH];
        // Only the first three prefix characters are used, and the pattern requires five
        // characters after them.
        const UINT unique = GetTempFileNameW(folder.c_str(), L"~QzPrefix", 0, name);
        ASSERT_NE(unique, 0u);
        EXPECT_TRUE(PathFileExistsW(name));
        const std::wstring file = platform::fileNamePart(name);
        EXPECT_TRUE(platform::matchWildcard(L"~Qz?????.tmp", file)) << platform::wideToUtf8(file);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200u);

    wchar_t name[MAX_PATH];
    // A given number is written in uppercase hex without padding and is returned as it was given.
    EXPECT_EQ(GetTempFileNameW(folder.c_str(), L"ab", 0x1F, name), 0x1Fu);
    EXPECT_EQ(platform::fileNamePart(name), L"ab1F.tmp");
    EXPECT_FALSE(PathFileExistsW(name)) << "a given number only makes the name";
    EXPECT_EQ(GetTempFileNameW((folder + L"/missing").c_str(), L"~Qz", 0, name), 0u);
}

TEST(TempFiles, ANameTooLongFailsAndLeavesNoFile) {
    TempDir dir;
    // Room for a name with four hex digits, one character short for five.
    const auto sub = dir.path() / std::string(246 - dir.path().string().size(), 'd');
    std::filesystem::create_directory(sub);
    const std::wstring folder = platform::fromNativePath(sub.string());
    ASSERT_EQ(folder.size(), 247u);

    wchar_t name[MAX_PATH];
    for (int i = 0; i < 3; ++i) {
        SetLastError(0);
        EXPECT_EQ(GetTempFileNameW(folder.c_str(), L"~Qz", 0, name), 0u);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
    }
    EXPECT_TRUE(std::filesystem::is_empty(sub));

    EXPECT_EQ(GetTempFileNameW(folder.c_str(), L"~Qz", 0xFFFF, name), 0xFFFFu);
    EXPECT_EQ(std::wcslen(name), size_t{MAX_PATH - 1});
    EXPECT_EQ(GetTempFileNameW(folder.c_str(), L"~Qz", 0x10000, name), 0u);
}
