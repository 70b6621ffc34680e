/*
 * Reads the first slice of a 16-bit TIFF series into a Tiff16Slice. readLayout collects the first
 * directory's tags into a Layout and refuses unsupported kinds. readPixels then checks depth and
 * size, and readStrips gathers the strips into a top-down buffer. readPixels flips that buffer
 * into the slice's bottom-up rows. Each failure step yields a Refusal, which readTiff16Bit turns
 * into one message box; the calibration values are copied out only on success.
 */
#include "Tiff16Reader.h"

#include "SliceReading.h"
#include "TiffDirectory.h"

#include <algorithm>
#include <cstring>

using namespace dravo::data::slice;
using namespace dravo::data::tiff;

namespace {

// Clamps instead of wrapping: a LONG tag value of 3000000000 becomes 2147483647, and an SLONG
// keeps its sign.
std::int32_t toInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The defaults stand in for absent tags. Width, height and bits 0 are refused later by readPixels,
// and compression 0 is refused as a wrong type; photometric and samples default to accepted
// values.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bitsPerSample = 0;
    std::int64_t compression = 0;
    std::int64_t photometric = 1;
    std::int64_t samplesPerPixel = 1; // absent: one
    std::int64_t rowsPerStrip = 0; // 0: absent, the whole image is one strip
    std::optional<Entry> stripOffsets;
    std::optional<Entry> stripByteCounts;
    std::int32_t hounsfieldAtZero = 0;
    std::int32_t hounsfieldAtMax = 0;
};

// messageOf maps each refusal to one message; read, and anything unlisted, fall to the default.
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

// A tag that appears twice keeps its last value. Planar configuration refuses at once; the other
// checks wait until every entry is read.
Refusal readLayout(SliceFile& file, Layout& layout) {
    std::vector<Entry> entries;
    switch (readFirstDirectory(file, entries)) {
    case DirectoryRead::notTiff: return Refusal::invalid;
    case DirectoryRead::readError: return Refusal::read;
    case DirectoryRead::ok: break;
    }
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
        case tagCalibrationLow: layout.hounsfieldAtZero = toInt32(scalar(e)); break;
        case tagCalibrationHigh: layout.hounsfieldAtMax = toInt32(scalar(e)); break;
        default: break;
        }
    }
    if (layout.compression != 1 || layout.samplesPerPixel != 1)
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
    // Values of up to 4 bytes lie inline in the value field. Two SHORTs (4 bytes) are inline,
    // while three SHORTs (6 bytes) are read at offset e.value.
    const std::uint64_t size = e.type == typeShort ? 2 : 4;
    const std::uint64_t bytes = size * e.count;
    // Checking against the file length before allocating keeps a huge count from taking memory the
    // file cannot fill.
    if (e.count == 0 || bytes > file.length())
        return std::nullopt;
    std::vector<BYTE> raw(static_cast<std::size_t>(bytes));
    if (bytes <= 4)
        std::memcpy(raw.data(), &e.value, static_cast<std::size_t>(bytes));
    else if (!file.readAt(e.value, raw.data(), bytes))
        return std::nullopt;
    std::vector<std::uint64_t> values(e.count);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // v starts at zero, so copying only 2 bytes of a SHORT leaves its upper half zero.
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
    // Each pixel is 2 bytes, so a row of width 512 takes 1024 bytes.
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
    // Strips beyond the picture are ignored; too few strips leave filled short of total and give
    // false.
    for (std::size_t i = 0; i < offsets->size() && filled < total; ++i) {
        const std::uint64_t bytes = std::min(counts[i], total - filled);
        // Written as a subtraction so that offset plus count cannot overflow.
        if ((*offsets)[i] > file.length() || bytes > file.length() - (*offsets)[i])
            return false;
        if (!file.readAt((*offsets)[i], out + filled, bytes))
            return false;
        filled += bytes;
    }
    return filled == total;
}

Refusal readPixels(SliceFile& file, const Layout& layout, Tiff16Slice& slice) {
    // Depth is checked first, so an 8-bit file gets its own message rather than a read error.
    if (layout.bitsPerSample != 16)
        return Refusal::depth;
    // The picture must fit in the file and in a slice's limits before any
    // memory is taken for it.
    if (layout.width <= 0 || layout.height <= 0 || layout.width > INT32_MAX || layout.height > INT32_MAX)
        return Refusal::read;
    const std::uint64_t bytes = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) * 2;
    // maxImageBytes caps the allocation even when the file itself is large enough.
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
    // With height 3, file row 0 goes to slice row 2, and file row 2 to slice row 0.
    for (std::size_t y = 0; y < static_cast<std::size_t>(slice.height); ++y)
        std::copy_n(rows.data() + y * w, w, slice.pixels.data() + (static_cast<std::size_t>(slice.height) - 1 - y) * w);
    return Refusal::none;
}

} // namespace

std::optional<Tiff16Slice> readTiff16Bit(const std::wstring& path) {
    SliceFile file;
    // An open failure returns without a message, unlike every refusal below.
    if (!file.open(path))
        return std::nullopt;
    Layout layout;
    Tiff16Slice slice;
    Refusal refusal = readLayout(file, layout);
    // readPixels runs only on a layout that passed, so each file shows at most one message.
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
