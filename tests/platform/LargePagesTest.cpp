/*
 * Checks whether to restart the program with glibc's malloc hugetlb tunable. largePageTunables
 * takes the current GLIBC_TUNABLES value (null when unset) and the text of the transparent huge
 * page mode file. It returns the new value, or nullopt when nothing should change.
 * largePageEnvironment applies the same decision to a whole environment block and returns the
 * strings to start the program with.
 */
#include "LargePages.h"

#include <gtest/gtest.h>

TEST(LargePages, TheRestartAddsTheSettingOnlyWhereItHelps)
{
    struct Case {
        const char* current;
        const char* mode;
        std::optional<std::string> expected;
    };
    // Only a mode file whose bracketed choice is madvise yields a value, and an existing tunables
    // string gets the setting appended after a colon; a file naming madvise without brackets
    // selects nothing.
    const Case cases[] = {
        {nullptr, "always [madvise] never\n", "glibc.malloc.hugetlb=1"},
        {"", "always [madvise] never\n", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "always [madvise] never\n", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        // Already there, whatever its value: the user's choice stands, and
        // the restarted program does not restart again.
        {"glibc.malloc.hugetlb=1", "always [madvise] never\n", std::nullopt},
        {"glibc.malloc.hugetlb=0", "always [madvise] never\n", std::nullopt},
        {nullptr, "[always] madvise never\n", std::nullopt},
        {nullptr, "always madvise [never]\n", std::nullopt},
        // No huge-page support, or a mode file that cannot be read.
        {nullptr, "", std::nullopt},
        {nullptr, "madvise", std::nullopt},
    };
    // The failure message names the case, printing (unset) for a null current value.
    for (const Case& c : cases)
        EXPECT_EQ(platform::largePageTunables(c.current, c.mode), c.expected)
            << (c.current ? c.current : "(unset)") << " / " << c.mode;
}

TEST(LargePages, TheProgramsEnvironmentGetsTheSettingInPlaceOfAnEarlierOne)
{
    const std::string_view onRequest = "always [madvise] never\n";
    char home[] = "HOME=/home/user";
    char tunables[] = "GLIBC_TUNABLES=glibc.malloc.check=3";
    char display[] = "DISPLAY=:7";
    char* withTunables[] = {home, tunables, display, nullptr};
    // An existing GLIBC_TUNABLES entry is taken out of its place and the merged one is appended
    // last, keeping the order of the other entries.
    EXPECT_EQ(platform::largePageEnvironment(withTunables, onRequest),
              (std::vector<std::string>{"HOME=/home/user", "DISPLAY=:7",
                                        "GLIBC_TUNABLES=glibc.malloc.check=3:glibc.malloc.hugetlb=1"}));

    char* without[] = {home, display, nullptr};
    EXPECT_EQ(platform::largePageEnvironment(without, onRequest),
              (std::vector<std::string>{"HOME=/home/user", "DISPLAY=:7", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}));

    // Nothing to change: the program is started with the environment as it is.
    char chosen[] = "GLIBC_TUNABLES=glibc.malloc.hugetlb=0";
    char* withChoice[] = {home, chosen, nullptr};
    EXPECT_EQ(platform::largePageEnvironment(withChoice, onRequest), std::nullopt);
    // A mode other than madvise leaves the environment alone even when the tunable is missing.
    EXPECT_EQ(platform::largePageEnvironment(without, "[always] madvise never\n"), std::nullopt);
}
