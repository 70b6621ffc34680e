#include "Tiff16Reader.h"

#include "SliceReading.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace dravo::data::slice;

namespace {

constexpr std::uint16_t tagImageWidth = 256;
constexpr std::uint16_t tagImageLength = 257;
constexpr std::uint16_t tagBitsPerSample = 258;
constexpr std::uint16_t tagCompression = 259;
constexpr std::uint16_t tagPhotometric = 262;
constexpr std::uint16_t tagStripOffsets = 273;
constexpr std::uint16_t tagSamplesPerPixel = 277;
constexpr std::uint16_t tagRowsPerStrip = 278;
constexpr std::uint16_t tagStripByteCounts = 279;
constexpr std::uint16_t tagPlanarConfiguration = 284;
constexpr std::uint16_t tagHounsfieldAtZero = 65280;
constexpr std::uint16_t tagHounsfieldAtMax = 65281;

constexpr std::uint16_t typeByte = 1;
constexpr std::uint16_t typeShort = 3;
constexpr std::uint16_t typeLong = 4;
constexpr std::uint16_t typeSByte = 6;
constexpr std::uint16_t typeSShort = 8;
constexpr std::uint16_t typeSLong = 9;

#pragma pack(push, 1)
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // the value itself when it fits in 4 bytes, else its offset
};
#pragma pack(pop)
static_assert(sizeof(Entry) == 12);

// A single value in the entry's value field, read as the entry's own type:
// an SSHORT of -1000 stays -1000, a SHORT ignores the two bytes after it.
std::int64_t scalar(const Entry& e) {
    switch (e.type) {
    case typeByte: return e.value & 0xFFu;
    case typeSByte: return static_cast<std::int8_t>(e.value & 0xFFu);
    case typeShort: return e.value & 0xFFFFu;
    case typeSShort: return static_cast<std::int16_t>(e.value & 0xFFFFu);
    case typeSLong: return static_cast<std::int32_t>(e.value);
    default: return e.value;
    }
}

std::int32_t toInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bitsPerSample = 0;
    std::int64_t compression = 0;
    std::int64_t photometric = 1;
    std::int64_t samplesPerPixel = 0;
    std::int64_t rowsPerStrip = 0; // 0: absent, the whole image is one strip
    std::optional<Entry> stripOffsets;
    std::optional<Entry> stripByteCounts;
    std::int32_t hounsfieldAtZero = 0;
    std::int32_t hounsfieldAtMax = 0;
};

enum class Refusal { none, invalid, structure, type, depth, read };

const wchar_t* messageOf(Refusal r) {
    switch (r) {
    case Refusal::invalid: return L"Invalid tiff file";
    case Refusal::structure: return L"Not supported file structure";
    case Refusal::type: return L"Not supported file type";
    case Refusal::depth: return L"It's not the 16 bit image";
    default: return L"Read error 1";
    }
}

Refusal readLayout(SliceFile& file, Layout& layout) {
    std::array<BYTE, 8> head{};
    std::uint16_t byteOrder = 0, version = 0;
    std::uint32_t directory = 0;
    if (!file.readAt(0, head.data(), head.size()))
        return Refusal::invalid;
    std::memcpy(&byteOrder, head.data(), 2);
    std::memcpy(&version, head.data() + 2, 2);
    std::memcpy(&directory, head.data() + 4, 4);
    if (byteOrder != 0x4949 || version != 42)
        return Refusal::invalid;
    std::uint16_t count = 0;
    if (!file.readAt(directory, &count, sizeof count))
        return Refusal::read;
    // The entries must lie in the file before they are given memory.
    if (std::uint64_t{directory} + 2 + std::uint64_t{count} * sizeof(Entry) > file.length())
        return Refusal::read;
    std::vector<Entry> entries(count);
    if (!file.readAt(std::uint64_t{directory} + 2, entries.data(), entries.size() * sizeof(Entry)))
        return Refusal::read;
    for (const Entry& e : entries) {
        switch (e.tag) {
        case tagImageWidth: layout.width = scalar(e); break;
        case tagImageLength: layout.height = scalar(e); break;
        case tagBitsPerSample: layout.bitsPerSample = scalar(e); break;
        case tagCompression: layout.compression = scalar(e); break;
        case tagPhotometric: layout.photometric = scalar(e); break;
        case tagStripOffsets: layout.stripOffsets = e; break;
        case tagSamplesPerPixel: layout.samplesPerPixel = scalar(e); break;
        case tagRowsPerStrip: layout.rowsPerStrip = scalar(e); break;
        case tagStripByteCounts: layout.stripByteCounts = e; break;
        case tagPlanarConfiguration:
            if (scalar(e) != 1)
                return Refusal::structure;
            break;
        case tagHounsfieldAtZero: layout.hounsfieldAtZero = toInt32(scalar(e)); break;
        case tagHounsfieldAtMax: layout.hounsfieldAtMax = toInt32(scalar(e)); break;
        default: break;
        }
    }
    if (layout.compression != 1 || layout.samplesPerPixel > 1)
        return Refusal::type;
    if (layout.photometric != 1 && layout.photometric != 3)
        return Refusal::type;
    return Refusal::none;
}

// The values of an array entry (SHORT or LONG), inline when they fit in the
// value field, else at its offset. Nothing when the array does not lie in
// the file or has another type.
std::optional<std::vector<std::uint64_t>> readArray(SliceFile& file, const Entry& e) {
    if (e.type != typeShort && e.type != typeLong)
        return std::nullopt;
    const std::uint64_t size = e.type == typeShort ? 2 : 4;
    const std::uint64_t bytes = size * e.count;
    if (e.count == 0 || bytes > file.length())
        return std::nullopt;
    std::vector<BYTE> raw(static_cast<std::size_t>(bytes));
    if (bytes <= 4)
        std::memcpy(raw.data(), &e.value, static_cast<std::size_t>(bytes));
    else if (!file.readAt(e.value, raw.data(), bytes))
        return std::nullopt;
    std::vector<std::uint64_t> values(e.count);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t v = 0;
        std::memcpy(&v, raw.data() + i * size, static_cast<std::size_t>(size));
        values[i] = v;
    }
    return values;
}

// Every strip by its own offset and byte count into the rows of the file's
// order; the strips together must hold the whole picture.
bool readStrips(SliceFile& file, const Layout& layout, std::vector<std::uint16_t>& pixels) {
    if (!layout.stripOffsets)
        return false;
    const auto offsets = readArray(file, *layout.stripOffsets);
    if (!offsets)
        return false;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(layout.width) * 2;
    const std::uint64_t total = rowBytes * static_cast<std::uint64_t>(layout.height);
    std::vector<std::uint64_t> counts;
    if (layout.stripByteCounts) {
        const auto given = readArray(file, *layout.stripByteCounts);
        if (!given || given->size() != offsets->size())
            return false;
        counts = *given;
    } else {
        // Without byte counts each strip holds its rows per strip.
        const std::uint64_t rows = layout.rowsPerStrip > 0 ? static_cast<std::uint64_t>(layout.rowsPerStrip)
                                                           : static_cast<std::uint64_t>(layout.height);
        counts.assign(offsets->size(), rows * rowBytes);
    }
    BYTE* out = reinterpret_cast<BYTE*>(pixels.data());
    std::uint64_t filled = 0;
    for (std::size_t i = 0; i < offsets->size() && filled < total; ++i) {
        const std::uint64_t bytes = std::min(counts[i], total - filled);
        if ((*offsets)[i] > file.length() || bytes > file.length() - (*offsets)[i])
            return false;
        if (!file.readAt((*offsets)[i], out + filled, bytes))
            return false;
        filled += bytes;
    }
    return filled == total;
}

Refusal readPixels(SliceFile& file, const Layout& layout, Tiff16Slice& slice) {
    if (layout.bitsPerSample != 16)
        return Refusal::depth;
    // The picture must fit in the file and in a slice's limits before any
    // memory is taken for it.
    if (layout.width <= 0 || layout.height <= 0 || layout.width > INT32_MAX || layout.height > INT32_MAX)
        return Refusal::read;
    const std::uint64_t bytes = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) * 2;
    if (bytes > maxImageBytes || bytes > file.length())
        return Refusal::read;
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(bytes / 2));
    if (!readStrips(file, layout, rows))
        return Refusal::read;
    slice.width = static_cast<std::int32_t>(layout.width);
    slice.height = static_cast<std::int32_t>(layout.height);
    slice.pixels.resize(rows.size());
    // The first row of the file is the top line: it goes to the last row.
    const auto w = static_cast<std::size_t>(slice.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(slice.height); ++y)
        std::copy_n(rows.data() + y * w, w, slice.pixels.data() + (static_cast<std::size_t>(slice.height) - 1 - y) * w);
    return Refusal::none;
}

} // namespace

std::optional<Tiff16Slice> readTiff16Bit(const std::wstring& path) {
    SliceFile file;
    if (!file.open(path))
        return std::nullopt;
    Layout layout;
    Tiff16Slice slice;
    Refusal refusal = readLayout(file, layout);
    if (refusal == Refusal::none)
        refusal = readPixels(file, layout, slice);
    if (refusal != Refusal::none) {
        showMessage(messageOf(refusal));
        return std::nullopt;
    }
    slice.hounsfieldAtZero = layout.hounsfieldAtZero;
    slice.hounsfieldAtMax = layout.hounsfieldAtMax;
    return slice;
}
