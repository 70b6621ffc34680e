/*
 * Exercises command-line parsing and file-argument resolution. parse() runs an argument list
 * through parseCommandLine into a CDravoCommandLineInfo and gathers its accessors into one Parsed
 * value, so each table row compares a whole outcome. A Recorder subclass captures the raw
 * ParseParam calls to show how arguments are split and flagged. resolveFilePath is checked against
 * real files in a temporary folder, where a name that does not exist is treated as a wildcard
 * pattern.
 */
#include "CDravoCommandLineInfo.h"
#include "FilePathResolution.h"

#include "CodePage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dravo::test::TempDir;

namespace {

// Holds every accessor result in one comparable value; the member defaults equal what an empty
// command line yields, so {} in the table means no switch and no file.
struct Parsed {
    bool lastActive = false;
    bool skipCheck = false;
    bool hideLogo = false;
    int digits = 4;
    std::wstring file;

    bool operator==(const Parsed&) const = default;
};

// Lets GoogleTest print a mismatching Parsed with short field labels instead of raw bytes.
void PrintTo(const Parsed& p, std::ostream* os) {
    *os << "{t " << p.lastActive << ", s " << p.skipCheck << ", l " << p.hideLogo << ", n " << p.digits
        << ", file \"" << platform::wideToUtf8(p.file) << "\"}";
}

Parsed parse(const std::vector<std::wstring>& arguments) {
    CDravoCommandLineInfo info;
    parseCommandLine(info, arguments);
    // The framework's own fields are never filled.
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    return {info.useLastActiveSettings(), info.skipGlVersionCheck(), info.hideLogo(), info.getNrDigits(),
            info.getFileName()};
}

std::wstring wide(const std::filesystem::path& path) { return platform::utf8ToWide(path.string()); }

} // namespace

TEST(CommandLine, SwitchesAndFileArgument) {
    struct Case {
        std::vector<std::wstring> arguments;
        Parsed expected;
    };
    // Switches ignore case and may start with '-' or '/'. -n takes a directly attached number: 0,
    // 10 and -3 reset the digits to 4, while 5x, an empty value, a space or an overflowing number
    // keeps the earlier 7, and a later -n replaces an earlier one. Only the first plain argument
    // becomes the file, and combined or unknown switches change nothing.
    const Case cases[] = {
        {{}, {}},
        {{L"-t", L"/s", L"-l"}, {true, true, true, 4, L""}},
        {{L"-T", L"/S", L"-L"}, {true, true, true, 4, L""}},
        {{L"/N5"}, {false, false, false, 5, L""}},
        {{L"-n7"}, {false, false, false, 7, L""}},
        {{L"-n1"}, {false, false, false, 1, L""}},
        {{L"-n9"}, {false, false, false, 9, L""}},
        {{L"-n7", L"-n0"}, {false, false, false, 4, L""}},
        {{L"-n7", L"-n10"}, {false, false, false, 4, L""}},
        {{L"-n7", L"-n-3"}, {false, false, false, 4, L""}},
        {{L"-n7", L"-n5x"}, {false, false, false, 7, L""}},
        {{L"-n7", L"-n"}, {false, false, false, 7, L""}},
        {{L"-n7", L"-n 5"}, {false, false, false, 7, L""}},
        {{L"-n7", L"-n99999999999"}, {false, false, false, 7, L""}},
        {{L"-n6", L"-n3"}, {false, false, false, 3, L""}},
        // A number in an argument of its own is the file.
        {{L"-n", L"5"}, {false, false, false, 4, L"5"}},
        {{L"-ts", L"-x", L"/help", L"-", L"/"}, {}},
        {{L"Scan.VXM", L"other.vxm", L"-t"}, {true, false, false, 4, L"Scan.VXM"}},
        // Absolute paths begin with the switch character but hold a further separator.
        {{L"/data/Scan*.bmp", L"-n2"}, {false, false, false, 2, L"/data/Scan*.bmp"}},
        {{L"-s", L"C:\\ct\\scan.vxm"}, {false, true, false, 4, L"C:\\ct\\scan.vxm"}},
    };
    for (const Case& c : cases) {
        std::wstring line;
        for (const std::wstring& argument : c.arguments)
            line += argument + L" ";
        // The joined line only labels the failing row.
        EXPECT_EQ(parse(c.arguments), c.expected) << platform::wideToUtf8(line);
    }
}

TEST(CommandLine, ParserMarksOnlyTheLastArgument) {
    struct Recorder : CCommandLineInfo {
        void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override {
            seen.push_back(std::wstring(param) + (isFlag ? L" flag" : L"") + (isLast ? L" last" : L""));
        }
        std::vector<std::wstring> seen;
    } recorder;
    parseCommandLine(recorder, {L"-n5", L"file", L"/"});
    // The leading switch character is stripped and reported as a flag, and only the final argument
    // carries isLast; a lone '/' arrives as an empty flagged parameter.
    EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"n5 flag", L"file", L" flag last"}));
}

TEST(CommandLine, FileArgumentThatDoesNotExistIsASearchPattern) {
    TempDir dir;
    dravo::test::writeFile(dir / "scan0002.bmp", "b");
    dravo::test::writeFile(dir / "Scan0001.bmp", "a");
    dravo::test::writeFile(dir / "notes.txt", "n");
    const std::wstring folder = wide(dir.path()) + L"/";

    EXPECT_EQ(resolveFilePath(L""), L"");
    EXPECT_EQ(resolveFilePath(folder + L"notes.txt"), folder + L"notes.txt");
    // An existing name in another case is taken as written.
    EXPECT_EQ(resolveFilePath(folder + L"NOTES.TXT"), folder + L"NOTES.TXT");
    EXPECT_EQ(resolveFilePath(wide(dir.path())), wide(dir.path()));
    // A pattern matches names regardless of case; with two matching bitmaps the expected result is
    // Scan0001.bmp.
    EXPECT_EQ(resolveFilePath(folder + L"scan*.bmp"), folder + L"Scan0001.bmp");
    EXPECT_EQ(resolveFilePath(folder + L"*.TXT"), folder + L"notes.txt");
    // A pattern with no match and a plain name that does not exist both resolve to an empty
    // string.
    EXPECT_EQ(resolveFilePath(folder + L"*.vxm"), L"");
    EXPECT_EQ(resolveFilePath(folder + L"missing.bmp"), L"");
}
