#pragma once
// Slice files made in memory: BMP files with an optional marker block and
// little-endian TIFF files laid out strip by strip.

#include "WinTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravo::slicefiles {

struct BmpSpec {
    std::int32_t width = 2;
    std::int32_t height = 2; // negative: rows stored top-down
    WORD bitCount = 8;
    DWORD clrUsed = 0;
    std::vector<BYTE> palette; // blue, green, red, reserved per entry
    std::vector<BYTE> bits;    // the file's rows, padded to 4 bytes
    std::vector<BYTE> marker;  // placed between colour table and bits
    std::int32_t pixelsPerMetre = 0;
};
std::string makeBmp(const BmpSpec& spec);

// A 52-byte marker block with the given text (8 bytes, zero-padded),
// calibration and resolution override.
std::vector<BYTE> makeMarker(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t resolution);

// A grey table of 256 entries (i, i, i, 0).
std::vector<BYTE> grayPalette();

struct TiffTag {
    WORD tag;
    WORD type;
    std::uint32_t count;
    std::uint32_t value;
};

struct TiffSpec {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint32_t bitsPerSample = 8;
    // Tag values; nullopt leaves the tag out.
    std::optional<std::uint32_t> compression = 1;
    std::optional<std::uint32_t> photometric = 1;
    std::optional<std::uint32_t> samplesPerPixel = 1;
    std::optional<std::uint32_t> planarConfiguration = 1;
    std::optional<std::uint32_t> resolutionUnit = 2;
    // XResolution and YResolution as numerator and denominator.
    std::optional<std::array<std::uint32_t, 2>> xResolution = std::array<std::uint32_t, 2>{72, 1};
    std::optional<std::array<std::uint32_t, 2>> yResolution = std::array<std::uint32_t, 2>{72, 1};
    std::optional<std::int32_t> calibrationLow;
    std::optional<std::int32_t> calibrationHigh;
    std::vector<WORD> colorMap; // red, then green, then blue arrays
    // 0: one strip. Otherwise strips of this many rows, `stripGap` bytes
    // apart, with their offsets as SHORT or LONG.
    std::uint32_t rowsPerStrip = 0;
    std::uint32_t stripGap = 0;
    bool shortStripOffsets = false;
    // The pixels, top row first, samples little-endian, rows unpadded.
    std::vector<BYTE> pixels;
    // Further tags, written as they are (after the standard ones).
    std::vector<TiffTag> extraTags;
};
std::string makeTiff(const TiffSpec& spec);

} // namespace dravo::slicefiles
