// Raw slices: the first 26 bytes describe the raw slice format and the
// frame to read, the rest is the file.
#include "FuzzTarget.h"
#include "RawDataInfo.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

#include <cstring>

namespace {

// Reads the value through memcpy so that any byte alignment works; no bounds are checked, so the
// caller must have the bytes.
template <class T>
T take(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

} // namespace

DRAVO_FUZZ_TARGET(slice_raw) {
    // The header read below takes 1 + 1 + 1 + 2 + 2 + 2 + 1 + 8 + 8 = 26 bytes.
    constexpr std::size_t headerBytes = 26;
    if (size < headerBytes)
        return;
    const std::uint8_t* p = data;
    RawDataInfo format;
    format.dataType = take<std::uint8_t>(p) % 10;
    format.byteOrder = take<std::uint8_t>(p) & 1;
    format.scanOrder = take<std::uint8_t>(p) & 1;
    format.width = take<std::int16_t>(p);
    format.height = take<std::int16_t>(p);
    format.headerSize = take<std::int16_t>(p);
    // The frame is signed, so frames from −128 to 127 reach the reader, negative ones included.
    const int frame = take<std::int8_t>(p);
    format.minValue = take<std::uint64_t>(p);
    format.maxValue = take<std::uint64_t>(p);
    format.zSize = 1;
    setRawSliceFormat(format);
    // Only the bytes after the header form the file.
    dravo::fuzz::readSlice(data + headerBytes, size - headerBytes, ".raw", imgFileRaw, frame);
    resetRawSliceFormat();
}
