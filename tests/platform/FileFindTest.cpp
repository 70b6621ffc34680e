/*
 * Checks the Windows wildcard matcher and the FindFirstFileW/FindNextFileW emulation over a real
 * temporary folder. The matching cases pin down the rules: matches ignore case, '*' spans any run,
 * a run of '?' may end early only at a dot or at the end of the name, a trailing dot means no
 * extension, and brackets and backslashes are literal. The search tests create files through
 * TempDir and writeFile, turn the native path into a wide one with fromNativePath, and search with
 * folder names and separators that differ in case and style from what is on disk.
 */
#include "CodePage.h"
#include "FileFind.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using dravo::test::TempDir;
using dravo::test::writeFile;

TEST(Wildcards, MatchAsWindowsDoes) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    };
    const Case cases[] = {
        {L"*", L"anything.txt", true},
        {L"*.*", L"noextension", true},
        {L"*.png", L"FRAME.PNG", true},
        {L"*.png", L"frame.png.bak", false},
        {L"frame???.png", L"frame001.png", true},
        {L"frame???.png", L"frame123.png", true},
        {L"frame???.png", L"frame1234.png", false},
        {L"frame???.png", L"frame001.bmp", false},
        // A run of '?' may stop early at a dot or the end of the name.
        {L"~Qz?????.tmp", L"~Qz1A2B.tmp", true},
        {L"~Qz?????.tmp", L"~QzABCDE.tmp", true},
        {L"~Qz?????.tmp", L"~QzABCDEF.tmp", false},
        {L"a?c", L"ac", false},
        {L"ab?", L"ab", true},
        {L"a?c", L"abc", true},
        {L"*?*", L"x", true},
        {L"?*x", L"x", false},
        {L"*a*b*", L"xxaxxbxx", true},
        {L"*a*b*", L"xxbxxaxx", false},
        // A trailing dot stands for "no extension".
        {L"scan.", L"scan", true},
        {L"*.", L"README", true},
        {L"*.", L"read.me", false},
        {L"scan.*", L"scan", true},
        {L"scan.*", L"scan.raw", true},
        // Brackets and backslashes are ordinary characters.
        {L"[a]*.txt", L"[A]note.txt", true},
        {L"[a]*.txt", L"anote.txt", false},
        {L"a]b", L"A]B", true},
        {L"a\\b", L"a\\b", true},
        {L"data", L"DATA", true},
        {L"data", L"data1", false},
    };
    for (const auto& c : cases) {
        // Both strings are converted to UTF-8 because gtest messages are narrow, so a failure
        // names the case it belongs to.
        SCOPED_TRACE(testing::Message() << platform::wideToUtf8(c.pattern) << " ~ " << platform::wideToUtf8(c.name));
        EXPECT_EQ(platform::matchWildcard(c.pattern, c.name), c.matches);
    }
}

namespace {

// Collects every name the search returns, or an empty set when the first call fails. After the
// loop the last error must be ERROR_NO_MORE_FILES, which marks a normal end as opposed to a
// failure, and FindClose must succeed.
std::set<std::wstring> findAll(const std::wstring& pattern) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // A do-while is used because FindFirstFileW has already filled data with the first match.
    do
        names.insert(data.cFileName);
    while (FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_TRUE(FindClose(find));
    return names;
}

} // namespace

TEST(FindFiles, ListsMatchesOfAFolderFoundWhateverItsCase) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Movie");
    for (const char* name : {"frame001.png", "frame123.png", "frame1234.png", "frame001.bmp", "Frame002.PNG"})
        writeFile(dir / "Movie" / name, "data");
    const std::wstring folder = platform::fromNativePath(dir.path().string());

    // frame1234.png has four characters where the pattern has three '?', and frame001.bmp has the
    // wrong extension, so three names match, one of them in upper case.
    EXPECT_EQ(findAll(folder + L"\\MOVIE\\frame???.png"),
              (std::set<std::wstring>{L"frame001.png", L"frame123.png", L"Frame002.PNG"}));
    EXPECT_EQ(findAll(folder + L"/movie/*").size(), 5u) << "no '.' or '..'";

    WIN32_FIND_DATAW data{};
    // An exact name given in other case returns the name as stored on disk and its size, 4 bytes
    // from the "data" written.
    HANDLE find = FindFirstFileW((folder + L"/movie/FRAME001.BMP").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, L"frame001.bmp");
    EXPECT_EQ(data.nFileSizeLow, 4u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(find);
}

TEST(FindFiles, FindsAFolderItselfAndReportsMissingOnes) {
    TempDir dir;
    const std::wstring folder = platform::fromNativePath(dir.path().string());
    WIN32_FIND_DATAW data{};
    // Both the bare folder path and the path with a trailing slash find the folder itself.
    for (const std::wstring& pattern : {folder, folder + L"/"}) {
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
        FindClose(find);
    }
    // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND, while a missing folder on
    // the way gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FindFirstFileW((folder + L"/none.txt").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(FindFirstFileW((folder + L"/nodir/*.txt").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}
