// The AVI writer, checked by reading its files back with ffprobe and ffmpeg.

#include "CAviMaker.h"

#include "AviCompressors.h"
#include "AviLibraries.h"
#include "MessageBoxCapture.h"
#include "MovieProbe.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <signal.h>
#include <string>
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

// What the dialog offers for frames of this size at fps frames a second.
const std::vector<platform::AviCompressor>& offered(int width, int height, int fps) {
    return platform::aviCompressors(width, height, 1000000 / fps, 1000000);
}

const platform::AviCompressor* compressorNamed(const wchar_t* name, int width = 64, int height = 48, int fps = 12) {
    for (const auto& c : offered(width, height, fps))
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
    // Each frame whitens one more column on the left, so that no frame
    // repeats the one before (some codecs store a repeat as nothing).
    auto dib = testFrame(width, height);
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    for (int i = 0; i < frames; ++i) {
        for (int y = 0; y < height && i < width / 2; ++y)
            std::fill_n(dib.begin() + static_cast<ptrdiff_t>(y * row + 3 * i), 3, 255);
        if (!maker.AddFrame(dib.data()))
            return -1;
    }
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

// Every codec the dialog offers makes a movie of every frame written, at
// sizes and rates where some codecs refuse (odd heights, 12 frames a
// second, a width that is no multiple of 16).
TEST(AviMaker, EveryOfferedCodecWritesAPlayableMovie) {
    struct Case {
        int width, height, fps;
    };
    for (const Case& size : {Case{64, 48, 12}, Case{92, 37, 25}}) {
        const auto& codecs = offered(size.width, size.height, size.fps);
        EXPECT_GT(codecs.size(), 10u);
        for (const auto& c : codecs) {
            const std::string name(c.name.begin(), c.name.end());
            SCOPED_TRACE(name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            TempDir dir;
            const fs::path file = dir / "movie.avi";
            platform::MessageBoxCapture boxes;
            ASSERT_EQ(writeMovie(file, c.handler, size.width, size.height, size.fps, 3), CAviMaker::openOk);
            EXPECT_TRUE(boxes.shown().empty());
            auto info = dravo::test::probeVideo(file);
            EXPECT_EQ(info["nb_read_frames"], "3");
            EXPECT_EQ(info["width"], std::to_string(size.width));
            EXPECT_EQ(info["height"], std::to_string(size.height - size.height % c.heightMultiple));
        }
    }
}

// Encoders are tried with the frames they would get: H.261 takes only its
// two picture sizes, MPEG-1 only its standard frame rates.
TEST(AviMaker, OfferedCodecsDependOnFrameSizeAndRate) {
    struct Case {
        const wchar_t* codec;
        int width, height, fps;
        bool offered;
    };
    for (const Case& c : {Case{L"h261", 176, 144, 25, true}, Case{L"h261", 64, 48, 25, false},
                          Case{L"mpeg1video", 64, 48, 25, true}, Case{L"mpeg1video", 64, 48, 12, false},
                          Case{L"mjpeg", 2, 16, 25, false}, Case{L"msrle", 1, 1, 1, true},
                          Case{L"rawvideo", 3, 5, 7, true}}) {
        SCOPED_TRACE(testing::Message() << c.codec << " " << c.width << "x" << c.height << " at " << c.fps);
        EXPECT_EQ(compressorNamed(c.codec, c.width, c.height, c.fps) != nullptr, c.offered);
    }
    EXPECT_TRUE(platform::aviCompressors(0, 48, 1, 25).empty());
}

// Palette pictures: index(frame, x, y) with y from the top, in a DIB of
// 1, 4 or 8 bits (rows bottom-up, pixels from the high bits).
using IndexPattern = int (*)(int frame, int x, int y);

std::vector<unsigned char> paletteFrame(int bits, int width, int height, int frame, IndexPattern index) {
    const int row = (width * bits + 31) / 32 * 4;
    std::vector<unsigned char> dib(static_cast<size_t>(row) * height);
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int shift = (perByte - 1 - x % perByte) * bits;
            dib[static_cast<size_t>(height - 1 - y) * row + x / perByte] |=
                static_cast<unsigned char>(index(frame, x, y) << shift);
        }
    return dib;
}

RGBQUAD paletteColour(int i) {
    return RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
}

// Rows that make every kind of RLE8 code: a run longer than 255, a literal
// stretch longer than 255, runs of three with 1, 2 and 4 single pixels
// between them, pairs; each frame shifts the indices.
int mixedRows(int f, int x, int y) {
    const int p = x % 16;
    switch (y % 5) {
    case 0:
        return (7 + f) % 256;
    case 1:
        return (x + f) % 256;
    case 2:
        return ((p < 3 ? 0 : p == 3 ? x : p < 7 ? 1 : p < 9 ? x : p < 12 ? 2 : x) + f) % 256;
    case 3:
        return (x / 2 + f) % 256;
    default:
        return (x * x * 7 + f) % 256;
    }
}

int fourBitRows(int f, int x, int y) {
    return (x / (y + 1) + f) % 16;
}

int oneBitRows(int f, int x, int y) {
    return (x / 3 + y + f) % 2;
}

// Four of one index then four of another: exactly as long as the frame
// uncompressed, which decoders would take as uncompressed.
int plainLengthRow(int f, int x, int) {
    return x < 4 ? 10 + f : 20 + f;
}

TEST(AviMaker, RunLengthMoviesDecodeToThePaletteFramesWritten) {
    struct Case {
        int bits, width, height;
        IndexPattern index;
    };
    constexpr int kFrames = 3;
    for (const Case& c : {Case{8, 300, 5, mixedRows}, Case{4, 37, 3, fourBitRows}, Case{1, 19, 2, oneBitRows},
                          Case{8, 8, 1, plainLengthRow}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << "x" << c.height);
        std::vector<RGBQUAD> palette;
        for (int i = 0; i < (1 << c.bits); ++i)
            palette.push_back(paletteColour(i));
        BITMAPINFOHEADER h = header24(c.width, c.height);
        h.biBitCount = static_cast<WORD>(c.bits);

        TempDir dir;
        const fs::path file = dir / "run length.avi";
        {
            platform::AviCompressorAnswer answer(comptypeRLE);
            CAviMaker maker;
            ASSERT_EQ(maker.Open(platform::fromNativePath(file.string()), h, 10, palette), CAviMaker::openOk);
            for (int f = 0; f < kFrames; ++f)
                ASSERT_TRUE(maker.AddFrame(paletteFrame(c.bits, c.width, c.height, f, c.index).data()));
        }
        auto info = dravo::test::probeVideo(file);
        EXPECT_EQ(info["codec_name"], "msrle");
        EXPECT_EQ(info["codec_tag_string"], "mrle");
        EXPECT_EQ(info["nb_read_frames"], std::to_string(kFrames));
        for (int f = 0; f < kFrames; ++f) {
            const auto rgb = dravo::test::decodeFrameRgb(file, f);
            ASSERT_EQ(rgb.size(), static_cast<size_t>(c.width) * c.height * 3) << "frame " << f;
            int wrong = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const RGBQUAD want = palette[static_cast<size_t>(c.index(f, x, y))];
                    const unsigned char* got = &rgb[(static_cast<size_t>(y) * c.width + x) * 3];
                    wrong += got[0] != want.rgbRed || got[1] != want.rgbGreen || got[2] != want.rgbBlue;
                }
            EXPECT_EQ(wrong, 0) << "frame " << f;
        }
    }
}

// 24-bit frames go into a fixed palette: the colour cube's colours come back
// as they were, greys within the ramp's half step, others within half a
// step of the cube.
TEST(AviMaker, RunLengthMoviesOfTrueColourFramesKeepTheirColours) {
    constexpr int kWidth = 256, kHeight = 3;
    const Rgb cube[] = {kRed, kGreen, kBlue, {0, 0, 0}, {255, 255, 255}, {51, 102, 153}};
    auto colourAt = [&](int x, int y) -> Rgb {
        if (y == 0)
            return cube[x * 6 / kWidth];
        if (y == 1)
            return {x, x, x};
        return {x, (x * 3) % 256, 255 - x};
    };
    const int row = kWidth * 3;
    std::vector<unsigned char> dib(static_cast<size_t>(row) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = colourAt(x, y);
            unsigned char* p = &dib[static_cast<size_t>(kHeight - 1 - y) * row + 3 * x];
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
        }
    TempDir dir;
    const fs::path file = dir / "true colour.avi";
    {
        platform::AviCompressorAnswer answer(comptypeRLE);
        CAviMaker maker;
        ASSERT_EQ(maker.Open(platform::fromNativePath(file.string()), header24(kWidth, kHeight), 10),
                  CAviMaker::openOk);
        ASSERT_TRUE(maker.AddFrame(dib.data()));
        ASSERT_TRUE(maker.AddFrame(dib.data()));
    }
    EXPECT_EQ(dravo::test::probeVideo(file)["nb_read_frames"], "2");
    const auto rgb = dravo::test::decodeFrameRgb(file, 1);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(kWidth) * kHeight * 3);
    const int tolerance[] = {0, 3, 26};
    for (int y = 0; y < kHeight; ++y) {
        int worst = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb want = colourAt(x, y);
            const unsigned char* got = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            worst = std::max({worst, std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
        }
        EXPECT_LE(worst, tolerance[y]) << "row " << y;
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
    // Not offered for this size, but a chooser may still answer with it.
    const platform::AviCompressor* h261 = platform::findAviCompressor(mmioFOURCC('H', '2', '6', '1'));
    if (!h261)
        GTEST_SKIP() << "no H.261 encoder";
    ASSERT_EQ(compressorNamed(L"h261"), nullptr);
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

// Run with FFmpeg's codec library shadowed by an empty file on the library
// path, in the death test's own process, which ends with the number of
// checks that failed: the codec list holds the layer's own codecs, and an
// AVI is refused before any codec is chosen, with one message that names
// the library and the packages to install; the file at the path stays.
[[noreturn]] void openWithoutFfmpeg(const fs::path& file) {
    int failed = 0;
    const auto check = [&failed](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what.c_str());
            ++failed;
        }
    };
    const std::vector<std::string> libraries = platform::aviLibraryFiles();
    const std::string codecLibrary = libraries.at(1);
    const std::optional<platform::AviLibraryFailure> failure = platform::aviLibraryFailure();
    check(failure && failure->library == codecLibrary && failure->reason.find(codecLibrary) != std::string::npos,
          "the codec library is what could not be loaded: " +
              (failure ? failure->library + " (" + failure->reason + ")" : "nothing"));

    std::vector<DWORD> handlers;
    for (const auto& c : offered(64, 48, 12))
        handlers.push_back(c.handler);
    check(handlers == std::vector<DWORD>{comptypeDIB, comptypeRLE}, "only the layer's own codecs are offered");

    const std::string old = dravo::test::readFile(file);
    platform::MessageBoxCapture boxes;
    platform::AviCompressorAnswer answer(comptypeDIB);
    {
        CAviMaker maker;
        check(maker.Open(platform::fromNativePath(file.string()), header24(64, 48), 25) == CAviMaker::openFileFailed,
              "the file cannot be opened");
        check(!maker.AddFrame(testFrame(64, 48).data()), "no frame is written");
        maker.Close();
    }
    check(answer.asked() == 0, "no codec is asked for");
    const std::vector<platform::MessageBoxRequest> shown = boxes.shown();
    check(shown.size() == 1, "one message is shown, not " + std::to_string(shown.size()));
    if (!shown.empty()) {
        const std::wstring& text = shown[0].text;
        const std::wstring expected = L"An AVI movie cannot be written: FFmpeg's library " +
                                      platform::fromNativePath(codecLibrary) + L" could not be loaded (";
        std::wstring packages;
        for (size_t i = 0; i < libraries.size(); ++i)
            packages += (i == 0 ? L"" : i + 1 == libraries.size() ? L" and " : L", ") +
                        platform::fromNativePath(platform::debianPackageOf(libraries[i]));
        check(text.rfind(expected, 0) == 0 &&
                  text.find(L"Install the packages " + packages + L" to write AVI movies.") != std::wstring::npos,
              "the message names the library and the packages: " + platform::toNativePath(text));
        check(shown[0].style == (MB_OK | MB_ICONERROR), "the message is an error");
    }
    check(dravo::test::readFile(file) == old, "the file at the path is unchanged");
    check(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()) == 1,
          "no other file is made");
    std::_Exit(failed);
}

TEST(AviMakerDeathTest, WithoutFfmpegAnAviIsRefusedWithOneMessageAndOnlyTheOwnCodecsAreListed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    TempDir shadow;
    dravo::test::writeFile(shadow / platform::aviLibraryFiles().at(1), "");
    dravo::test::writeFile(dir / "movie.avi", "last week's movie");
    // The death test's process starts with the library path it is given.
    const char* before = std::getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("LD_LIBRARY_PATH", (shadow.path().string() + (saved ? ":" + *saved : std::string())).c_str(), 1);
    EXPECT_EXIT(openWithoutFfmpeg(dir / "movie.avi"), testing::ExitedWithCode(0), "");
    if (saved)
        ::setenv("LD_LIBRARY_PATH", saved->c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
}

TEST(AviLibraries, DebianPackagesAreNamedAfterTheLibraryAndItsMajorVersion) {
    struct Case {
        const char* library;
        const char* package;
    };
    for (const Case& c : {Case{"libavcodec.so.59", "libavcodec59"}, Case{"libswscale.so.6", "libswscale6"},
                          Case{"libavutil.so.57.28.100", "libavutil57"}, Case{"libx264.so.164", "libx264-164"}})
        EXPECT_EQ(platform::debianPackageOf(c.library), c.package) << c.library;
}

} // namespace
