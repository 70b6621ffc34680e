#include "CaseFold.h"

#include <gtest/gtest.h>

TEST(CaseFold, FoldsTheScriptsItKnowsAndLeavesTheRestAlone) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    } const cases[] = {
        {L"VelDran", L"veldran", true},
        {L"ÄÖÜÉÞ", L"äöüéþ", true},
        {L"×", L"÷", false}, // the multiplication sign is no letter
        {L"ß", L"ss", false},
        {L"ŸŁŽĲ", L"ÿłžĳ", true},
        {L"ΣΟΦΊΑ", L"σοφία", true},
        {L"σ", L"ς", true},
        {L"ПРИВЕТ Ё", L"привет ё", true},
        {L"İ", L"i", false}, // dotted capital I has no one-character lower case
        {L"Ա", L"ա", false}, // Armenian is outside the table
        {L"abc", L"abcd", false},
        {L"[@`{", L"{`@[", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::equalsIgnoreCase(c.a, c.b), c.equal) << testing::PrintToString(std::wstring(c.a));
}
