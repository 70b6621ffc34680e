// Raw slices as the process-wide raw slice format describes them: samples
// of any supported type and byte order, windowed onto 8 bits.
#include "CDib.h"
#include "CImg.h"
#include "RawDataInfo.h"
#include "SliceReading.h"

#include <array>
#include <cstring>
#include <memory>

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
    case 2: reverseSamples<std::uint16_t>(bytes, count); break;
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

// The window conversion of every 16-bit value, made by the conversion
// itself and kept while a stack is read with the same window: a slice then
// costs one table look-up per sample.
template <class S>
const std::array<BYTE, 65536>& windowTable(const RawDataInfo& format) {
    static std::array<BYTE, 65536> table;
    static std::int32_t tableType = -1;
    static std::uint64_t tableMin = 0, tableMax = 0;
    if (tableType != format.dataType || tableMin != format.minValue || tableMax != format.maxValue) {
        std::array<S, 65536> values;
        for (std::uint32_t i = 0; i < 65536; ++i) {
            const auto bits = static_cast<std::uint16_t>(i);
            std::memcpy(&values[i], &bits, 2);
        }
        CImg<unsigned char, unsigned short> all(0, 0, 1, 0);
        all.attach(table.data(), CSize(256, 256), 1);
        convert<S>(all, format, reinterpret_cast<const BYTE*>(values.data()));
        tableType = format.dataType;
        tableMin = format.minValue;
        tableMax = format.maxValue;
    }
    return table;
}

template <class S>
void convertByTable(CImg<unsigned char, unsigned short>& view, const RawDataInfo& format, const BYTE* samples) {
    const std::array<BYTE, 65536>& table = windowTable<S>(format);
    const std::size_t width = static_cast<std::size_t>(view.width);
    for (LONG y = 0; y < view.height; ++y) {
        const BYTE* src = samples + std::size_t(y) * width * 2;
        BYTE* dst = view.rows[y];
        for (std::size_t x = 0; x < width; ++x) {
            std::uint16_t v;
            std::memcpy(&v, src + 2 * x, 2);
            dst[x] = table[v];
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
    std::unique_ptr<ScratchBuffer> samples;
    try {
        const std::uint64_t length = file.length();
        const std::uint64_t offset = std::uint64_t(format.headerSize) + std::uint64_t(frameIndex) * sliceBytes;
        if (offset > length || sliceBytes > length - offset)
            return 0;
        samples = std::make_unique<ScratchBuffer>(sliceBytes);
        if (!file.readAt(offset, samples->data(), sliceBytes))
            return 0;
    } catch (const CFileException&) {
        return 0;
    }
    if (format.byteOrder != 0 && format.dataType != rawUnsignedChar)
        reverseSampleBytes(samples->data(), pixels, sampleSize);

    createForRead(CSize(format.width, format.height), 8);
    const std::size_t rowBytes = dibRowBytes(format.width, 8);
    if (rowBytes != std::size_t(format.width))
        for (std::size_t y = 0; y < std::size_t(format.height); ++y)
            std::memset(m_bits.get() + y * rowBytes + format.width, 0, rowBytes - format.width);
    CImg<unsigned char, unsigned short> view(0, 0, 1, 0);
    view.attach(m_bits.get(), CSize(format.width, format.height), 4, nullptr, format.scanOrder != 0);
    const BYTE* data = samples->data();
    switch (format.dataType) {
    case rawUnsignedShort: convertByTable<std::uint16_t>(view, format, data); break;
    case rawSignedShort: convertByTable<std::int16_t>(view, format, data); break;
    case rawUnsignedLong: convert<std::uint32_t>(view, format, data); break;
    case rawSignedLong: convert<std::int32_t>(view, format, data); break;
    case rawFloat: convert<float>(view, format, data); break;
    case rawDouble: convert<double>(view, format, data); break;
    case rawUnsignedInt64: convert<std::uint64_t>(view, format, data); break;
    case rawSignedInt64: convert<std::int64_t>(view, format, data); break;
    default:
        for (LONG y = 0; y < view.height; ++y)
            std::memcpy(view.rows[y], data + std::uint64_t(y) * format.width, format.width);
        break;
    }
    return format.zSize;
}
