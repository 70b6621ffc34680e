// Writing a 100-frame movie of the sample volume at 512 × 512 the way the
// movie job does: each frame rendered off screen on a headless context
// (Mesa's software renderer), read back into a bottom-up DIB and encoded,
// as an uncompressed AVI and as a PNG series. Reports frames per second and
// milliseconds per frame for render, read-back and encode, and, as a peer,
// the ffmpeg program encoding the same frames to the same output. The PNG
// series is written as the movie job writes it, each image encoded on the
// writer's thread while the next frame renders: its encode_ms is the time
// the renderer waited for the writer, png_encode_ms the writer's own time
// per image, set against ffmpeg's on one thread (encode_vs_ffmpeg_1thread;
// in processor time encode_cpu_vs_ffmpeg_1thread, as the wall time of the
// writer's thread grows with the rendering beside it) and with its default
// threads; the _kb counters give the mean file sizes.

#include "AviCompressors.h"
#include "CAviMaker.h"
#include "CVolRenderApp.h"
#include "DatasetStrings.h"
#include "GlVolumeData.h"
#include "Gdiplus.h"
#include "HeadlessGlContext.h"
#include "ImageSeriesWriter.h"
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
#include <mutex>

#include <sys/resource.h>
#include <time.h>
#include <memory>
#include <string>
#include <vector>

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

// Processor seconds of the calling thread, and of the finished children.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double childrenCpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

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
        GlVolumeData::initTransFunctTextures();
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

// Mean size in kilobytes of the files whose names start with prefix.
double meanKilobytes(const std::string& prefix)
{
    std::uintmax_t bytes = 0;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(outFolder()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            bytes += entry.file_size();
            ++count;
        }
    return count > 0 ? double(bytes) / count / 1024.0 : 0.0;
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
    std::mutex encodeMutex;
    double writerSeconds = 0;
    double writerCpuSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::ofstream rawOut(raw, std::ios::binary);
        {
            ImageSeriesWriter writer([&](Gdiplus::Bitmap& image, const std::wstring& path) {
                const auto encodeStart = Clock::now();
                const double cpuStart = threadCpuSeconds();
                CVolRenderApp::saveImage(&image, path, 2, 100);
                const std::lock_guard lock(encodeMutex);
                writerSeconds += since(encodeStart);
                writerCpuSeconds += threadCpuSeconds() - cpuStart;
            });
            for (int i = 0; i < kFrames; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "movie%04d.png", i + 1);
                const std::wstring path = platform::fromNativePath((outFolder() / name).string());
                frame(s, t, [&](Gdiplus::Bitmap* image, BYTE* pixels) {
                    // The movie job hands the writer a bitmap of its own.
                    std::unique_ptr<Gdiplus::Bitmap> copy(image->Clone(
                        0, 0, INT(image->GetWidth()), INT(image->GetHeight()), Gdiplus::PixelFormat24bppRGB));
                    writer.write(std::move(copy), path);
                    state.PauseTiming();
                    keepRaw(rawOut, pixels);
                    state.ResumeTiming();
                });
            }
            const auto finishStart = Clock::now();
            writer.finish();
            t.encode += since(finishStart);
        }
        state.SetIterationTime(since(start));
    }
    // The writer again on the same frames, one thread with nothing rendering
    // beside it, as ffmpeg runs.
    double aloneSeconds = 0;
    {
        std::ifstream rawIn(raw, std::ios::binary);
        std::vector<BYTE> pixels(std::size_t(kFrame) * kFrame * 3);
        for (int i = 0; i < kFrames; ++i) {
            if (!rawIn.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size())))
                break;
            Gdiplus::Bitmap dib(kFrame, kFrame, -kFrame * 3, Gdiplus::PixelFormat24bppRGB,
                                pixels.data() + pixels.size() - std::size_t(kFrame) * 3);
            char name[32];
            std::snprintf(name, sizeof name, "alone%04d.png", i + 1);
            const auto start = Clock::now();
            CVolRenderApp::saveImage(&dib, platform::fromNativePath((outFolder() / name).string()), 2, 100);
            aloneSeconds += since(start);
        }
    }
    const double childrenBefore = childrenCpuSeconds();
    const double oneThread =
        ffmpegSeconds(raw, "-threads 1 -f image2 '" + (outFolder() / "peer1t%04d.png").string() + "'");
    const double oneThreadCpu = childrenCpuSeconds() - childrenBefore;
    const double peer = ffmpegSeconds(raw, "-f image2 '" + (outFolder() / "peer%04d.png").string() + "'");
    report(state, t, peer);
    const double n = double(state.iterations()) * kFrames;
    state.counters["png_encode_ms"] = 1000 * writerSeconds / n;
    if (peer > 0)
        state.counters["encode_vs_ffmpeg"] = (writerSeconds / double(state.iterations())) / peer;
    if (oneThread > 0) {
        state.counters["ffmpeg_1thread_encode_ms"] = 1000 * oneThread / kFrames;
        state.counters["encode_vs_ffmpeg_1thread"] = (writerSeconds / double(state.iterations())) / oneThread;
        // The same in processor time, which the rendering beside the
        // writer does not stretch.
        state.counters["png_encode_cpu_ms"] = 1000 * writerCpuSeconds / n;
        state.counters["ffmpeg_1thread_cpu_ms"] = 1000 * oneThreadCpu / kFrames;
        state.counters["encode_cpu_vs_ffmpeg_1thread"] = (writerCpuSeconds / double(state.iterations())) / oneThreadCpu;
        state.counters["png_alone_ms"] = 1000 * aloneSeconds / kFrames;
        state.counters["alone_vs_ffmpeg_1thread"] = aloneSeconds / oneThread;
    }
    state.counters["png_kb"] = meanKilobytes("movie0");
    state.counters["ffmpeg_png_kb"] = meanKilobytes("peer1t");
}

} // namespace

BENCHMARK(uncompressedAvi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(pngSeries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return runBenchmarksAsTheProgramStarts(argc, argv); }
