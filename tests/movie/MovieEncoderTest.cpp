// The external encoder: looked up on PATH, given its three arguments one by
// one, its exit code returned; and the project's own png2avi on real frames.

#include "MovieEncoder.h"

#include "MovieProbe.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dravo::test::TempDir;
namespace fs = std::filesystem;

// Puts a folder first on PATH while it lives.
class PathFirst {
public:
    explicit PathFirst(const fs::path& folder) {
        const char* old = std::getenv("PATH");
        m_old = old ? old : "";
        ::setenv("PATH", (folder.string() + ":" + m_old).c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

std::wstring wide(const fs::path& p) {
    return platform::fromNativePath(p.string());
}

// A stub encoder that writes its arguments, one a line, beside itself and
// exits with the code given.
void writeStub(const fs::path& folder, int exitCode) {
    const fs::path stub = folder / "png2avi";
    dravo::test::writeFile(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit " +
                                     std::to_string(exitCode) + "\n");
    fs::permissions(stub, fs::perms::owner_all);
}

TEST(MovieEncoder, PassesPathsWithBlanksAsSingleArgumentsAndReturnsTheExitCode) {
    for (int code : {0, 1, 42}) {
        SCOPED_TRACE(code);
        TempDir dir;
        writeStub(dir.path(), code);
        PathFirst path(dir.path());
        const fs::path first = dir / "my frames" / "take 20001.png";
        const fs::path avi = dir / "My Movies" / "flight one.avi";
        EXPECT_EQ(runMovieEncoder(wide(first), wide(avi), 12), code);
        EXPECT_EQ(dravo::test::readFile(dir / "args"), first.string() + "\n" + avi.string() + "\n12\n");
    }
}

TEST(MovieEncoder, EncoderThatCannotStartGivesMinusOne) {
    TempDir dir;
    PathFirst path(dir.path());
    // Not there at all (PATH holds only folders without it, past the empty one).
    EXPECT_EQ(runMovieEncoder(L"a0001.png", L"a.avi", 25), -1) << "a png2avi is installed on PATH";
    // There, but its interpreter is missing.
    dravo::test::writeFile(dir / "png2avi", "#!/no/such/interpreter\n");
    fs::permissions(dir / "png2avi", fs::perms::owner_all);
    EXPECT_EQ(runMovieEncoder(L"a0001.png", L"a.avi", 25), -1);
}

TEST(MovieEncoder, Png2aviTurnsANumberedSeriesIntoAnAvi) {
    TempDir dir;
    PathFirst path(DRAVO_PNG2AVI_DIR);
    const fs::path frames = dir / "tmp 100%";
    fs::create_directory(frames);
    // Frames 0001..0003 of a title that ends in a digit; a frame of another
    // series beside them is not taken.
    // ffmpeg writes a series through a pattern, where the folder's "%" doubles.
    const std::string folder = "tmp 100%%";
    const std::string source = "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=1 ";
    const std::string make = source + "-frames:v 3 -start_number 1 '" + (dir / folder / "take2%04d.png").string() +
                             "' && " + source + "-frames:v 1 -update 1 '" + (frames / "take30004.png").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path avi = dir / "out movie.avi";
    // The temporary file of an encoder that was killed goes; that of one at
    // work stays.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const fs::path leftover = dir / ("out movie.avi." + std::to_string(gone) + "~k1LLed");
    const fs::path working = dir / ("out movie.avi." + std::to_string(::getpid()) + "~wr1tes");
    dravo::test::writeFile(leftover, "half");
    dravo::test::writeFile(working, "half");
    EXPECT_EQ(runMovieEncoder(wide(frames / "take20001.png"), wide(avi), 7), 0);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(working));
    auto info = dravo::test::probeVideo(avi);
    EXPECT_EQ(info["codec_name"], "mjpeg");
    EXPECT_EQ(info["nb_read_frames"], "3");
    EXPECT_EQ(info["r_frame_rate"], "7/1");

    // A missing first frame and a bad rate fail, leaving no AVI.
    const fs::path none = dir / "none.avi";
    EXPECT_NE(runMovieEncoder(wide(frames / "gone0001.png"), wide(none), 7), 0);
    EXPECT_NE(runMovieEncoder(wide(frames / "take20001.png"), wide(none), 0), 0);
    EXPECT_FALSE(fs::exists(none));
}

} // namespace
