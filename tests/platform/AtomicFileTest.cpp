#include "AtomicFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::AtomicFile;
namespace fs = std::filesystem;

namespace {

std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST(AtomicFile, CommitReplacesTheTargetAndAbandonLeavesItAlone) {
    dravo::test::TempDir dir;
    const auto target = dir / "settings.bin";
    dravo::test::writeFile(target, "old");

    {
        AtomicFile file(target.string());
        ASSERT_TRUE(file.isOpen());
        file.stream() << "half written";
        EXPECT_EQ(dravo::test::readFile(target), "old") << "nothing is seen before the commit";
    } // abandoned
    EXPECT_EQ(dravo::test::readFile(target), "old");
    EXPECT_EQ(filesIn(dir.path()), 1u) << "the temporary file is removed";

    EXPECT_EQ(platform::replaceFileContents(target.string(), "new"), 0);
    EXPECT_EQ(dravo::test::readFile(target), "new");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(AtomicFile, FailuresReportAnErrorAndTouchNothing) {
    dravo::test::TempDir dir;
    EXPECT_NE(platform::replaceFileContents((dir / "missing" / "file").string(), "x"), 0);
    EXPECT_NE(platform::replaceFileContents("", "x"), 0);

    // A folder standing where the file should go cannot be replaced.
    fs::create_directory(dir / "folder");
    EXPECT_NE(platform::replaceFileContents((dir / "folder").string(), "x"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(AtomicFile, PrivateFilesAreReadableByTheOwnerOnly) {
    dravo::test::TempDir dir;
    const auto target = dir / "private";
    ASSERT_EQ(platform::replaceFileContents(target.string(), "secret", AtomicFile::Access::Private), 0);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
