// Loading a whole dataset the way the program does (scan, read, reduce,
// build, upload into a headless context on Mesa's software renderer): a
// 512³ stack of 8-bit TIFF slices, one of 16-bit slices and a 512³ VXM file.
// Reported as ratios measured in the same run: the time against reading the
// same file bytes from the page cache, and the peak resident memory the
// load added against the volume's size. The upload to the adapter is
// reported on its own (the driver makes and zero-fills the texture during
// the build of a stack, beside the slice threads), and the VXM load also
// against zlib inflating its stream alone. DRAVO_BENCH_STAGES=1 prints
// each round's stages: the first round of a process is the one a user's
// first load meets, with memory the process has never touched.

#include "CVolRenderApp.h"
#include "DatasetStrings.h"
#include "GlVolumeData.h"
#include "HeadlessGlContext.h"
#include "ProgramStart.h"
#include "LoadProgress.h"
#include "SliceFiles.h"
#include "VxmTestFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kEdge = 512;
using Clock = std::chrono::steady_clock;

platform::HeadlessGlContext& context()
{
    static platform::HeadlessGlContext gl;
    if (!gl.isValid() && !gl.create(64, 64))
        std::fprintf(stderr, "no OpenGL context: %s\n", gl.errorText().c_str());
    return gl;
}

fs::path dataFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    static const fs::path folder = fs::path(tmp ? tmp : "/tmp") / "dravo-dataset-bench";
    return folder;
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The voxel value of (x, y, z): a smooth pattern, so compression and
// histograms see ordinary data.
unsigned value(int x, int y, int z) { return static_cast<unsigned>((x * 3 + y * 5 + z * 7) ^ (x * y >> 6)); }

// A stack of kEdge slices, written once per run; the paths of its files.
std::vector<fs::path> tiffStack(int bits)
{
    const fs::path folder = dataFolder() / ("tif" + std::to_string(bits));
    fs::create_directories(folder);
    std::vector<fs::path> files;
    for (int z = 0; z < kEdge; ++z) {
        char name[32];
        std::snprintf(name, sizeof name, "stack%04d.tif", z + 1);
        files.push_back(folder / name);
        if (fs::exists(files.back()))
            continue;
        dravo::slicefiles::TiffSpec spec;
        spec.width = spec.height = kEdge;
        spec.bitsPerSample = static_cast<std::uint32_t>(bits);
        spec.pixels.reserve(std::size_t(kEdge) * kEdge * std::size_t(bits / 8));
        for (int y = 0; y < kEdge; ++y)
            for (int x = 0; x < kEdge; ++x) {
                const unsigned v = bits == 8 ? value(x, y, z) & 0xFF : (value(x, y, z) * 37) & 0xFFFF;
                spec.pixels.push_back(static_cast<BYTE>(v));
                if (bits == 16)
                    spec.pixels.push_back(static_cast<BYTE>(v >> 8));
            }
        writeBytes(files.back(), dravo::slicefiles::makeTiff(spec));
    }
    return files;
}

std::vector<std::uint8_t> vxmVoxels()
{
    std::vector<std::uint8_t> voxels(std::size_t(kEdge) * kEdge * kEdge);
    std::size_t i = 0;
    for (int z = 0; z < kEdge; ++z)
        for (int y = 0; y < kEdge; ++y)
            for (int x = 0; x < kEdge; ++x)
                voxels[i++] = static_cast<std::uint8_t>(value(x, y, z));
    return voxels;
}

// The floor of any VXM reader: zlib inflating the file's one stream of
// voxels into memory that is already there; the seconds it took.
double inflateSeconds()
{
    const std::vector<std::uint8_t> voxels = vxmVoxels();
    uLongf packedLength = compressBound(voxels.size());
    std::vector<Bytef> packed(packedLength);
    if (compress(packed.data(), &packedLength, voxels.data(), voxels.size()) != Z_OK)
        return 0;
    std::vector<Bytef> out(voxels.size(), 1);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        uLongf outLength = out.size();
        const auto start = Clock::now();
        if (uncompress(out.data(), &outLength, packed.data(), packedLength) != Z_OK)
            return 0;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::vector<fs::path> vxmFile()
{
    const fs::path file = dataFolder() / "volume.vxm";
    if (!fs::exists(file)) {
        fs::create_directories(dataFolder());
        dravo::test::VxmTestFile vxm;
        dravo::test::VxmTestLevel level;
        level.level = 4;
        level.dims = {kEdge, kEdge, kEdge};
        level.voxels = vxmVoxels();
        vxm.levels = {level};
        const auto bytes = vxm.build();
        writeBytes(file, std::string(bytes.begin(), bytes.end()));
    }
    return {file};
}

// Reads every byte of the files as a plain reader would, from the page
// cache once they were read before; the seconds it took.
double readSeconds(const std::vector<fs::path>& files)
{
    std::vector<char> buffer(1 << 20);
    const auto start = Clock::now();
    for (const fs::path& file : files) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in)
            continue;
        while (std::fread(buffer.data(), 1, buffer.size(), in) == buffer.size()) {
        }
        std::fclose(in);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

// Resets the peak resident size to the current one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void load(benchmark::State& state, std::vector<fs::path> (*makeFiles)(), int bytesPerVoxel)
{
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::vector<fs::path> files = makeFiles();
    registerDatasetStrings();
    CVolRenderApp app;
    app.createScene();
    GlVolumeData::initTransFunctTextures();
    // Large enough for a 512³ volume of 16-bit voxels unreduced.
    app.getPreferences().setMaxVolSizeMethod(1);
    app.getPreferences().setMaxTexSize(2048);

    std::map<std::wstring, double> stageSeconds;
    std::wstring stage;
    Clock::time_point stageStart;
    LoadProgress::setObserver([&](const std::wstring& text, int step) {
        if (step < 0) {
            const auto now = Clock::now();
            if (!stage.empty())
                stageSeconds[stage] += std::chrono::duration<double>(now - stageStart).count();
            stage = text;
            stageStart = now;
        }
        return false;
    });

    const double volumeBytes = double(kEdge) * kEdge * kEdge * bytesPerVoxel;
    double loadTotal = 0, readTotal = 0, peakRatio = 0, uploadTotal = 0;
    // Each round reads the bytes, then loads them: the ratio of the two.
    std::vector<double> roundRatios;
    double roundRead = 0;
    std::map<std::wstring, double> stageTotals;
    for (auto _ : state) {
        state.PauseTiming();
        app.clearDataset();
        roundRead = readSeconds(files);
        readTotal += roundRead;
        stageSeconds.clear();
        stage.clear();
        resetPeak();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();

        const auto start = Clock::now();
        if (!app.openDataset(files.front().wstring(), 4, 100, 100, 1, false, false, false)) {
            state.SkipWithError("the dataset did not load");
            break;
        }
        glFinish();
        const auto end = Clock::now();

        state.PauseTiming();
        loadTotal += std::chrono::duration<double>(end - start).count();
        roundRatios.push_back(std::chrono::duration<double>(end - start).count() / roundRead);
        if (std::getenv("DRAVO_BENCH_STAGES"))
            std::fprintf(stderr, "round %zu: %.3f s, read %.3f s\n", roundRatios.size(),
                         std::chrono::duration<double>(end - start).count(), roundRead);
        if (!stage.empty())
            stageSeconds[stage] += std::chrono::duration<double>(end - stageStart).count();
        for (const auto& [text, seconds] : stageSeconds) {
            if (text.find(L"Uploading volume") != std::wstring::npos)
                uploadTotal += seconds;
            stageTotals[text] += seconds;
            if (std::getenv("DRAVO_BENCH_STAGES"))
                std::fprintf(stderr, "  round %zu: %ls: %.3f s\n", roundRatios.size(), text.c_str(), seconds);
        }
        peakRatio = std::max(peakRatio, double(statusKb("VmHWM") - before) * 1024.0 / volumeBytes);
        state.ResumeTiming();
    }
    LoadProgress::setObserver({});
    app.clearDataset();
    GlVolumeData::releaseGlResources();
    const double n = double(state.iterations());
    state.counters["time_vs_read"] = loadTotal / readTotal;
    for (std::size_t i = 0; i < roundRatios.size(); ++i)
        state.counters["time_vs_read_" + std::to_string(i + 1)] = roundRatios[i];
    state.counters["upload_s"] = uploadTotal / n;
    state.counters["time_vs_read_without_upload"] = (loadTotal - uploadTotal) / readTotal;
    state.counters["peak_rss_vs_volume"] = peakRatio;
    state.counters["read_s"] = readTotal / n;
    if (makeFiles == vxmFile) {
        const double inflate = inflateSeconds();
        state.counters["inflate_s"] = inflate;
        if (inflate > 0)
            state.counters["time_vs_inflate"] = loadTotal / n / inflate;
    }
    if (std::getenv("DRAVO_BENCH_STAGES"))
        for (const auto& [text, seconds] : stageTotals)
            std::fprintf(stderr, "%ls: %.3f s\n", text.c_str(), seconds / n);
}

std::vector<fs::path> tiff8Stack() { return tiffStack(8); }
std::vector<fs::path> tiff16Stack() { return tiffStack(16); }

void tiff8(benchmark::State& state) { load(state, tiff8Stack, 1); }
void tiff16(benchmark::State& state) { load(state, tiff16Stack, 2); }
void vxm(benchmark::State& state) { load(state, vxmFile, 1); }

} // namespace

BENCHMARK(tiff8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tiff16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(vxm)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runBenchmarksAsTheProgramStarts(argc, argv); }
