// The VXM writer against one thread of zlib on the same bytes, and the VXM
// reader against one thread of zlib inflating the same level. A 512³
// volume of 8 or 16 bits is reduced on the processor to the levels the
// export plans (the export itself resamples on the graphics adapter; that
// stage is not measured here), then written; the counters give the time
// per byte of the single-thread peer as a ratio, and the export's peak
// resident memory (the level bytes and the chunks in flight) as a ratio to
// the volume's size. It starts the way the program starts, so that the
// level buffers get the huge pages they get in the program.
#include "ExportConvertor.h"
#include "ProgramStart.h"
#include "TransFunctFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using Dims = ExportConvertor::Dims;
constexpr int kEdge = 512;

// A CT-like slab: a noisy cylinder of bone on a noisy background.
template <class T>
std::vector<T> makeVolume()
{
    std::vector<T> v(std::size_t(kEdge) * kEdge * kEdge);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    const float scale = sizeof(T) == 1 ? 1.0f : 257.0f;
    std::size_t i = 0;
    for (int z = 0; z < kEdge; ++z)
        for (int y = 0; y < kEdge; ++y)
            for (int x = 0; x < kEdge; ++x, ++i) {
                const float r = std::hypot(x - 256.0f, y - 256.0f);
                const float base = r < 200 ? (r > 170 ? 200.0f : 90.0f + 30.0f * std::sin(x * 0.1f + z * 0.05f)) : 20;
                v[i] = static_cast<T>(std::clamp(base + noise(random), 0.0f, 255.0f) * scale);
            }
    return v;
}

// The box mean of a level, values to 8 bits as the export stores them.
template <class T>
std::unique_ptr<std::uint8_t[]> reduceLevel(const std::vector<T>& v, const Dims& size, const Dims& f)
{
    auto out = std::make_unique<std::uint8_t[]>(std::size_t(size[0]) * size[1] * size[2]);
    const float maxValue = sizeof(T) == 1 ? 255.0f : 65535.0f;
    std::size_t o = 0;
    for (int z = size[2] - 1; z >= 0; --z)
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x) {
                float sum = 0;
                for (int dz = 0; dz < f[2]; ++dz)
                    for (int dy = 0; dy < f[1]; ++dy)
                        for (int dx = 0; dx < f[0]; ++dx)
                            sum += v[(std::size_t(z * f[2] + dz) * kEdge + (y * f[1] + dy)) * kEdge + x * f[0] + dx];
                out[o++] = static_cast<std::uint8_t>(sum / (f[0] * f[1] * f[2]) / maxValue * 255.0f + 0.5f);
            }
    return out;
}

long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Prepared {
    ExportConvertor::LevelPlan plan;
    std::vector<std::unique_ptr<std::uint8_t[]>> levels;
    std::uint64_t volumeBytes;
};

template <class T>
Prepared prepare()
{
    Prepared p;
    p.plan = ExportConvertor::planLevels(3, 1, 2, Dims{kEdge, kEdge, kEdge}, CglXYZ<float>(1, 1, 1));
    const std::vector<T> volume = makeVolume<T>();
    for (std::size_t k = 0; k < p.plan.sizes.size(); ++k)
        p.levels.push_back(reduceLevel(volume, p.plan.sizes[k], p.plan.factors[k]));
    p.volumeBytes = volume.size() * sizeof(T);
    return p;
}

std::uint64_t levelBytes(const Dims& d) { return std::uint64_t(d[0]) * d[1] * d[2]; }

// Seconds of one thread deflating the levels' chunks.
double singleThreadDeflate(const Prepared& p)
{
    const auto start = std::chrono::steady_clock::now();
    int k = 0;
    for (int level = 0; level < 8; ++level) {
        if (!p.plan.mask[level])
            continue;
        const std::uint64_t total = levelBytes(p.plan.sizes[k]);
        const std::uint64_t chunk = std::min<std::uint64_t>(total, ExportConvertor::chunkSizes.at(level));
        std::vector<Bytef> out(compressBound(chunk));
        for (std::uint64_t at = 0; at < total; at += chunk) {
            uLongf length = out.size();
            compress(out.data(), &length, p.levels[k].get() + at, std::min(chunk, total - at));
        }
        ++k;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

VxmContext context()
{
    VxmContext c;
    c.version = 3;
    c.nrVolumes = 1;
    c.volumeNames = {"bench"};
    c.weights = {1.0f};
    return c;
}

std::vector<std::vector<std::uint8_t>> transFunctBlocks()
{
    std::vector<std::uint8_t> block;
    TransFunctFile::getInstance().writeToBuffer(TransferFunction(TransferFunction::VA), block);
    return {block};
}

std::wstring benchFile() { return (std::filesystem::temp_directory_path() / "dravo_bench.vxm").wstring(); }

template <class T>
void BM_ExportVxm(benchmark::State& state)
{
    Prepared p = prepare<T>();
    const double peer = singleThreadDeflate(p);
    const std::vector<std::vector<std::vector<float>>> histograms(p.plan.sizes.size(),
                                                                  {std::vector<float>(256, 0.0f)});
    double seconds = 0;
    long peakKb = 0;
    for (auto _ : state) {
        // The export holds its level bytes while it writes: the peak counts
        // them and the chunks in flight, not the source volume.
        const long base = residentKb("VmRSS:");
        std::uint64_t levelTotal = 0;
        for (const Dims& d : p.plan.sizes)
            levelTotal += levelBytes(d);
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const int result = ExportConvertor::writeVxmData(benchFile(), context(), transFunctBlocks(), p.plan.mask,
                                                         histograms, p.levels, p.plan.sizes, p.plan.voxelSizes,
                                                         p.plan.factors, nullptr);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 0)
            state.SkipWithError("the write failed");
        peakKb = residentKb("VmHWM:") - base + long(levelTotal / 1024);
        state.SetIterationTime(seconds);
    }
    state.counters["speedup_vs_1_thread_deflate"] = peer / seconds;
    state.counters["peak_memory_to_volume"] = double(peakKb) * 1024.0 / double(p.volumeBytes);
    state.counters["file_MB"] = double(std::filesystem::file_size(benchFile())) / 1e6;
}

// Each level the 8-bit export wrote, read by readVxmData, against one
// thread of zlib inflating the same chunks into memory that is already
// there. The two alternate, three rounds of each; the counters give the
// ratio of each round (read time over inflate time) and their median.
void BM_LoadVxmLevel(benchmark::State& state)
{
    static const Prepared p = [] {
        Prepared prepared = prepare<std::uint8_t>();
        const std::vector<std::vector<std::vector<float>>> histograms(prepared.plan.sizes.size(),
                                                                      {std::vector<float>(256, 0.0f)});
        ExportConvertor::writeVxmData(benchFile(), context(), transFunctBlocks(), prepared.plan.mask, histograms,
                                      prepared.levels, prepared.plan.sizes, prepared.plan.voxelSizes,
                                      prepared.plan.factors, nullptr);
        return prepared;
    }();
    const auto k = static_cast<std::size_t>(state.range(0));
    if (k >= p.plan.sizes.size()) {
        state.SkipWithError("the export planned fewer levels");
        return;
    }
    int level = -1;
    for (std::size_t stored = 0; stored <= k; ++level)
        stored += p.plan.mask[level + 1] ? 1 : 0;
    const std::uint64_t total = levelBytes(p.plan.sizes[k]);
    const std::uint64_t chunk = std::min<std::uint64_t>(total, ExportConvertor::chunkSizes.at(level));
    std::vector<std::vector<Bytef>> streams;
    for (std::uint64_t at = 0; at < total; at += chunk) {
        uLongf length = compressBound(chunk);
        streams.emplace_back(length);
        compress(streams.back().data(), &length, p.levels[k].get() + at, std::min(chunk, total - at));
        streams.back().resize(length);
    }
    auto out = std::make_unique<std::uint8_t[]>(total);
    const auto inflateSeconds = [&] {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t at = 0;
        for (const auto& s : streams) {
            uLongf length = std::min(chunk, total - at);
            uncompress(out.get() + at, &length, s.data(), s.size());
            at += length;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        const double peer = inflateSeconds();
        VxmContext c;
        std::vector<TransferFunction> tfs;
        Dims dims{};
        CglXYZ<float> voxelSize, factors;
        std::unique_ptr<std::uint8_t[]> data;
        const auto t0 = std::chrono::steady_clock::now();
        if (ExportConvertor::readVxmData(benchFile(), level, c, tfs, dims, voxelSize, factors, data) != 0)
            state.SkipWithError("the read failed");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / peer);
    }
    for (std::size_t i = 0; i < ratios.size(); ++i)
        state.counters["time_vs_inflate_" + std::to_string(i + 1)] = ratios[i];
    std::sort(ratios.begin(), ratios.end());
    state.counters["time_vs_inflate"] = ratios[ratios.size() / 2];
    state.counters["level"] = level;
    state.counters["chunks"] = double(streams.size());
    state.counters["MB"] = double(total) / 1e6;
}

} // namespace

BENCHMARK(BM_ExportVxm<std::uint8_t>)->Name("ExportVxm/512^3/8bit")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportVxm<std::uint16_t>)->Name("ExportVxm/512^3/16bit")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadVxmLevel)->Name("LoadVxmLevel")->DenseRange(0, 3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return runBenchmarksAsTheProgramStarts(argc, argv); }
