/*
 * Checks the private profile readers against hand-written files. GetPrivateProfileStringW looks up
 * sections and keys regardless of case and surrounding blanks, trims and unquotes values, and
 * takes the first of duplicate keys. The tests also cover GetPrivateProfileIntW parsing, encodings
 * told apart by a byte-order mark, and the name lists returned for a null section or key. Missing
 * files, binary files and folders give the defaults. readString fills its buffer with '#' first so
 * that the terminator written after the count can be checked.
 */
#include "CodePage.h"
#include "PrivateProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using dravo::test::TempDir;
using dravo::test::writeFile;

namespace {

std::wstring wide(const std::filesystem::path& p) { return platform::utf8ToWide(p.string()); }

std::wstring readString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                        const wchar_t* fallback = L"dflt", DWORD size = 32) {
    // The '#' fill shows whether the call wrote a terminator at buffer[count].
    std::wstring buffer(size, L'#');
    const DWORD count = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[count], L'\0') << "terminated after the count";
    return buffer.substr(0, count);
}

// CRLF lines with stray blanks, a comment line, duplicate Width keys and values of every shape the
// cases below test; the [Other] section switches to bare LF endings.
const char* const kRawHeader =
    "; written by hand\r\n"
    "[Raw Data]\r\n"
    "Data type = unsigned short  \r\n"
    "  BYTE ORDER=big endian\r\n"
    "Scan order=\"upside-down\"\r\n"
    "Quoted once=\"half\r\n"
    "Single='x y'\r\n"
    "Inline=5 ; not a comment\r\n"
    ";Width=999\r\n"
    "Width=512\r\n"
    "Width=1024\r\n"
    "Empty=\r\n"
    "Negative=-12\r\n"
    "Hex=0x1F\r\n"
    "Junk=12abc\r\n"
    "Text=abc\r\n"
    "[Other]\n"
    "Width=7\n";

} // namespace

TEST(PrivateProfile, StringRules) {
    TempDir dir;
    writeFile(dir / "scan.hdr", kRawHeader);
    const std::wstring file = wide(dir / "scan.hdr");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* expected;
    };
    // Matching quotes at both ends are stripped, single or double, but an unmatched quote stays. A
    // semicolon starts a comment only at the start of a line, so ';Width' is no key and Inline
    // keeps its whole text. Of the two Width keys the first, 512, is returned.
    const Case cases[] = {
        {L"raw data", L"data type", L"unsigned short"},
        {L"Raw Data", L"Byte Order", L"big endian"},
        {L" raw data ", L" byte order ", L"big endian"},
        {L"Raw Data", L"Scan order", L"upside-down"},
        {L"Raw Data", L"Quoted once", L"\"half"},
        {L"Raw Data", L"Single", L"x y"},
        {L"Raw Data", L"Inline", L"5 ; not a comment"},
        {L"Raw Data", L"Width", L"512"},
        {L"Raw Data", L"Empty", L""},
        {L"Other", L"Width", L"7"},
        {L"Raw Data", L"Height", L"dflt"},
        {L"Missing", L"Width", L"dflt"},
        {L"Raw Data", L";Width", L"dflt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8(c.key));
        EXPECT_EQ(readString(file, c.section, c.key), c.expected);
    }
    EXPECT_EQ(readString(wide(dir / "none.hdr"), L"Raw Data", L"Width", L"0.0  "), L"0.0") << "default trimmed";
    EXPECT_EQ(readString(file, L"Raw Data", L"Width", nullptr, 32), L"512");
    EXPECT_EQ(readString(file, L"Raw Data", L"Data type", nullptr, 5), L"unsi") << "cut to size - 1";
    // A null default gives an empty string when the key is missing.
    EXPECT_EQ(readString(file, L"Raw Data", L"Height", nullptr), L"");
}

TEST(PrivateProfile, IntegerRules) {
    TempDir dir;
    writeFile(dir / "scan.hdr", kRawHeader);
    const std::wstring file = wide(dir / "scan.hdr");
    struct Case {
        const wchar_t* key;
        INT fallback;
        UINT expected;
    };
    // The integer is read from the leading digits, with an optional minus and 0x prefix, so 12abc
    // gives 12. Plain text gives 0 rather than the default; only an empty or missing value yields
    // the default. Negative values come back as their unsigned bit pattern.
    const Case cases[] = {
        {L"width", 0, 512u},        {L"Negative", 0, static_cast<UINT>(-12)}, {L"Hex", 0, 31u},
        {L"Junk", 0, 12u},          {L"Text", 9, 0u},                         {L"Empty", 9, 9u},
        {L"Height", 1, 1u},         {L"Scan order", 3, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8(c.key));
        EXPECT_EQ(GetPrivateProfileIntW(L"Raw Data", c.key, c.fallback, file.c_str()), c.expected);
    }
    // A missing file gives the default.
    EXPECT_EQ(GetPrivateProfileIntW(L"Raw Data", L"Width", 4, wide(dir / "none.hdr").c_str()), 4u);
}

TEST(PrivateProfile, EncodingsAndNameLists) {
    TempDir dir;
    // Without a byte-order mark the bytes are read in a single-byte code page; the UTF-8 file
    // opens with a UTF-8 mark.
    writeFile(dir / "cp1252.log", "[Acquisition]\nMode=micro-XRF\nLines=K\xE0\x80\n");
    writeFile(dir / "utf8.log", "\xEF\xBB\xBF[Acquisition]\nLines=K\xC3\xA0\n");
    // The explicit length 16 is needed because the UTF-16 text holds zero bytes that would end a C
    // string; it opens with the little-endian mark FF FE.
    const std::string utf16 = std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xAC\x20", 16);
    writeFile(dir / "utf16.log", utf16);

    EXPECT_EQ(readString(wide(dir / "cp1252.log"), L"Acquisition", L"Lines"), L"K\u00E0\u20AC");
    EXPECT_EQ(readString(wide(dir / "utf8.log"), L"Acquisition", L"Lines"), L"K\u00E0");
    // Section a and key K match [A] and k regardless of case.
    EXPECT_EQ(readString(wide(dir / "utf16.log"), L"a", L"K"), L"\u20AC");

    const std::wstring file = wide(dir / "cp1252.log");
    // A null section lists the section names and a null key lists the keys, each terminated, with
    // one more terminator after the last; the count stops before that final one.
    EXPECT_EQ(readString(file, nullptr, nullptr, nullptr), std::wstring(L"Acquisition\0", 12));
    EXPECT_EQ(readString(file, L"acquisition", nullptr, nullptr), std::wstring(L"Mode\0Lines\0", 11));
    // With size 8 the list is cut to 8 - 2 = 6 characters, "Mode\0L", and the last two slots take
    // the terminators.
    EXPECT_EQ(readString(file, L"acquisition", nullptr, nullptr, 8), std::wstring(L"Mode\0L", 6))
        << "a cut list ends with two terminators and counts size - 2";
}

TEST(PrivateProfile, BinaryJunkGivesDefaults) {
    TempDir dir;
    // A fixed seed makes the junk identical on every run.
    std::mt19937 random(7);
    std::string junk(64 * 1024, '\0');
    for (auto& c : junk)
        c = static_cast<char>(random());
    writeFile(dir / "junk.hdr", junk);
    const std::wstring file = wide(dir / "junk.hdr");
    EXPECT_EQ(readString(file, L"Raw Data", L"Width"), L"dflt");
    EXPECT_EQ(GetPrivateProfileIntW(L"Raw Data", L"Z size", 1, file.c_str()), 1u);
    EXPECT_EQ(readString(wide(dir.path()), L"Raw Data", L"Width"), L"dflt") << "a folder is no file";
}
