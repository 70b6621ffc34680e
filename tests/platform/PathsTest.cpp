/*
 * Checks how Windows-style wide paths map to native paths on a case-sensitive file system.
 * toNativePath accepts either separator and finds each existing component regardless of case,
 * preferring an exact match. Once a component does not exist, it keeps the given spelling.
 * folderPart, fileNamePart and extensionPart treat both separators alike. The tests create real
 * files in a TempDir.
 */
#include "CodePage.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using dravo::test::TempDir;
using dravo::test::writeFile;
using platform::fromNativePath;
using platform::toNativePath;

namespace {

// Converts a native path to the wide form that toNativePath takes.
std::wstring wide(const std::filesystem::path& p) { return fromNativePath(p.string()); }

} // namespace

TEST(Paths, FindsTheRealNameWhateverTheCase) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Scans");
    writeFile(dir / "Scans" / "Scan0001.BMP", "x");
    const auto real = (dir / "Scans" / "Scan0001.BMP").string();

    EXPECT_EQ(toNativePath(wide(dir.path()) + L"/scans/scan0001.bmp"), real);
    EXPECT_EQ(toNativePath(wide(dir.path()) + L"\\SCANS\\scan0001.Bmp"), real);
    // A file about to be created keeps its spelling below the folder found.
    EXPECT_EQ(toNativePath(wide(dir.path()) + L"/scans/New.txt"), (dir / "Scans" / "New.txt").string());
    // Nothing below a missing folder is looked up.
    EXPECT_EQ(toNativePath(wide(dir.path()) + L"/none/Scan0001.bmp"), (dir / "none" / "Scan0001.bmp").string());
}

TEST(Paths, ExactNameWinsOverOtherCases) {
    TempDir dir;
    writeFile(dir / "scan.hdr", "lower");
    writeFile(dir / "Scan.HDR", "mixed");
    // With both spellings present, each exact name maps to itself.
    EXPECT_EQ(toNativePath(wide(dir / "scan.hdr")), (dir / "scan.hdr").string());
    EXPECT_EQ(toNativePath(wide(dir / "Scan.HDR")), (dir / "Scan.HDR").string());
    // Neither exact: the first in byte order, every time.
    EXPECT_EQ(toNativePath(wide(dir / "SCAN.hdr")), (dir / "Scan.HDR").string());
}

TEST(Paths, CaseFoldingCoversAccentedNames) {
    TempDir dir;
    writeFile(dir / "\xC3\x89t\xC3\xA9.raw", "x"); // "Été.raw"
    // Case folding covers non-ASCII letters, matching é with É in both directions.
    EXPECT_EQ(toNativePath(wide(dir.path()) + L"/\u00E9T\u00C9.RAW"), (dir / "\xC3\x89t\xC3\xA9.raw").string());
}

TEST(Paths, SplitsOnBothSeparators) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* extension;
    };
    // The folder keeps its trailing separator, and the extension is what follows the last dot
    // only, so scan.tar.gz gives gz.
    const Case cases[] = {
        {L"C:\\a\\b.png", L"C:\\a\\", L"b.png", L"png"},
        {L"/tmp/x/scan.tar.gz", L"/tmp/x/", L"scan.tar.gz", L"gz"},
        {L"a/b\\c", L"a/b\\", L"c", L""},
        {L"b.png", L"", L"b.png", L"png"},
        {L"dir/", L"dir/", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << platform::wideToUtf8(c.path));
        EXPECT_EQ(platform::folderPart(c.path), c.folder);
        EXPECT_EQ(platform::fileNamePart(c.path), c.name);
        EXPECT_EQ(platform::extensionPart(c.path), c.extension);
    }
    EXPECT_EQ(platform::joinPath(L"/tmp/", L"a"), L"/tmp/a");
    // joinPath inserts a forward slash when the folder lacks a separator, even after a backslash
    // path.
    EXPECT_EQ(platform::joinPath(L"C:\\t", L"a"), L"C:\\t/a");
}
