// Uploading channel sets into 3D textures and cutting the volume into
// view-aligned slices, on a headless context (Mesa's software renderer).
// The upload is also reported as bytes per second, against the plain copy
// of the same bytes measured in the same run.

#include "GlVolumeData.h"
#include "HeadlessGlContext.h"
#include "ProgramStart.h"
#include "MappedImg.h"
#include "MemMngr.h"
#include "VolChannelMngr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One headless context, 64 × 64, shared by every benchmark in this run. While it is invalid, each
// call tries to create it again and prints the reason when that fails; the callers check isValid
// and skip.
platform::HeadlessGlContext& context()
{
    static platform::HeadlessGlContext gl;
    if (!gl.isValid() && !gl.create(64, 64))
        std::fprintf(stderr, "no OpenGL context: %s\n", gl.errorText().c_str());
    return gl;
}

// A cube of edge voxels, each one byte and of unit size, so one channel holds edge³ bytes: 256
// gives 16,777,216.
VolumeGeometryInfo cubeInfo(int edge)
{
    VolumeGeometryInfo info;
    info.dims = CglXYZ<std::int32_t>(edge, edge, edge);
    info.voxelSize = CglXYZ<float>(1, 1, 1);
    info.bytesPerVoxel = 1;
    return info;
}

// The byte at i is i * 7 + seed, wrapped to 8 bits, so channels made with different seeds hold
// different bytes.
std::unique_ptr<MemMngr> filledStore(std::uint64_t bytes, std::uint8_t seed)
{
    auto store = std::make_unique<MemMngr>();
    store->create(1, bytes, nullptr);
    MappedImg view(store.get(), 0, 0);
    for (std::uint64_t i = 0; i < bytes; ++i)
        view.data[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return store;
}

// range(0) is the cube edge and range(1) the channel count. The bytes reported are iterations ×
// edge³ × channels, so {256, 4} counts 67,108,864 bytes per iteration.
void upload(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const VolumeGeometryInfo info = cubeInfo(edge);
    const std::uint64_t bytes = std::uint64_t(edge) * edge * edge;
    std::vector<std::unique_ptr<MemMngr>> stores;
    std::vector<MemMngr*> pointers;
    for (int c = 0; c < channels; ++c) {
        stores.push_back(filledStore(bytes, static_cast<std::uint8_t>(c)));
        pointers.push_back(stores.back().get());
    }
    for (auto _ : state) {
        if (GlVolumeData::appendSet(info, pointers) != 0) {
            state.SkipWithError("the adapter refused the texture");
            break;
        }
        // The upload is timed until the adapter has finished it, not only until it was queued.
        glFinish();
        // Dropping the set is kept out of the timing. Without the drop, each iteration would add a
        // further set instead of replacing the last.
        state.PauseTiming();
        GlVolumeData::dropAllSets();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * channels));
}

// The floor of any upload: reading the channel bytes once and writing them
// once, as a plain copy does.
void copyFloor(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    const std::uint64_t bytes = std::uint64_t(edge) * edge * edge;
    std::vector<std::uint8_t> src(bytes, 1);
    std::vector<std::uint8_t> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Times computeSlices alone, with no upload and no context check.
void slices(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    VolChannelMngr mngr;
    VolChannel channel{VolFileInfo{}};
    mngr.addSet(VolChannelSet(channel, cubeInfo(edge)));
    GlVolumeData::updateGeometry(mngr);
    const float spacing = GlVolumeData::getBaseSliceSpacing();
    // (1, 2, 3) / √14 has length 1, because 1 + 4 + 9 = 14. It is a direction oblique to every
    // axis.
    const float n = std::sqrt(14.0f);
    const CglXYZ<float> d(1 / n, 2 / n, 3 / n);
    std::vector<SlicePolygon> out;
    for (auto _ : state) {
        GlVolumeData::computeSlices(d, spacing, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The count comes from the output of the last iteration.
    state.counters["polygons"] = static_cast<double>(out.size());
}

// Times updateSliceCache on the view slices, with a direction that changes on each call.
// deleteViewSlices releases them once the loop ends.
void slicesCompiled(benchmark::State& state)
{
    const int edge = static_cast<int>(state.range(0));
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    VolChannelMngr mngr;
    VolChannel channel{VolFileInfo{}};
    mngr.addSet(VolChannelSet(channel, cubeInfo(edge)));
    GlVolumeData::updateGeometry(mngr);
    const float spacing = GlVolumeData::getBaseSliceSpacing();
    const float n = std::sqrt(14.0f);
    float turn = 0;
    for (auto _ : state) {
        // A new direction every time, as while the view turns.
        turn += 1e-4f;
        const CglXYZ<float> d(1 / n + turn, 2 / n, 3 / n);
        GlVolumeData::updateSliceCache(GlVolumeData::getViewSlices(), d, spacing, true);
    }
    GlVolumeData::deleteViewSlices();
}

} // namespace

BENCHMARK(copyFloor)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
// Only upload measures wall time, because the upload also waits on the adapter through glFinish
// and not only on this thread's processor time.
BENCHMARK(upload)->Args({256, 1})->Args({512, 1})->Args({256, 4})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(slices)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(slicesCompiled)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

// Runs the benchmarks after the large-page restart that ProgramStart.h registers.
int main(int argc, char** argv) { return runBenchmarksAsTheProgramStarts(argc, argv); }
