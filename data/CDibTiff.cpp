// TIFF slices: little-endian files with one uncompressed grey or palette
// sample per pixel of 8 or 16 bits, read from the first image directory.
// 16-bit samples are reduced to 8 bits through the conversion range unless
// the image is told to keep them.
#include "CDib.h"
#include "SliceReading.h"
#include "TiffDirectory.h"
#include "VolChannelTypes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace dravo::data::slice;
using namespace dravo::data::tiff;

namespace {

constexpr double metresPerInch = 39.37007874015748;
// A palette larger than this has no place in an 8-bit slice's colour table.
constexpr std::uint64_t maxColors = 256;

// What the readers take from the first image file directory.
struct TiffLayout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bitsPerSample = 0;
    std::optional<std::int64_t> compression;
    std::optional<std::int64_t> photometric;
    std::optional<std::int64_t> samplesPerPixel;
    std::optional<std::int64_t> rowsPerStrip;
    std::optional<Entry> stripOffsets;
    std::optional<Entry> xResolution;
    std::optional<Entry> yResolution;
    std::int64_t resolutionUnit = 2;
    std::optional<Entry> colorMap;
    std::int32_t calibrationLow = 0;
    std::int32_t calibrationHigh = 0;
};

// Checks the file header and walks the first directory. False after the
// reader's message.
bool readLayout(SliceFile& file, TiffLayout& layout) {
    std::vector<Entry> entries;
    switch (readFirstDirectory(file, entries)) {
    case DirectoryRead::notTiff: showMessage(L"Invalid tiff file"); return false;
    case DirectoryRead::readError: showMessage(L"Read error 1"); return false;
    case DirectoryRead::ok: break;
    }
    for (const Entry& entry : entries) {
        switch (entry.tag) {
        case tagImageWidth: layout.width = static_cast<std::uint64_t>(scalar(entry)); break;
        case tagImageLength: layout.height = static_cast<std::uint64_t>(scalar(entry)); break;
        case tagBitsPerSample: layout.bitsPerSample = static_cast<std::uint64_t>(scalar(entry)); break;
        case tagCompression: layout.compression = scalar(entry); break;
        case tagPhotometric: layout.photometric = scalar(entry); break;
        case tagStripOffsets: layout.stripOffsets = entry; break;
        case tagSamplesPerPixel: layout.samplesPerPixel = scalar(entry); break;
        case tagRowsPerStrip: layout.rowsPerStrip = scalar(entry); break;
        case tagXResolution: layout.xResolution = entry; break;
        case tagYResolution: layout.yResolution = entry; break;
        case tagPlanarConfiguration:
            if (scalar(entry) != 1) {
                showMessage(L"Not supported file structure");
                return false;
            }
            break;
        case tagResolutionUnit: layout.resolutionUnit = scalar(entry); break;
        case tagColorMap: layout.colorMap = entry; break;
        case tagCalibrationLow: layout.calibrationLow = static_cast<std::int32_t>(scalar(entry)); break;
        case tagCalibrationHigh: layout.calibrationHigh = static_cast<std::int32_t>(scalar(entry)); break;
        default: break;
        }
    }
    return true;
}

// The readers take one sample per pixel, which is also what a file without
// the tag holds. Any other count, whatever its type (an SLONG of -1 among
// them), is refused rather than read as a picture of another width.
bool oneSamplePerPixel(const TiffLayout& layout) { return layout.samplesPerPixel.value_or(1) == 1; }

// The colour count of a BlackIsZero (256) or palette image; nothing for
// other photometric interpretations and for unusable palettes.
std::optional<std::uint64_t> colorCount(const TiffLayout& layout, std::int64_t photometric) {
    if (photometric == 1)
        return 256;
    if (photometric != 3)
        return std::nullopt;
    const std::uint64_t colors = layout.colorMap ? layout.colorMap->count / 3 : 256;
    if (colors == 0 || colors > maxColors)
        return std::nullopt;
    return colors;
}

// Pixels per metre from a resolution rational; 0 without one. False when
// the rational lies outside the file.
bool readResolution(SliceFile& file, const std::optional<Entry>& entry, std::int64_t unit,
                    LONG& pixelsPerMetre) {
    pixelsPerMetre = 0;
    if (!entry)
        return true;
    DWORD rational[2] = {0, 0};
    if (!file.readAt(entry->value, rational, sizeof rational))
        return false;
    const double denominator = rational[1] < 1 ? 1.0 : rational[1];
    const double factor = unit == 2 ? metresPerInch : 100.0;
    pixelsPerMetre = truncateToInt(rational[0] * factor / denominator + 0.5);
    return true;
}

bool readResolutions(SliceFile& file, const TiffLayout& layout, BITMAPINFOHEADER& info) {
    if (!readResolution(file, layout.xResolution, layout.resolutionUnit, info.biXPelsPerMeter) ||
        !readResolution(file, layout.yResolution, layout.resolutionUnit, info.biYPelsPerMeter)) {
        showMessage(L"Read error 1");
        return false;
    }
    return true;
}

// Where each strip of rows starts. A single strip holds every row, whatever
// RowsPerStrip says. Empty (after the message) when the offsets do not
// describe the image.
std::vector<std::uint64_t> stripStarts(SliceFile& file, const TiffLayout& layout,
                                       std::uint64_t& rowsPerStrip) {
    const auto& entry = layout.stripOffsets;
    if (!entry || entry->count == 0 || (entry->type != typeShort && entry->type != typeLong)) {
        showMessage(L"Invalid tiff file");
        return {};
    }
    rowsPerStrip = layout.height;
    if (layout.rowsPerStrip && *layout.rowsPerStrip > 0 && static_cast<std::uint64_t>(*layout.rowsPerStrip) < layout.height)
        rowsPerStrip = static_cast<std::uint64_t>(*layout.rowsPerStrip);
    if (entry->count == 1) {
        rowsPerStrip = layout.height;
        return {static_cast<std::uint64_t>(scalar(*entry))};
    }
    const std::uint64_t strips = (layout.height + rowsPerStrip - 1) / rowsPerStrip;
    if (entry->count < strips) {
        showMessage(L"Invalid tiff file");
        return {};
    }
    const std::uint64_t size = entry->type == typeShort ? 2 : 4;
    std::vector<BYTE> raw(strips * size);
    if (!file.readAt(entry->value, raw.data(), raw.size())) {
        showMessage(L"Read error 1");
        return {};
    }
    std::vector<std::uint64_t> starts(strips);
    for (std::uint64_t i = 0; i < strips; ++i) {
        if (size == 2) {
            WORD offset;
            std::memcpy(&offset, raw.data() + 2 * i, 2);
            starts[i] = offset;
        } else {
            DWORD offset;
            std::memcpy(&offset, raw.data() + 4 * i, 4);
            starts[i] = offset;
        }
    }
    return starts;
}

// Byte of each 16-bit value for a conversion range other than the full one.
std::vector<BYTE> reductionTable(std::int32_t upper, std::int32_t lower) {
    const std::uint32_t rangeWidth = static_cast<WORD>(static_cast<std::uint32_t>(upper) - static_cast<std::uint32_t>(lower));
    std::vector<BYTE> table(65536);
    for (std::int64_t v = 0; v < 65536; ++v) {
        if (v < lower) {
            table[v] = 0;
            continue;
        }
        const double q = static_cast<double>(v - lower) * 256.0 / (rangeWidth + 1);
        table[v] = q <= 255.0 ? static_cast<BYTE>(q) : 255;
    }
    return table;
}

// A row of little-endian 16-bit samples, which need not be aligned, made
// 8-bit through a table of every value.
void reduceRow(const BYTE* src, BYTE* dst, std::uint64_t width, const BYTE* table) {
    for (std::uint64_t x = 0; x < width; ++x)
        dst[x] = table[src[2 * x] | unsigned{src[2 * x + 1]} << 8];
}

// The full range keeps the high byte of each sample; the compiler makes
// this loop a vector shuffle.
void highBytesPlain(const BYTE* src, BYTE* dst, std::uint64_t width) {
    for (std::uint64_t x = 0; x < width; ++x)
        dst[x] = src[2 * x + 1];
}

#if defined(__x86_64__)
// The same with 512-bit registers, 64 samples a step.
__attribute__((target("avx512bw"))) void highBytesWide(const BYTE* src, BYTE* dst, std::uint64_t width) {
    // The pack works within 128-bit quarters; this puts them in order.
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    std::uint64_t x = 0;
    for (; x + 64 <= width; x += 64) {
        const __m512i a = _mm512_srli_epi16(_mm512_loadu_si512(src + 2 * x), 8);
        const __m512i b = _mm512_srli_epi16(_mm512_loadu_si512(src + 2 * x + 64), 8);
        // (The masked permute: the plain one trips a false warning about an
        // uninitialised operand in this compiler's header.)
        _mm512_storeu_si512(dst + x, _mm512_maskz_permutexvar_epi64(0xFF, order, _mm512_packus_epi16(a, b)));
    }
    highBytesPlain(src + 2 * x, dst + x, width - x);
}

void highBytes(const BYTE* src, BYTE* dst, std::uint64_t width) {
    static const auto row = __builtin_cpu_supports("avx512bw") ? highBytesWide : highBytesPlain;
    row(src, dst, width);
}
#else
void highBytes(const BYTE* src, BYTE* dst, std::uint64_t width) { highBytesPlain(src, dst, width); }
#endif

} // namespace

int readTiffInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    SliceFile file;
    if (!file.open(path))
        return 0;
    try {
        TiffLayout layout;
        if (!readLayout(file, layout))
            return 0;
        std::optional<std::uint64_t> colors;
        if (layout.compression.value_or(0) == 1 && oneSamplePerPixel(layout))
            colors = colorCount(layout, layout.photometric.value_or(0));
        if (!colors) {
            showMessage(L"Not supported file type");
            return 0;
        }
        BITMAPINFOHEADER info{};
        info.biSize = sizeof info;
        info.biWidth = static_cast<LONG>(layout.width);
        info.biHeight = static_cast<LONG>(layout.height);
        info.biPlanes = static_cast<WORD>(layout.samplesPerPixel.value_or(0) & 0xFF);
        info.biBitCount = static_cast<WORD>(layout.bitsPerSample);
        info.biClrUsed = info.biClrImportant = static_cast<DWORD>(*colors);
        if (!readResolutions(file, layout, info))
            return 0;
        *header = info;
        return 1;
    } catch (const CFileException&) {
        showMessage(L"Read error 1");
        return 0;
    }
}

int CDib::readTiff(const std::wstring& path) {
    SliceFile file;
    // A stack's slices mostly share their layout: the whole file in one
    // call, its pixels into the bits or (to be reduced) working memory.
    std::optional<ScratchBuffer> wholeScratch;
    std::uint64_t wholeBytes = 0;
    bool opened = false;
    if (const std::optional<PixelLayout> last = m_lastLayout.throughScratch ? takeLastLayout(imgFileTif)
                                                                            : std::nullopt) {
        BYTE* const body = wholeScratch.emplace(last->bytes, last->offset).data();
        wholeBytes = last->bytes;
        opened = file.openReadingWhole(path, {last->length, last->offset, last->bytes}, body);
    } else {
        opened = openLikeLast(file, path, imgFileTif);
    }
    if (!opened)
        return 0;
    clearForRead();
    try {
        const std::uint64_t length = file.length();
        TiffLayout layout;
        if (!readLayout(file, layout))
            return 0;
        std::optional<std::uint64_t> colors;
        if (layout.compression.value_or(1) == 1 && oneSamplePerPixel(layout))
            colors = colorCount(layout, layout.photometric.value_or(1));
        if (!colors) {
            showMessage(L"Not supported file type");
            return 0;
        }
        if (layout.bitsPerSample != 8 && layout.bitsPerSample != 16) {
            showMessage(L"Not supported color depth");
            return 0;
        }
        const WORD bitCount = m_convertTo8Bit ? 8 : static_cast<WORD>(layout.bitsPerSample);
        const std::uint64_t width = layout.width;
        const std::uint64_t height = layout.height;
        const std::uint64_t fileRowBytes = width * (layout.bitsPerSample / 8);
        const std::uint64_t rowBytes = dibRowBytes(width, bitCount);
        if (width == 0 || height == 0 || width > maxImageBytes || height > maxImageBytes ||
            rowBytes * height > maxImageBytes) {
            showMessage(L"Invalid tiff file");
            return 0;
        }
        std::uint64_t rowsPerStrip = 0;
        const std::vector<std::uint64_t> starts = stripStarts(file, layout, rowsPerStrip);
        if (starts.empty())
            return 0;
        // Every strip lies inside the file before the bits are allocated.
        for (std::uint64_t strip = 0; strip < starts.size(); ++strip) {
            const std::uint64_t rows = std::min(rowsPerStrip, height - strip * rowsPerStrip);
            if (starts[strip] > length || rows * fileRowBytes > length - starts[strip]) {
                showMessage(L"Read error 1");
                return 0;
            }
        }

        BITMAPINFOHEADER* info = allocateHeader(*colors);
        info->biClrUsed = info->biClrImportant = static_cast<DWORD>(*colors);
        info->biBitCount = bitCount;
        info->biPlanes = static_cast<WORD>(layout.samplesPerPixel.value_or(0) & 0xFF);
        info->biWidth = static_cast<LONG>(width);
        info->biHeight = static_cast<LONG>(height);
        if (!readResolutions(file, layout, *info))
            return 0;
        setColorCount(bitCount);
        computeImageSize();
        allocateBits(starts.front());

        if (layout.bitsPerSample == 16 && layout.calibrationLow != layout.calibrationHigh) {
            const std::int64_t low = layout.calibrationLow;
            const std::int64_t high = layout.calibrationHigh;
            const double step = static_cast<double>(high - low + (low < high ? 1 : -1)) / 65535.0;
            layout.calibrationHigh = truncateToInt(static_cast<double>(low) + step * m_rangeUpper);
            layout.calibrationLow = truncateToInt(static_cast<double>(low) + step * m_rangeLower);
        }
        m_marker.calibrationLow = layout.calibrationLow;
        m_marker.calibrationHigh = layout.calibrationHigh;

        const bool reduce = layout.bitsPerSample == 16 && m_convertTo8Bit;
        const bool fullRange = static_cast<WORD>(static_cast<std::uint32_t>(m_rangeUpper) -
                                                 static_cast<std::uint32_t>(m_rangeLower)) == 65535;
        const std::vector<BYTE> table = reduce && !fullRange ? reductionTable(m_rangeUpper, m_rangeLower)
                                                             : std::vector<BYTE>();
        const std::uint64_t outBytes = width * (bitCount / 8);
        // The file's rows run top down, the bitmap's bottom up. Rows that
        // follow each other in the file are read together, whichever strips
        // they belong to: straight into their places when they keep their
        // samples, else through a piece of working memory that stays in the
        // cache while it is reduced.
        // Working memory that holds the whole image's samples already is
        // used as one piece.
        bool oneRun = true; // every row follows the one before in the file
        for (std::uint64_t strip = 1; strip < starts.size() && oneRun; ++strip)
            oneRun = starts[strip] == starts.front() + strip * rowsPerStrip * fileRowBytes;
        const bool wholeInScratch = reduce && wholeScratch && oneRun &&
                                    height * fileRowBytes <= wholeBytes;
        const std::uint64_t pieceRows =
            reduce && !wholeInScratch ? std::max<std::uint64_t>(1, (256u << 10) / fileRowBytes) : height;
        std::optional<ScratchBuffer> pieceScratch;
        if (!wholeInScratch)
            pieceScratch.emplace(reduce ? std::min(pieceRows, height) * fileRowBytes : 0, starts.front());
        ScratchBuffer& scratch = wholeInScratch ? *wholeScratch : *pieceScratch;
        std::vector<platform::ReadPiece> pieces;
        for (std::uint64_t first = 0; first < height;) {
            // The rest of the strip holding the first row, and the strips
            // after it that continue it in the file.
            const std::uint64_t strip = first / rowsPerStrip;
            const std::uint64_t offset = starts[strip] + (first - strip * rowsPerStrip) * fileRowBytes;
            std::uint64_t rows = std::min(height, (strip + 1) * rowsPerStrip) - first;
            for (std::uint64_t next = strip + 1;
                 next < starts.size() && rows < pieceRows && starts[next] == offset + rows * fileRowBytes; ++next)
                rows = std::min(height, (next + 1) * rowsPerStrip) - first;
            rows = std::min(rows, pieceRows);
            bool complete = false;
            BYTE* const lowest = m_bits.get() + (height - first - rows) * rowBytes;
            if (reduce) {
                complete = file.readAt(offset, scratch.data(), rows * fileRowBytes);
            } else if (rowBytes == fileRowBytes) {
                // Unpadded rows: one read into their block, then the block's
                // rows swapped end for end, which costs less than a scattered
                // read of many short rows.
                complete = file.readAt(offset, lowest, rows * fileRowBytes);
                if (complete)
                    reverseRows(lowest, rowBytes, rows);
            } else {
                pieces.clear();
                for (std::uint64_t k = 0; k < rows; ++k)
                    addPiece(pieces, m_bits.get() + (height - 1 - (first + k)) * rowBytes, outBytes);
                complete = file.readPiecesAt(offset, pieces);
            }
            if (!complete) {
                showMessage(L"Read error 1");
                return 0;
            }
            for (std::uint64_t k = 0; k < rows; ++k) {
                BYTE* dst = m_bits.get() + (height - 1 - (first + k)) * rowBytes;
                if (reduce && fullRange)
                    highBytes(scratch.data() + k * fileRowBytes, dst, width);
                else if (reduce)
                    reduceRow(scratch.data() + k * fileRowBytes, dst, width, table.data());
                if (rowBytes > outBytes)
                    std::memset(dst + outBytes, 0, rowBytes - outBytes);
            }
            first += rows;
        }
        if (oneRun && (reduce || rowBytes == fileRowBytes))
            rememberLayout(imgFileTif, length, starts.front(), height * fileRowBytes, reduce);

        if (layout.photometric.value_or(1) == 3 && layout.colorMap && layout.colorMap->value != 0) {
            std::vector<WORD> map(3 * *colors);
            if (!file.readAt(layout.colorMap->value, map.data(), map.size() * sizeof(WORD))) {
                showMessage(L"Read error 1");
                return 0;
            }
            RGBQUAD* entries = colorTable();
            for (std::uint64_t i = 0; i < *colors; ++i)
                entries[i] = RGBQUAD{static_cast<BYTE>(map[2 * *colors + i] >> 8),
                                     static_cast<BYTE>(map[*colors + i] >> 8), static_cast<BYTE>(map[i] >> 8), 0};
            makePalette();
        } else {
            makeGrayPalette();
        }
        return 1;
    } catch (const CFileException&) {
        showMessage(L"Read error 1");
        return 0;
    }
}
