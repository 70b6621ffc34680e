#pragma once
// The first image directory of a little-endian TIFF file, as the slice
// readers take it: the header check, the directory's entries and a value
// of an entry. What each reader makes of the entries is its own.

#include "SliceReading.h"

#include <cstdint>
#include <vector>

namespace dravo::data::tiff {

constexpr std::uint16_t tagImageWidth = 256;
constexpr std::uint16_t tagImageLength = 257;
constexpr std::uint16_t tagBitsPerSample = 258;
constexpr std::uint16_t tagCompression = 259;
constexpr std::uint16_t tagPhotometric = 262;
constexpr std::uint16_t tagStripOffsets = 273;
constexpr std::uint16_t tagSamplesPerPixel = 277;
constexpr std::uint16_t tagRowsPerStrip = 278;
constexpr std::uint16_t tagStripByteCounts = 279;
constexpr std::uint16_t tagXResolution = 282;
constexpr std::uint16_t tagYResolution = 283;
constexpr std::uint16_t tagPlanarConfiguration = 284;
constexpr std::uint16_t tagResolutionUnit = 296;
constexpr std::uint16_t tagColorMap = 320;
// The private calibration tags: the Hounsfield values of grey index 0 and
// of index 65535.
constexpr std::uint16_t tagCalibrationLow = 65280;
constexpr std::uint16_t tagCalibrationHigh = 65281;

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
std::int64_t scalar(const Entry& entry);

enum class DirectoryRead {
    ok,
    notTiff,  // not a little-endian TIFF header
    readError // the directory does not lie in the file
};

// Checks the header and reads the entries of the first image directory.
// File exceptions pass through.
DirectoryRead readFirstDirectory(slice::SliceFile& file, std::vector<Entry>& entries);

} // namespace dravo::data::tiff
