/*
 * Builds BMP and TIFF files as byte strings in memory, all multi-byte fields little-endian.
 * makeBmp writes the 14-byte file header and 40-byte info header, then the palette, the marker
 * block and the pixel bits, with the bits offset counting both palette and marker. makeTiff writes
 * the header with a zero directory offset, then the strips, then any data too large for a tag
 * entry (rationals, offset and count arrays, colour map), recording each one's position as its tag
 * value. Only at the end does it patch the real directory offset into bytes 4 to 7 and append the
 * directory.
 */
#include "SliceFiles.h"

#include <algorithm>
#include <cstring>

namespace dravo::slicefiles {
namespace {

// Low byte first; only the low 16 bits of value are kept.
void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Low half then high half, giving four little-endian bytes.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putBytes(std::string& out, const std::vector<BYTE>& bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// TIFF field type codes for SHORT, LONG and RATIONAL entries.
constexpr WORD typeShort = 3;
constexpr WORD typeLong = 4;
constexpr WORD typeRational = 5;

} // namespace

std::string makeBmp(const BmpSpec& spec) {
    // The pixel bits start after both headers, the colour table and the marker; for the grey seed
    // BMP that is 14 + 40 + 1024 + 52 = 1130.
    const std::uint32_t bitsOffset =
        static_cast<std::uint32_t>(14 + 40 + spec.palette.size() + spec.marker.size());
    std::string out;
    out += "BM";
    // File size field: everything before the bits plus the bits themselves.
    put32(out, static_cast<std::uint32_t>(bitsOffset + spec.bits.size()));
    put32(out, 0);
    put32(out, bitsOffset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(spec.width));
    put32(out, static_cast<std::uint32_t>(spec.height));
    put16(out, 1);
    put16(out, spec.bitCount);
    put32(out, 0); // BI_RGB
    put32(out, static_cast<std::uint32_t>(spec.bits.size()));
    put32(out, static_cast<std::uint32_t>(spec.pixelsPerMetre));
    put32(out, static_cast<std::uint32_t>(spec.pixelsPerMetre));
    // The colours-used count is written as given, and the important-colours count that follows is
    // always 0.
    put32(out, spec.clrUsed);
    put32(out, 0);
    putBytes(out, spec.palette);
    putBytes(out, spec.marker);
    putBytes(out, spec.bits);
    return out;
}

// The block starts zeroed, so text shorter than 8 bytes is zero-padded and longer text is cut at
// 8; low, high and resolution go to offsets 8, 12 and 16, and bytes 20 to 51 stay zero.
std::vector<BYTE> makeMarker(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t resolution) {
    std::vector<BYTE> block(52, 0);
    std::memcpy(block.data(), text.data(), std::min<std::size_t>(text.size(), 8));
    std::memcpy(block.data() + 8, &low, 4);
    std::memcpy(block.data() + 12, &high, 4);
    std::memcpy(block.data() + 16, &resolution, 4);
    return block;
}

// 256 entries of 4 bytes, 1024 bytes in all.
std::vector<BYTE> grayPalette() {
    std::vector<BYTE> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    return palette;
}

std::string makeTiff(const TiffSpec& spec) {
    // "II" marks little-endian order and 42 is the TIFF identifier.
    std::string out = "II";
    put16(out, 42);
    put32(out, 0); // directory offset, patched below

    // Strips, each `stripGap` bytes after the previous one.
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * (spec.bitsPerSample / 8);
    // Zero means a single strip holding every row.
    const std::uint32_t rowsPerStrip = spec.rowsPerStrip == 0 ? spec.height : spec.rowsPerStrip;
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t row = 0; row < spec.height; row += rowsPerStrip) {
        // Each strip is preceded by stripGap filler bytes and its offset is taken after the gap;
        // for 3 x 5 16-bit pixels in 2-row strips with a gap of 2, rows are 6 bytes and the strips
        // land at 10, 24 and 38 with 12, 12 and 6 bytes.
        out.append(spec.stripGap, '\xEE');
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        // Both bounds are clamped to the pixel count, so too few pixels give a short or empty last
        // strip rather than reading past the vector.
        const std::size_t begin = std::min(spec.pixels.size(), row * rowBytes);
        const std::size_t end = std::min(spec.pixels.size(), (row + rowsPerStrip) * rowBytes);
        out.append(reinterpret_cast<const char*>(spec.pixels.data()) + begin, end - begin);
    }
    // Keeps the next out-of-line value at an even offset.
    if (out.size() % 2)
        out.push_back(0);

    std::vector<TiffTag> tags;
    // The entry's value is either the value itself or the offset of data appended to out.
    auto add = [&](WORD tag, WORD type, std::uint32_t count, std::uint32_t value) {
        tags.push_back(TiffTag{tag, type, count, value});
    };
    auto addRational = [&](WORD tag, const std::array<std::uint32_t, 2>& rational) {
        // The offset is taken before the 8 bytes are appended, so it points at the numerator.
        add(tag, typeRational, 1, static_cast<std::uint32_t>(out.size()));
        put32(out, rational[0]);
        put32(out, rational[1]);
    };
    add(256, typeLong, 1, spec.width);
    add(257, typeLong, 1, spec.height);
    add(258, typeShort, 1, spec.bitsPerSample);
    if (spec.compression)
        add(259, typeShort, 1, *spec.compression);
    if (spec.photometric)
        add(262, typeShort, 1, *spec.photometric);
    const WORD offsetType = spec.shortStripOffsets ? typeShort : typeLong;
    // One offset fits in the entry; several go into an array whose position becomes the value.
    if (offsets.size() == 1) {
        add(273, offsetType, 1, offsets[0]);
    } else {
        add(273, offsetType, static_cast<std::uint32_t>(offsets.size()), static_cast<std::uint32_t>(out.size()));
        for (std::uint32_t offset : offsets)
            spec.shortStripOffsets ? put16(out, offset) : put32(out, offset);
        // An odd number of SHORT offsets leaves an odd length, so one pad byte follows.
        if (out.size() % 2)
            out.push_back(0);
    }
    if (spec.samplesPerPixel)
        add(277, typeShort, 1, *spec.samplesPerPixel);
    add(278, typeLong, 1, rowsPerStrip);
    // Each strip's byte count: its rows, cut where the pixels end.
    std::vector<std::uint32_t> counts;
    // Same row ranges and clamps as the strip loop, so every count matches the bytes actually
    // written for its strip.
    for (std::uint32_t row = 0; row < spec.height; row += rowsPerStrip) {
        const std::size_t begin = std::min(spec.pixels.size(), row * rowBytes);
        const std::size_t end = std::min(spec.pixels.size(), (row + rowsPerStrip) * rowBytes);
        counts.push_back(static_cast<std::uint32_t>(end - begin));
    }
    if (counts.size() == 1) {
        add(279, typeLong, 1, counts[0]);
    } else {
        // Several counts go into an array of LONGs placed at the current end of out.
        add(279, typeLong, static_cast<std::uint32_t>(counts.size()), static_cast<std::uint32_t>(out.size()));
        for (std::uint32_t count : counts)
            put32(out, count);
    }
    if (spec.xResolution)
        addRational(282, *spec.xResolution);
    if (spec.yResolution)
        addRational(283, *spec.yResolution);
    if (spec.planarConfiguration)
        add(284, typeShort, 1, *spec.planarConfiguration);
    if (spec.resolutionUnit)
        add(296, typeShort, 1, *spec.resolutionUnit);
    if (!spec.colorMap.empty()) {
        // The count is the number of WORD values, all three colour arrays together.
        add(320, typeShort, static_cast<std::uint32_t>(spec.colorMap.size()), static_cast<std::uint32_t>(out.size()));
        for (WORD value : spec.colorMap)
            put16(out, value);
    }
    // Type 9 is SLONG; the cast keeps the two's-complement bits of negative values.
    if (spec.calibrationLow)
        add(65280, 9, 1, static_cast<std::uint32_t>(*spec.calibrationLow));
    if (spec.calibrationHigh)
        add(65281, 9, 1, static_cast<std::uint32_t>(*spec.calibrationHigh));
    // Extra tags follow in the order given, after every standard tag, with no sorting.
    tags.insert(tags.end(), spec.extraTags.begin(), spec.extraTags.end());

    // The directory goes last, after all out-of-line data, and its position replaces the
    // placeholder written after the header.
    const std::uint32_t directory = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data() + 4, &directory, 4);
    // Entry count, then 12 bytes per entry, then the zero next-directory offset below.
    put16(out, static_cast<std::uint32_t>(tags.size()));
    for (const TiffTag& tag : tags) {
        put16(out, tag.tag);
        put16(out, tag.type);
        put32(out, tag.count);
        put32(out, tag.value);
    }
    put32(out, 0); // no further directory
    return out;
}

} // namespace dravo::slicefiles
