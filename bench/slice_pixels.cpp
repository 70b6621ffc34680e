// Slice pixel loops against the memory bandwidth of this machine: each
// benchmark reports the source bytes it reads per second, next to a plain
// copy of the same bytes.
#include "CImg.h"
#include "ImageConversion.h"
#include "SliceReduction.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A 2048 × 2048 slice of 16-bit samples is 8,388,608 bytes (kBytes16).
constexpr LONG kSide = 2048;
using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;

// Values wrap to 16 bits. For example, (2047, 2047) gives 63457 + 34799 = 98256, stored as 98256 -
// 65536 = 32720.
Img16 slice16() {
    Img16 img(kSide, kSide, 4, 0);
    for (LONG y = 0; y < kSide; ++y)
        for (LONG x = 0; x < kSide; ++x)
            img.rows[y][x] = static_cast<unsigned short>(x * 31 + y * 17);
    return img;
}

constexpr std::int64_t kBytes16 = std::int64_t{kSide} * kSide * 2;

// A plain memcpy of the same byte count, the bandwidth baseline the other loops are set beside.
void copyReference(benchmark::State& state) {
    const Img16 source = slice16();
    Img16 target(kSide, kSide, 4, 0);
    for (auto _ : state) {
        std::memcpy(target.rows[0], source.rows[0], std::size_t(kBytes16));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes16);
}

void assignInPlace(benchmark::State& state) {
    const Img16 source = slice16();
    Img16 target(kSide, kSide, 4, 0);
    for (auto _ : state) {
        target = source;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes16);
}

void convertWindow16(benchmark::State& state) {
    const Img16 source = slice16();
    std::vector<unsigned short> raw(source.rows[0], source.rows[0] + std::size_t(kSide) * kSide);
    Img8 target(kSide, kSide, 4, 0);
    for (auto _ : state) {
        // Maps the raw 16-bit samples through the window 1000 to 30000 into the 8-bit image.
        target.convertWindow<unsigned short>(1000, 30000, raw.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes16);
}

void copyImg16to8(benchmark::State& state) {
    const Img16 source = slice16();
    Img8 target(kSide, kSide, 4, 0);
    const POINT origin{0, 0};
    for (auto _ : state) {
        copyImg(&target, &origin, &source, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes16);
}

// Two source slices per call, so each iteration counts twice the slice's bytes.
void binMean2(benchmark::State& state) {
    const std::vector<Img16> stack(2, slice16());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageBinMean(stack.data(), 2, 2, 2));
    // Only the bytes read from the sources are counted, not the binned output.
    state.SetBytesProcessed(state.iterations() * kBytes16 * 2);
}

void binMedian2(benchmark::State& state) {
    const std::vector<Img16> stack(2, slice16());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageBinMedian(stack.data(), 2, 2, 2));
    state.SetBytesProcessed(state.iterations() * kBytes16 * 2);
}

} // namespace

BENCHMARK(copyReference);
BENCHMARK(assignInPlace);
BENCHMARK(convertWindow16);
BENCHMARK(copyImg16to8);
BENCHMARK(binMean2);
BENCHMARK(binMedian2);
BENCHMARK_MAIN();
