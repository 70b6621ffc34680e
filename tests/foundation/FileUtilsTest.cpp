/*
 * Tests splitting a path into file name and folder, and deletion of numbered files in a temporary
 * folder.
 */
#include "FileUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Both slash kinds separate parts. The name follows the last separator and the folder precedes it
// without that separator, so a leading separator leaves an empty folder and a trailing one an
// empty name.
TEST(FileUtils, PathParts)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"C:\\a\\b.png", L"b.png", L"C:\\a"},
        {L"b.png", L"b.png", L""},
        {L"C:\\a\\", L"", L"C:\\a"},
        {L"\\b.png", L"b.png", L""},
        {L"/home/u/f.png", L"f.png", L"/home/u"},
        {L"/data\\set/x.bmp", L"x.bmp", L"/data\\set"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.path).string());
        EXPECT_EQ(getFileNamePart(c.path), c.name);
        EXPECT_EQ(getFolderPart(c.path), c.folder);
    }
}

TEST(FileUtils, DeleteNumberedFilesKeepsOtherNames)
{
    dravo::test::TempDir dir;
    for (const char* name : {"frame001.png", "frame123.png", "FRAME777.PNG", "frame1234.png", "frame001.jpg",
                             "other001.png", "frame.png.bak"})
        dravo::test::writeFile(dir / name, "x");

    // Only the prefix, exactly three digits and the extension match, in any case. Four digits,
    // another extension, another prefix or an extra suffix are kept.
    deleteNumberedFiles(dir.path().wstring(), L"frame", L"png", 3);

    for (const char* gone : {"frame001.png", "frame123.png", "FRAME777.PNG"})
        EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
    for (const char* kept : {"frame1234.png", "frame001.jpg", "other001.png", "frame.png.bak"})
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;

    // A folder that does not exist must return without throwing.
    deleteNumberedFiles((dir / "missing").wstring(), L"frame", L"png", 3);
}

} // namespace
