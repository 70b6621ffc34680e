/*
 * Checks the path-splitting helpers and FileMngr's parsing of a slice number out of a file title,
 * each against a table of paths. Every row runs under SCOPED_TRACE, so a failing expectation names
 * the path it came from. The name, title and extension come back lowercased, while the folder
 * keeps its case and its separators.
 */
#include "FileMngr.h"
#include "FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, SplitsOnBothSeparatorsAndKeepsFolderCase)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* title;
        const wchar_t* ext;
    };
    // Both '/' and '\\' split, even when mixed in one path. Only the last dot splits title from
    // extension, so "archive.tar.GZ" gives title "archive.tar". A trailing dot gives an empty
    // extension, and a dot inside a folder name is never taken as one.
    const Case cases[] = {
        {L"C:\\Data\\Scan0001.BMP", L"C:\\Data\\", L"scan0001.bmp", L"scan0001", L"bmp"},
        {L"/home/Ann/CT/Scan0001.BMP", L"/home/Ann/CT/", L"scan0001.bmp", L"scan0001", L"bmp"},
        {L"/mixed\\Dir/Sub\\archive.tar.GZ", L"/mixed\\Dir/Sub\\", L"archive.tar.gz", L"archive.tar", L"gz"},
        {L"README", L"", L"readme", L"readme", L""},
        {L"/tmp/trailing.", L"/tmp/", L"trailing.", L"trailing", L""},
        {L"/Dot.Dir/plain", L"/Dot.Dir/", L"plain", L"plain", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(getFolder(c.path), c.folder);
        EXPECT_EQ(getFileName(c.path), c.name);
        EXPECT_EQ(getFileTitle(c.path), c.title);
        EXPECT_EQ(getFileExt(c.path), c.ext);
    }
}

TEST(FileNames, SliceNumberOfATitle)
{
    struct Case {
        int nrDigits;
        const wchar_t* path;
        const wchar_t* indexStr;
        const wchar_t* prefix;
        int index;
    };
    // With four digits, "rec_0420" splits into prefix "rec_" and index string "0420", which
    // converts to 420. Some titles, such as "0001" with four digits, "scan12a4", or "scan0001"
    // with six digits, yield an empty index string and the whole title as prefix. Any index string
    // that is not all digits converts to -1.
    const Case cases[] = {
        {4, L"/d/Scan0001.bmp", L"0001", L"scan", 1},
        {4, L"/d/0001.bmp", L"", L"0001", -1},
        {4, L"/d/scan_spr.bmp", L"_spr", L"scan", -1},
        {4, L"/d/scan_SP2.bmp", L"_sp2", L"scan", -1},
        {3, L"/d/scan_spr.bmp", L"_spr", L"scan_", -1},
        {4, L"/d/scan????.bmp", L"????", L"scan", -1},
        {4, L"/d/scan12a4.bmp", L"", L"scan12a4", -1},
        {6, L"/d/scan0001.bmp", L"", L"scan0001", -1},
        {4, L"C:\\rec\\rec_0420.tif", L"0420", L"rec_", 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        FileMngr m;
        m.setNrDigits(c.nrDigits);
        EXPECT_EQ(m.getFileIndexStr(c.path), c.indexStr);
        EXPECT_EQ(m.getFilePrefix(c.path), c.prefix);
        // The converted index is read from a fresh getFileIndexStr result, so all three calls use
        // the same digit count.
        EXPECT_EQ(m.toFileIndex(m.getFileIndexStr(c.path)), c.index);
    }
}

TEST(FileNames, ToFileIndexWantsExactlyNrDigitsDigits)
{
    FileMngr m;
    // A new FileMngr expects four digits.
    EXPECT_EQ(m.getNrDigits(), 4);
    EXPECT_EQ(m.toFileIndex(L"0000"), 0);
    EXPECT_EQ(m.toFileIndex(L"9999"), 9999);
    // Three digits, or four characters that include a space, are not a valid index, so both give
    // -1.
    EXPECT_EQ(m.toFileIndex(L"123"), -1);
    EXPECT_EQ(m.toFileIndex(L"12 4"), -1);
    m.setNrDigits(12);
    // Twelve nines have the right count but exceed the int range, and still give -1.
    EXPECT_EQ(m.toFileIndex(L"999999999999"), -1);
}

} // namespace
