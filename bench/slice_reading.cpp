// Reading a stack of 512 slices of 512 x 512 pixels from the page cache
// through the slice readers into CImg views, against reading the same files
// with plain open/read/close calls. Each iteration reads the stack both
// ways; "ratio" is the readers' time over the plain reads'.
//
// Like is compared with like: both sides read every byte of each slice
// file (for raw stacks, each slice's bytes of the one file) and land them
// in one slice-sized buffer that is used again for the next slice: the
// plain side in its buffer, the readers in the bits of one CDib, which the
// loader views as a CImg without copying. Neither side copies into a
// volume. What the readers do beyond the plain read is theirs to pay for:
// checking the header, turning rows bottom up and converting samples.
// The slices are written to a temporary folder once per run and read once
// before measuring, so that both sides find them in the page cache.
#include "CDib.h"
#include "CImg.h"
#include "RawDataInfo.h"
#include "SliceFiles.h"
#include "VolChannelTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace dravo::slicefiles;

namespace {

constexpr int sliceCount = 512;
constexpr int side = 512;

struct Stack {
    std::vector<std::wstring> paths; // one per slice; raw stacks repeat the one file
    std::vector<std::string> nativePaths;
    std::vector<std::uint64_t> offsets; // where each slice's bytes start
    std::uint64_t bytesPerRead = 0;      // what the plain read takes per slice
    int fileType = imgFileBmp;
    int bits = 8;
};

// The slices' folder, removed at exit.
struct SliceFolder {
    SliceFolder() : path(fs::temp_directory_path() / ("dravo-bench-slices-" + std::to_string(getpid()))) {
        fs::create_directories(path);
    }
    ~SliceFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
} g_folder;

const fs::path& folder() { return g_folder.path; }

std::vector<BYTE> pattern(std::size_t bytes, int seed) {
    std::vector<BYTE> data(bytes);
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    for (auto& b : data) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<BYTE>(state);
    }
    return data;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Reads every file once, so that the measured passes find it cached.
void warm(const Stack& stack) {
    std::vector<char> buffer(1 << 20);
    for (const std::string& path : std::set<std::string>(stack.nativePaths.begin(), stack.nativePaths.end())) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
}

Stack makeStack(const std::string& kind, int bits) {
    Stack stack;
    stack.bits = bits;
    const std::size_t sliceBytes = std::size_t(side) * side * (bits / 8);
    if (kind == "raw") {
        const fs::path path = folder() / ("stack" + std::to_string(bits) + ".raw");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < sliceCount; ++i) {
            const std::vector<BYTE> data = pattern(sliceBytes, i);
            out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        }
        for (int i = 0; i < sliceCount; ++i) {
            stack.paths.push_back(path.wstring());
            stack.nativePaths.push_back(path.string());
            stack.offsets.push_back(std::uint64_t(i) * sliceBytes);
        }
        stack.fileType = imgFileRaw;
        stack.bytesPerRead = sliceBytes;
    } else {
        for (int i = 0; i < sliceCount; ++i) {
            std::string bytes;
            if (kind == "bmp") {
                BmpSpec spec{side, side, static_cast<WORD>(bits), 0, bits == 8 ? grayPalette() : std::vector<BYTE>{},
                             pattern(sliceBytes, i), {}, 0};
                bytes = makeBmp(spec);
                stack.fileType = imgFileBmp;
            } else {
                TiffSpec spec;
                spec.width = spec.height = side;
                spec.bitsPerSample = static_cast<std::uint32_t>(bits);
                spec.rowsPerStrip = 16;
                spec.pixels = pattern(sliceBytes, i);
                bytes = makeTiff(spec);
                stack.fileType = imgFileTif;
            }
            const fs::path path = folder() / (kind + std::to_string(bits) + "_" + std::to_string(i));
            writeFile(path, bytes);
            stack.paths.push_back(path.wstring());
            stack.nativePaths.push_back(path.string());
            stack.offsets.push_back(0);
            stack.bytesPerRead = bytes.size();
        }
    }
    warm(stack);
    return stack;
}

// The plain side's buffer starts on a cache line: the kernel copies from
// the page cache fastest into an aligned place, and the plain reads should
// get their best case.
struct alignas(64) CacheLine {
    char bytes[64];
};

double plainPass(const Stack& stack, std::vector<CacheLine>& lines) {
    char* const buffer = lines.front().bytes;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < stack.nativePaths.size(); ++i) {
        const int fd = ::open(stack.nativePaths[i].c_str(), O_RDONLY);
        const ssize_t got = ::pread(fd, buffer, stack.bytesPerRead, off_t(stack.offsets[i]));
        ::close(fd);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The loader's way: read into a CDib and view its bits as an 8-bit or
// 16-bit image with 4-byte rows, bottom row first.
template <class T, class U>
bool view(CDib& dib) {
    CImg<T, U> image(0, 0, 1, 0);
    return image.attach(dib.getBits(), dib.getSize(), 4, nullptr, 1) != 0;
}

double readerPass(const Stack& stack, bool keep16) {
    CDib dib;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < stack.paths.size(); ++i) {
        dib.setConvertTo8Bit(!keep16);
        const int frame = stack.fileType == imgFileRaw ? static_cast<int>(i) : 0;
        if (dib.read(stack.paths[i], stack.fileType, frame) == 0)
            return -1;
        const bool viewed = dib.getHeader()->biBitCount == 16 ? view<unsigned short, DWORD>(dib)
                                                              : view<unsigned char, unsigned short>(dib);
        benchmark::DoNotOptimize(viewed);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void readStack(benchmark::State& state, const std::string& kind, int bits, bool keep16) {
    static std::map<std::string, Stack> stacks;
    const std::string key = kind + std::to_string(bits);
    if (!stacks.count(key))
        stacks.emplace(key, makeStack(kind, bits));
    const Stack& stack = stacks.at(key);
    if (kind == "raw") {
        RawDataInfo format;
        format.dataType = bits == 16 ? rawUnsignedShort : rawUnsignedChar;
        format.width = format.height = side;
        format.zSize = sliceCount;
        format.maxValue = bits == 16 ? 4095 : 255;
        setRawSliceFormat(format);
    }
    std::vector<CacheLine> buffer((stack.bytesPerRead + sizeof(CacheLine) - 1) / sizeof(CacheLine));
    double plain = 0, readers = 0;
    for (auto _ : state) {
        plain += plainPass(stack, buffer);
        const double t = readerPass(stack, keep16);
        if (t < 0) {
            state.SkipWithError("a slice could not be read");
            break;
        }
        readers += t;
        state.SetIterationTime(t);
    }
    resetRawSliceFormat();
    state.counters["ratio"] = plain > 0 ? readers / plain : 0;
    state.counters["plain_ms"] = 1000 * plain / std::max<double>(1, double(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * sliceCount * std::int64_t(stack.bytesPerRead));
}

} // namespace

BENCHMARK_CAPTURE(readStack, bmp8, std::string("bmp"), 8, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, bmp16, std::string("bmp"), 16, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, tiff8, std::string("tiff"), 8, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, tiff16, std::string("tiff"), 16, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, tiff16_to8, std::string("tiff"), 16, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, raw8, std::string("raw"), 8, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readStack, raw16, std::string("raw"), 16, false)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
