#include "AtomicFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <locale>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A full disk fails the write with ENOSPC at whatever point it comes: the
// old file stays byte for byte, no temporary file is left, and nothing
// throws, however the caller set up the stream.
TEST(AtomicFile, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    dravo::test::FullDisk disk;
    const auto target = disk / "volume.bin";
    const std::string old(5000, 'o');
    dravo::test::writeFile(target, old);
    disk.fill();
    const std::string big(1 << 20, 'n');

    EXPECT_EQ(platform::replaceFileContents(target.string(), big), ENOSPC);
    {
        AtomicFile file(target.string());
        file.stream().imbue(std::locale::classic());
        file.stream() << "a little";
        EXPECT_EQ(file.error(), 0) << "nothing reached the disk yet";
        file.stream().write(big.data(), static_cast<std::streamsize>(big.size()));
        EXPECT_TRUE(file.stream().bad());
        EXPECT_EQ(file.error(), ENOSPC);
        EXPECT_EQ(file.commit(), ENOSPC);
    }
    {
        // Buffered bytes that only the commit writes out fail there.
        AtomicFile file(target.string());
        file.stream() << "small";
        EXPECT_EQ(file.commit(), ENOSPC);
    }
    {
        AtomicFile file(target.string());
        file.stream().write(big.data(), static_cast<std::streamsize>(big.size()));
    } // abandoned after the failure
    EXPECT_EQ(dravo::test::readFile(target), old);
    for (const auto& entry : fs::directory_iterator(disk.path()))
        EXPECT_TRUE(entry.path() == target || entry.path().filename() == "filler") << entry.path();
}

// A new file gets the mode any new file gets; a replaced one keeps its own.
TEST(AtomicFile, TheNewFileTakesTheModeOfTheFileItReplaces) {
    dravo::test::TempDir dir;
    const mode_t saved = ::umask(022);
    EXPECT_EQ(platform::replaceFileContents((dir / "a").string(), "x"), 0);
    EXPECT_EQ(dravo::test::fileMode(dir / "a"), 0644u);
    ::umask(002);
    EXPECT_EQ(platform::replaceFileContents((dir / "b").string(), "x"), 0);
    EXPECT_EQ(dravo::test::fileMode(dir / "b"), 0664u);
    EXPECT_EQ(platform::replaceFileContents((dir / "c").string(), "x", AtomicFile::Access::Private), 0);
    EXPECT_EQ(dravo::test::fileMode(dir / "c"), 0600u);

    ::umask(022);
    fs::permissions(dir / "b", fs::perms(0664));
    fs::permissions(dir / "a", fs::perms(0600));
    fs::permissions(dir / "c", fs::perms(0640));
    EXPECT_EQ(platform::replaceFileContents((dir / "b").string(), "y"), 0);
    EXPECT_EQ(platform::replaceFileContents((dir / "a").string(), "y"), 0);
    EXPECT_EQ(platform::replaceFileContents((dir / "c").string(), "y", AtomicFile::Access::Private), 0);
    EXPECT_EQ(dravo::test::fileMode(dir / "b"), 0664u);
    EXPECT_EQ(dravo::test::fileMode(dir / "a"), 0600u);
    EXPECT_EQ(dravo::test::fileMode(dir / "c"), 0640u);
    EXPECT_EQ(dravo::test::readFile(dir / "c"), "y");
    ::umask(saved);
}

// The temporary file of a writer that was killed goes the next time its
// target is written; that of a writer still at work, and every other file,
// stays.
TEST(AtomicFile, LeftoversOfAKilledWriterAreRemovedBeforeTheNextWrite) {
    dravo::test::TempDir dir;
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const pid_t alive = ::getppid();

    const std::string target = "scan.vxm";
    const std::vector<std::string> leftovers = {target + "." + std::to_string(gone) + "~Ab3dE9",
                                                target + "." + std::to_string(gone) + "~Ab3dE9.1~xyzXYZ"};
    const std::vector<std::string> kept = {
        target + "." + std::to_string(alive) + "~Ab3dE9",  // at work
        "other.vxm." + std::to_string(gone) + "~Ab3dE9",   // another target's
        target + "." + std::to_string(gone) + "~Ab3",      // not a name the program makes
        target + ".backup",
        target + ".12x~Ab3dE9",
    };
    for (const auto& name : leftovers)
        dravo::test::writeFile(dir / name, "half");
    for (const auto& name : kept)
        dravo::test::writeFile(dir / name, "keep");

    ASSERT_EQ(platform::replaceFileContents((dir / target).string(), "whole"), 0);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_EQ(dravo::test::readFile(dir / name), "keep") << name;
    EXPECT_EQ(dravo::test::readFile(dir / target), "whole");
}
