/*
 * Tests readVersionInfo on the program itself, asked by a null path and by its own path, where it
 * returns 1 and fills the fixed file info and four texts from the program's version data, and on a
 * library without version data, where it returns 0 and empties every text.
 */
#include "VersionInfo.h"

#include "Module.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

VersionInfo filledWithJunk()
{
    // Value-initialized, then every text set to junk, so each check below proves the reader
    // overwrote or cleared it.
    VersionInfo info{};
    for (auto* text : {info.version, info.productName, info.legalCopyright, info.comments})
        std::wcscpy(text, L"junk");
    return info;
}

TEST(VersionInfo, TheProgramsOwnVersion)
{
    const platform::ProgramVersion& v = platform::programVersion();
    const platform::ProgramVersionTexts& texts = platform::programVersionTexts();
    const std::wstring expected =
        L"Version: " + std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." + std::to_wstring(v.patch);
    for (const std::wstring& path : {std::wstring(), platform::programPath()}) {
        VersionInfo info = filledWithJunk();
        ASSERT_EQ(readVersionInfo(info, path.empty() ? nullptr : path.c_str()), 1);
        EXPECT_EQ(info.fixedFileInfo.dwSignature, VS_FFI_SIGNATURE);
        // Major in the high 16 bits, minor in the low: 2.3 gives 0x00020003.
        EXPECT_EQ(info.fixedFileInfo.dwProductVersionMS, DWORD(v.major) << 16 | v.minor);
        EXPECT_EQ(info.fixedFileInfo.dwFileVersionMS >> 16, v.major);
        EXPECT_EQ(info.version, expected);
        EXPECT_STREQ(info.productName, texts.productName);
        EXPECT_STREQ(info.legalCopyright, texts.legalCopyright);
        EXPECT_STREQ(info.comments, texts.comments);
    }
}

TEST(VersionInfo, ModuleWithoutVersionGivesEmptyTexts)
{
    VersionInfo info = filledWithJunk();
    EXPECT_EQ(readVersionInfo(info, L"/usr/lib/some-library.so"), 0);
    EXPECT_STREQ(info.version, L"");
    EXPECT_STREQ(info.productName, L"");
    EXPECT_STREQ(info.legalCopyright, L"");
    EXPECT_STREQ(info.comments, L"");
}

} // namespace
