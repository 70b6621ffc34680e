#pragma once
// The reader behind the 8-bit conversion of a 16-bit TIFF series: the first
// slice as 16-bit grey indexes, with the Hounsfield values of index 0 and of
// index 65535 that the private tags 65280 and 65281 may give. Only
// little-endian, uncompressed, one-sample grey or palette files of 16 bits
// per sample are taken; the first image directory is read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Tiff16Slice {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Rows packed without gaps, bottom-up: row 0 is the picture's bottom line.
    std::vector<std::uint16_t> pixels;
    std::int32_t hounsfieldAtZero = 0;
    std::int32_t hounsfieldAtMax = 0;
};

// Nothing when the file is refused: a file that cannot be opened silently,
// anything else after a message box ("Invalid tiff file", "Not supported
// file structure", "Not supported file type", "It's not the 16 bit image",
// "Read error 1").
std::optional<Tiff16Slice> readTiff16Bit(const std::wstring& path);
