// Raw slices as the process-wide raw slice format describes them: samples
// of any supported type and byte order, windowed onto 8 bits.
#include "CDib.h"
#include "CImg.h"
#include "RawDataInfo.h"
#include "SliceReading.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace dravo::data::slice;

namespace {

RawDataInfo g_rawSliceFormat{};

template <class S>
void reverseSamples(BYTE* bytes, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        S v;
        std::memcpy(&v, bytes + i * sizeof v, sizeof v);
        if constexpr (sizeof v == 2)
            v = __builtin_bswap16(v);
        else if constexpr (sizeof v == 4)
            v = __builtin_bswap32(v);
        else
            v = __builtin_bswap64(v);
        std::memcpy(bytes + i * sizeof v, &v, sizeof v);
    }
}

void reverseSampleBytes(BYTE* bytes, std::uint64_t count, int sampleSize) {
    switch (sampleSize) {
    case 4: reverseSamples<std::uint32_t>(bytes, count); break;
    case 8: reverseSamples<std::uint64_t>(bytes, count); break;
    default: break;
    }
}

template <class S>
void convert(CImg<unsigned char, unsigned short>& view, const RawDataInfo& format, const BYTE* samples) {
    view.convertWindow(RawDataInfo::slotValue<S>(format.minValue), RawDataInfo::slotValue<S>(format.maxValue),
                       reinterpret_cast<const S*>(samples));
}

// The window of a 16-bit slice in 16-bit fixed point: x = v - low held
// between 0 and `limit`, then (x * m + 2^23) >> 24 with the 32-bit m split
// in halves so that each step fits 16 bits. Signed samples are moved into
// unsigned order first. Only used where it gives the conversion's own
// result for every one of the 65536 values.
struct FixedWindow {
    std::uint16_t flip = 0;
    std::uint16_t low = 0;
    std::uint16_t limit = 0;
    std::uint16_t high = 0; // m >> 16
    std::uint16_t rest = 0; // m & 0xFFFF
};

// The fixed-point result, or more than 255 where a 16-bit step would wrap.
unsigned fixedWindow(std::uint16_t bits, const FixedWindow& w) {
    const unsigned u = bits ^ w.flip;
    const unsigned x = std::min(u > w.low ? u - w.low : 0u, unsigned{w.limit});
    const unsigned sum = (x * w.high & 0xFFFFu) + (x * w.rest >> 16) + 128;
    return sum > 0xFFFFu ? 256 : sum >> 8;
}

#if defined(__x86_64__)
bool vectorWindowAvailable() { return __builtin_cpu_supports("avx2"); }

// fixedWindow on a row, 32 samples a step.
template <bool Swap>
__attribute__((target("avx2"))) void fixedWindowRow(const BYTE* src, BYTE* dst, std::size_t width,
                                                      const FixedWindow& w) {
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(w.flip));
    const __m256i low = _mm256_set1_epi16(static_cast<short>(w.low));
    const __m256i limit = _mm256_set1_epi16(static_cast<short>(w.limit));
    const __m256i high = _mm256_set1_epi16(static_cast<short>(w.high));
    const __m256i rest = _mm256_set1_epi16(static_cast<short>(w.rest));
    const __m256i half = _mm256_set1_epi16(128);
    auto window = [&](__m256i v) __attribute__((target("avx2"))) {
        if constexpr (Swap)
            v = _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
        const __m256i x = _mm256_min_epu16(_mm256_subs_epu16(_mm256_xor_si256(v, flip), low), limit);
        const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(x, high), _mm256_mulhi_epu16(x, rest));
        return _mm256_srli_epi16(_mm256_add_epi16(product, half), 8);
    };
    std::size_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i a = window(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x)));
        const __m256i b = window(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * x + 32)));
        // The pack works within 128-bit halves; the permute puts them in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }
    for (; x < width; ++x) {
        std::uint16_t bits;
        std::memcpy(&bits, src + 2 * x, 2);
        dst[x] = static_cast<BYTE>(fixedWindow(Swap ? __builtin_bswap16(bits) : bits, w));
    }
}

// The same with 512-bit registers, 64 samples a step; the rest of the row
// goes the 256-bit way.
template <bool Swap>
__attribute__((target("avx512bw"))) void fixedWindowRowWide(const BYTE* src, BYTE* dst, std::size_t width,
                                                             const FixedWindow& w) {
    const __m512i flip = _mm512_set1_epi16(static_cast<short>(w.flip));
    const __m512i low = _mm512_set1_epi16(static_cast<short>(w.low));
    const __m512i limit = _mm512_set1_epi16(static_cast<short>(w.limit));
    const __m512i high = _mm512_set1_epi16(static_cast<short>(w.high));
    const __m512i rest = _mm512_set1_epi16(static_cast<short>(w.rest));
    const __m512i half = _mm512_set1_epi16(128);
    // The pack works within 128-bit quarters; this puts them in order.
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    auto window = [&](__m512i v) __attribute__((target("avx512bw"))) {
        if constexpr (Swap)
            v = _mm512_or_si512(_mm512_slli_epi16(v, 8), _mm512_srli_epi16(v, 8));
        const __m512i x = _mm512_min_epu16(_mm512_subs_epu16(_mm512_xor_si512(v, flip), low), limit);
        const __m512i product = _mm512_add_epi16(_mm512_mullo_epi16(x, high), _mm512_mulhi_epu16(x, rest));
        return _mm512_srli_epi16(_mm512_add_epi16(product, half), 8);
    };
    std::size_t x = 0;
    for (; x + 64 <= width; x += 64) {
        const __m512i a = window(_mm512_loadu_si512(src + 2 * x));
        const __m512i b = window(_mm512_loadu_si512(src + 2 * x + 64));
        // (The masked permute: the plain one trips a false warning about an
        // uninitialised operand in this compiler's header.)
        _mm512_storeu_si512(dst + x, _mm512_maskz_permutexvar_epi64(0xFF, order, _mm512_packus_epi16(a, b)));
    }
    fixedWindowRow<Swap>(src + 2 * x, dst + x, width - x, w);
}

bool wideWindowAvailable() { return __builtin_cpu_supports("avx512bw"); }
#else
bool vectorWindowAvailable() { return false; }
bool wideWindowAvailable() { return false; }

template <bool Swap>
void fixedWindowRow(const BYTE*, BYTE*, std::size_t, const FixedWindow&) {}
template <bool Swap>
void fixedWindowRowWide(const BYTE*, BYTE*, std::size_t, const FixedWindow&) {}
#endif

// The window conversion of every 16-bit value, made by the conversion
// itself and kept while a stack is read with the same window; with it a
// fixed-point form that agrees everywhere, when one is found near the
// window's slope.
struct WindowTable {
    std::array<BYTE, 65536> bytes;
    std::optional<FixedWindow> fast;
};

template <class S>
std::optional<FixedWindow> findFixedWindow(const RawDataInfo& format, const std::array<BYTE, 65536>& bytes) {
    const S lo = RawDataInfo::slotValue<S>(format.minValue);
    const S hi = RawDataInfo::slotValue<S>(format.maxValue);
    const std::int32_t d = std::int32_t{hi} - std::int32_t{lo};
    FixedWindow w;
    w.flip = std::is_signed_v<S> ? 0x8000 : 0;
    w.low = static_cast<std::uint16_t>(static_cast<std::uint16_t>(lo) ^ w.flip);
    // Below 1 and at 255 the window passes differences through unscaled.
    const bool unscaled = d <= 0 || d == 255;
    w.limit = static_cast<std::uint16_t>(unscaled ? 255 : d);
    const std::int64_t nearest = unscaled ? std::int64_t{1} << 24 : ((std::int64_t{255} << 25) / d + 1) / 2;
    for (const std::int64_t step : {0, 1, -1, 2, -2, 3, -3}) {
        const std::int64_t m = nearest + step;
        if (m <= 0 || m > 0xFFFFFFFF)
            continue;
        w.high = static_cast<std::uint16_t>(m >> 16);
        w.rest = static_cast<std::uint16_t>(m & 0xFFFF);
        bool agrees = true;
        for (std::uint32_t i = 0; i < 65536 && agrees; ++i)
            agrees = fixedWindow(static_cast<std::uint16_t>(i), w) == bytes[i];
        if (agrees)
            return w;
    }
    return std::nullopt;
}

template <class S>
const WindowTable& windowTable(const RawDataInfo& format) {
    // Per thread: readers on several threads may use other windows.
    thread_local WindowTable table;
    thread_local std::int32_t tableType = -1;
    thread_local std::uint64_t tableMin = 0, tableMax = 0;
    if (tableType != format.dataType || tableMin != format.minValue || tableMax != format.maxValue) {
        std::array<S, 65536> values;
        for (std::uint32_t i = 0; i < 65536; ++i) {
            const auto bits = static_cast<std::uint16_t>(i);
            std::memcpy(&values[i], &bits, 2);
        }
        CImg<unsigned char, unsigned short> all(0, 0, 1, 0);
        all.attach(table.bytes.data(), CSize(256, 256), 1);
        convert<S>(all, format, reinterpret_cast<const BYTE*>(values.data()));
        table.fast = vectorWindowAvailable() ? findFixedWindow<S>(format, table.bytes) : std::nullopt;
        tableType = format.dataType;
        tableMin = format.minValue;
        tableMax = format.maxValue;
    }
    return table;
}

template <class S>
void convertByTable(CImg<unsigned char, unsigned short>& view, const RawDataInfo& format, const BYTE* samples,
                    bool swapped) {
    const WindowTable& table = windowTable<S>(format);
    const std::size_t width = static_cast<std::size_t>(view.width);
    static const bool wide = wideWindowAvailable();
    const auto row = !table.fast ? nullptr
                     : wide      ? (swapped ? fixedWindowRowWide<true> : fixedWindowRowWide<false>)
                                 : (swapped ? fixedWindowRow<true> : fixedWindowRow<false>);
    for (LONG y = 0; y < view.height; ++y) {
        const BYTE* src = samples + std::size_t(y) * width * 2;
        BYTE* dst = view.rows[y];
        if (row)
            row(src, dst, width, *table.fast);
        else
            for (std::size_t x = 0; x < width; ++x) {
                std::uint16_t v;
                std::memcpy(&v, src + 2 * x, 2);
                dst[x] = table.bytes[swapped ? __builtin_bswap16(v) : v];
            }
    }
}

} // namespace

void setRawSliceFormat(const RawDataInfo& format) { g_rawSliceFormat = format; }
void resetRawSliceFormat() { g_rawSliceFormat = RawDataInfo{}; }
const RawDataInfo& getRawSliceFormat() { return g_rawSliceFormat; }

int readRawInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (path.empty() || !header)
        return 0;
    const RawDataInfo& format = g_rawSliceFormat;
    header->biWidth = format.width;
    header->biHeight = format.height;
    header->biBitCount = 8;
    header->biXPelsPerMeter = format.pixelSize[0] > 0 ? truncateToInt(0.5 + 1000.0 / format.pixelSize[0]) : 0;
    return 1;
}

int CDib::readRaw(const std::wstring& path, int frameIndex) {
    const RawDataInfo& format = g_rawSliceFormat;
    const int sampleSize = RawDataInfo::bytesPerSample(format.dataType);
    if (format.width <= 0 || format.height <= 0 || format.headerSize < 0 || frameIndex < 0)
        return 0;
    const std::uint64_t pixels = std::uint64_t(format.width) * std::uint64_t(format.height);
    const std::uint64_t sliceBytes = pixels * sampleSize;
    if (sliceBytes > maxImageBytes || dibRowBytes(format.width, 8) * format.height > maxImageBytes)
        return 0;
    SliceFile file;
    if (!file.open(path))
        return 0;
    const std::uint64_t length = file.length();
    const std::uint64_t offset = std::uint64_t(format.headerSize) + std::uint64_t(frameIndex) * sliceBytes;
    if (offset > length || sliceBytes > length - offset)
        return 0;

    // The slice is read into the spare pixel block and becomes the image
    // only once it is complete: until then the image stays as it was.
    const std::size_t rowBytes = dibRowBytes(format.width, 8);
    const std::size_t imageBytes = rowBytes * std::size_t(format.height);
    m_spareBits.reserve(imageBytes, offset & 60);
    BYTE* const bits = m_spareBits.get();
    if (rowBytes != std::size_t(format.width))
        for (std::size_t y = 0; y < std::size_t(format.height); ++y)
            std::memset(bits + y * rowBytes + format.width, 0, rowBytes - format.width);
    CImg<unsigned char, unsigned short> view(0, 0, 1, 0);
    view.attach(bits, CSize(format.width, format.height), 4, nullptr, format.scanOrder != 0);

    // Bytes (and samples of unknown types, taken as bytes) land in their
    // rows straight from the file; wider samples pass through working
    // memory on their way to the window conversion.
    const bool direct = sampleSize == 1;
    std::unique_ptr<ScratchBuffer> samples;
    try {
        bool complete = false;
        if (direct && rowBytes == std::size_t(format.width)) {
            // Unpadded rows: one read, then the rows turned end for end
            // when the file has the top row first.
            complete = file.readAt(offset, bits, sliceBytes);
            if (complete && format.scanOrder != 0)
                reverseRows(bits, rowBytes, std::uint64_t(format.height));
        } else if (direct) {
            std::vector<platform::ReadPiece> rows;
            for (LONG y = 0; y < view.height; ++y)
                addPiece(rows, view.rows[y], std::size_t(format.width));
            complete = file.readPiecesAt(offset, rows);
        } else {
            samples = std::make_unique<ScratchBuffer>(sliceBytes, offset);
            complete = file.readAt(offset, samples->data(), sliceBytes);
        }
        if (!complete)
            return 0;
    } catch (const CFileException&) {
        return 0;
    }
    const bool swapped = format.byteOrder != 0;
    const BYTE* data = direct ? nullptr : samples->data();
    if (swapped && sampleSize > 2)
        reverseSampleBytes(samples->data(), pixels, sampleSize);
    switch (direct ? rawUnsignedChar : format.dataType) {
    case rawUnsignedShort: convertByTable<std::uint16_t>(view, format, data, swapped); break;
    case rawSignedShort: convertByTable<std::int16_t>(view, format, data, swapped); break;
    case rawUnsignedLong: convert<std::uint32_t>(view, format, data); break;
    case rawSignedLong: convert<std::int32_t>(view, format, data); break;
    case rawFloat: convert<float>(view, format, data); break;
    case rawDouble: convert<double>(view, format, data); break;
    case rawUnsignedInt64: convert<std::uint64_t>(view, format, data); break;
    case rawSignedInt64: convert<std::int64_t>(view, format, data); break;
    default: break;
    }
    std::swap(m_bits, m_spareBits);
    createForRead(CSize(format.width, format.height), 8);
    return format.zSize;
}
