// Writing a 100-frame movie of the sample volume at 512 × 512 the way the
// movie job does: each frame rendered off screen on a headless context
// (Mesa's software renderer), read back into a bottom-up DIB and encoded,
// as an uncompressed AVI and as a PNG series. Reports frames per second and
// milliseconds per frame for render, read-back and encode, and, as a peer,
// the ffmpeg program encoding the same frames to the same output.

#include "AviCompressors.h"
#include "CAviMaker.h"
#include "CVolRenderApp.h"
#include "DatasetStrings.h"
#include "GlVolume.h"
#include "Gdiplus.h"
#include "HeadlessGlContext.h"
#include "Paths.h"
#include "ProgramStart.h"
#include "RenderContext.h"
#include "SceneFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFrame = 512;
constexpr int kFrames = 100;
using Clock = std::chrono::steady_clock;

fs::path outFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    static const fs::path folder = fs::path(tmp ? tmp : "/tmp") / "dravo-movie-bench";
    fs::create_directories(folder);
    return folder;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The sample loaded into a headless context of the movie's size.
struct Setup {
    platform::HeadlessGlContext gl;
    std::unique_ptr<CVolRenderApp> app;
    bool ok = false;

    Setup()
    {
        if (!gl.create(kFrame, kFrame)) {
            std::fprintf(stderr, "no OpenGL context: %s\n", gl.errorText().c_str());
            return;
        }
        registerDatasetStrings();
        app = std::make_unique<CVolRenderApp>();
        app->createScene();
        GlVolume::initTransFunctTextures();
        RenderContext::getInstance()->updateViewport();
        app->getScene().resize(kFrame, kFrame);
        ok = app->openDataset(platform::fromNativePath(DRAVO_SAMPLE_FILE), 4, 100, 100, 1, false, false, false);
        if (!ok)
            std::fprintf(stderr, "the sample did not load from %s\n", DRAVO_SAMPLE_FILE);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

struct Times {
    double render = 0, readBack = 0, encode = 0;
};

// One frame: render, read back (the caller owns the bitmap and its pixels),
// and hand the DIB to encode.
template <class Encode>
void frame(Setup& s, Times& t, Encode&& encode)
{
    RenderContext* rc = RenderContext::getInstance();
    auto start = Clock::now();
    SceneFrame scene(s.app->getScene(), s.app->getVolChannelMngr());
    rc->renderOffscreen(scene);
    glFinish();
    t.render += since(start);
    start = Clock::now();
    Gdiplus::Bitmap* bitmap = nullptr;
    BYTE* pixels = nullptr;
    rc->readOffscreenToBitmap(bitmap, pixels);
    std::unique_ptr<BYTE[]> pixelMemory(pixels);
    std::unique_ptr<Gdiplus::Bitmap> image(bitmap);
    t.readBack += since(start);
    start = Clock::now();
    encode(image.get(), pixels);
    t.encode += since(start);
}

// Runs the ffmpeg program on raw frames read from a file; seconds, or -1.
double ffmpegSeconds(const fs::path& raw, const std::string& output)
{
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgr24 -s " +
                                std::to_string(kFrame) + "x" + std::to_string(kFrame) + " -i '" + raw.string() +
                                "' -vf vflip " + output;
    const auto start = Clock::now();
    const int rc = std::system(command.c_str());
    return rc == 0 ? since(start) : -1;
}

void report(benchmark::State& state, const Times& t, double peer)
{
    const double n = double(state.iterations()) * kFrames;
    state.counters["fps"] = n / (t.render + t.readBack + t.encode);
    state.counters["render_ms"] = 1000 * t.render / n;
    state.counters["readback_ms"] = 1000 * t.readBack / n;
    state.counters["encode_ms"] = 1000 * t.encode / n;
    if (peer > 0) {
        state.counters["ffmpeg_encode_ms"] = 1000 * peer / kFrames;
        state.counters["encode_vs_ffmpeg"] = (t.encode / double(state.iterations())) / peer;
    }
}

// The DIBs of one run, kept for the peer's input.
void keepRaw(std::ofstream& raw, const BYTE* pixels)
{
    raw.write(reinterpret_cast<const char*>(pixels), std::streamsize(kFrame) * kFrame * 3);
}

void uncompressedAvi(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no OpenGL context or sample");
        return;
    }
    const fs::path avi = outFolder() / "movie.avi";
    const fs::path raw = outFolder() / "frames.bgr";
    platform::AviCompressorAnswer answer(comptypeDIB);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kFrame;
    header.biHeight = kFrame;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    Times t;
    for (auto _ : state) {
        const auto start = Clock::now();
        CAviMaker maker;
        if (maker.Open(platform::fromNativePath(avi.string()), header, 25) != CAviMaker::openOk) {
            state.SkipWithError("the AVI did not open");
            return;
        }
        std::ofstream rawOut(raw, std::ios::binary);
        bool written = true;
        for (int i = 0; i < kFrames; ++i)
            frame(s, t, [&](Gdiplus::Bitmap*, BYTE* pixels) {
                written = maker.AddFrame(pixels) && written;
                state.PauseTiming();
                keepRaw(rawOut, pixels);
                state.ResumeTiming();
            });
        const auto closeStart = Clock::now();
        maker.Close();
        t.encode += since(closeStart);
        if (!written)
            state.SkipWithError("a frame was not written");
        state.SetIterationTime(since(start));
    }
    report(state, t, ffmpegSeconds(raw, "-c:v rawvideo -pix_fmt bgr24 -f avi '" + (outFolder() / "peer.avi").string() + "'"));
}

void pngSeries(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no OpenGL context or sample");
        return;
    }
    const fs::path raw = outFolder() / "frames.bgr";
    Times t;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::ofstream rawOut(raw, std::ios::binary);
        for (int i = 0; i < kFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "movie%04d.png", i + 1);
            const std::wstring path = platform::fromNativePath((outFolder() / name).string());
            frame(s, t, [&](Gdiplus::Bitmap* image, BYTE* pixels) {
                s.app->saveImage(image, path, 2);
                state.PauseTiming();
                keepRaw(rawOut, pixels);
                state.ResumeTiming();
            });
        }
        state.SetIterationTime(since(start));
    }
    report(state, t, ffmpegSeconds(raw, "-f image2 '" + (outFolder() / "peer%04d.png").string() + "'"));
}

} // namespace

BENCHMARK(uncompressedAvi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(pngSeries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return runBenchmarksAsTheProgramStarts(argc, argv); }
