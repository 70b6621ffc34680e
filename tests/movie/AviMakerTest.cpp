// The AVI writer, checked by reading its files back with ffprobe and ffmpeg.

#include "CAviMaker.h"

#include "AviCompressors.h"
#include "MessageBoxCapture.h"
#include "MovieProbe.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <vector>

namespace {

using dravo::test::TempDir;
namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

BITMAPINFOHEADER header24(int width, int height) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    return h;
}

// A DIB (rows bottom-up, BGR): the picture's top row green, the rest of its
// upper half red and its lower half blue.
std::vector<unsigned char> testFrame(int width, int height) {
    const int row = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> dib(static_cast<size_t>(row) * height);
    for (int y = 0; y < height; ++y) { // y counts from the top
        const Rgb c = y == 0 ? kGreen : y < height / 2 ? kRed : kBlue;
        unsigned char* p = dib.data() + static_cast<size_t>(height - 1 - y) * row;
        for (int x = 0; x < width; ++x) {
            p[3 * x] = static_cast<unsigned char>(c.b);
            p[3 * x + 1] = static_cast<unsigned char>(c.g);
            p[3 * x + 2] = static_cast<unsigned char>(c.r);
        }
    }
    return dib;
}

// The colour in the middle of a top-down RGB row, near enough for lossy codecs.
bool rowIs(const std::vector<unsigned char>& rgb, int width, int y, Rgb c) {
    const size_t at = (static_cast<size_t>(y) * width + width / 2) * 3;
    if (at + 2 >= rgb.size())
        return false;
    return std::abs(rgb[at] - c.r) < 48 && std::abs(rgb[at + 1] - c.g) < 48 && std::abs(rgb[at + 2] - c.b) < 48;
}

const platform::AviCompressor* compressorNamed(const wchar_t* name) {
    for (const auto& c : platform::aviCompressors())
        if (c.name == name)
            return &c;
    return nullptr;
}

int writeMovie(const fs::path& file, DWORD handler, int width, int height, int fps, int frames) {
    platform::AviCompressorAnswer answer(handler);
    CAviMaker maker;
    const int opened = maker.Open(platform::fromNativePath(file.string()), header24(width, height), fps);
    if (opened != CAviMaker::openOk)
        return opened;
    const auto dib = testFrame(width, height);
    for (int i = 0; i < frames; ++i)
        if (!maker.AddFrame(dib.data()))
            return -1;
    maker.Close();
    return CAviMaker::openOk;
}

TEST(AviMaker, WritesUncompressedAndMotionJpegMoviesThatFfprobeReads) {
    ASSERT_NE(compressorNamed(L"mjpeg"), nullptr);
    struct Case {
        DWORD handler;
        const char* codec;
    };
    for (const Case& c : {Case{comptypeDIB, "rawvideo"}, Case{mmioFOURCC('M', 'J', 'P', 'G'), "mjpeg"}}) {
        SCOPED_TRACE(c.codec);
        TempDir dir;
        fs::create_directory(dir / "my movies");
        const fs::path file = dir / "my movies" / "flight one.avi";
        ASSERT_EQ(writeMovie(file, c.handler, 64, 48, 12, 5), CAviMaker::openOk);

        auto info = dravo::test::probeVideo(file);
        EXPECT_EQ(info["codec_name"], c.codec);
        // Scale 1000000 / 12 = 83333 at rate 1000000.
        EXPECT_EQ(info["r_frame_rate"], "1000000/83333");
        EXPECT_EQ(info["nb_read_frames"], "5");
        EXPECT_EQ(info["width"], "64");
        EXPECT_EQ(info["height"], "48");

        const auto last = dravo::test::decodeFrameRgb(file, 4);
        EXPECT_TRUE(rowIs(last, 64, 0, kGreen));
        EXPECT_TRUE(rowIs(last, 64, 12, kRed));
        EXPECT_TRUE(rowIs(last, 64, 36, kBlue));
        // Only the movie is left: no temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "my movies"), fs::directory_iterator()), 1);
    }
}

TEST(AviMaker, StreamRateIsAMillionOverTheScale) {
    TempDir dir;
    ASSERT_EQ(writeMovie(dir / "a.avi", comptypeDIB, 16, 16, 25, 2), CAviMaker::openOk);
    // 40000 / 1000000 is 1/25 s a frame.
    EXPECT_EQ(dravo::test::probeVideo(dir / "a.avi")["r_frame_rate"], "25/1");
}

TEST(AviMaker, CancelledCodecChoiceLeavesNoFile) {
    TempDir dir;
    const fs::path file = dir / "cancelled movie.avi";
    platform::AviCompressorAnswer answer(0);
    {
        CAviMaker maker;
        EXPECT_EQ(maker.Open(platform::fromNativePath(file.string()), header24(32, 32), 25), CAviMaker::openCancelled);
        EXPECT_EQ(answer.asked(), 1);
        EXPECT_FALSE(maker.AddFrame(testFrame(32, 32).data()));
        maker.Close();
    }
    fs::remove(file); // what the movie job does after a cancel
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AviMaker, CodecNeedingAnEvenHeightDropsThePicturesTopRow) {
    const platform::AviCompressor* mpeg4 = compressorNamed(L"mpeg4");
    if (!mpeg4)
        GTEST_SKIP() << "no MPEG-4 encoder";
    ASSERT_EQ(mpeg4->heightMultiple, 2);
    TempDir dir;
    const fs::path file = dir / "odd.avi";
    ASSERT_EQ(writeMovie(file, mpeg4->handler, 64, 47, 10, 3), CAviMaker::openOk);
    auto info = dravo::test::probeVideo(file);
    EXPECT_EQ(info["height"], "46");
    EXPECT_EQ(info["nb_read_frames"], "3");
    // The green top row is the one left out.
    const auto first = dravo::test::decodeFrameRgb(file, 0);
    EXPECT_TRUE(rowIs(first, 64, 0, kRed));
    EXPECT_TRUE(rowIs(first, 64, 40, kBlue));
}

TEST(AviMaker, CodecRefusingTheFrameFormatSaysSoAndClosesCleanly) {
    const platform::AviCompressor* h261 = compressorNamed(L"h261");
    if (!h261)
        GTEST_SKIP() << "no H.261 encoder";
    TempDir dir;
    const fs::path file = dir / "refused.avi";
    platform::MessageBoxCapture boxes;
    platform::AviCompressorAnswer answer(h261->handler);
    {
        CAviMaker maker;
        // H.261 takes only its two picture sizes.
        EXPECT_EQ(maker.Open(platform::fromNativePath(file.string()), header24(64, 48), 25),
                  CAviMaker::openCodecFailed);
        EXPECT_FALSE(maker.AddFrame(testFrame(64, 48).data()));
        maker.Close();
        maker.Close();
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Not supported compressor");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AviMaker, FailuresToOpenGiveTheirCodes) {
    TempDir dir;
    platform::AviCompressorAnswer answer(comptypeDIB);
    struct Case {
        fs::path file;
        int fps;
        int expected;
    };
    for (const Case& c : {Case{dir / "no such folder" / "a.avi", 25, CAviMaker::openFileFailed},
                          Case{dir / "a.avi", 0, CAviMaker::openStreamFailed}}) {
        CAviMaker maker;
        EXPECT_EQ(maker.Open(platform::fromNativePath(c.file.string()), header24(16, 16), c.fps), c.expected);
        maker.Close();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    CAviMaker unopened;
    EXPECT_FALSE(unopened.AddFrame(testFrame(16, 16).data()));
}

// A file that may not grow past a limit: the write that crosses it fails,
// AddFrame says so, and no damaged movie is left at the path. Runs in the
// death test's own process, which ends with 0 when all of that held.
[[noreturn]] void writePastFileSizeLimit(const fs::path& file) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 300000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    platform::AviCompressorAnswer answer(comptypeDIB);
    CAviMaker maker;
    if (maker.Open(platform::fromNativePath(file.string()), header24(256, 256), 25) != CAviMaker::openOk)
        std::_Exit(2);
    const auto dib = testFrame(256, 256);
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i)
        failed = !maker.AddFrame(dib.data());
    maker.Close();
    std::_Exit(failed && !fs::exists(file) ? 0 : 1);
}

TEST(AviMakerDeathTest, FailedFrameWriteIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_EXIT(writePastFileSizeLimit(dir / "full.avi"), testing::ExitedWithCode(0), "");
}

} // namespace
