#pragma once
// How the voxels of a raw volume lie in a file: the header to skip, the
// sample type and byte order, the slice geometry and spacing, and the value
// window that the slice reader maps onto 0 .. 255. A plain value, always
// copied whole.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Sample types of dataType. A code outside 0 .. 8 is read as one byte per
// sample, like rawUnsignedChar.
enum RawDataType : std::int32_t {
    rawUnsignedChar = 0,
    rawUnsignedShort = 1,
    rawSignedShort = 2,
    rawUnsignedLong = 3, // 32 bits
    rawSignedLong = 4,   // 32 bits
    rawFloat = 5,
    rawDouble = 6,
    rawUnsignedInt64 = 7,
    rawSignedInt64 = 8,
};

struct RawDataInfo {
    std::int32_t headerSize = 0;
    std::int32_t dataType = rawUnsignedChar;
    std::int16_t byteOrder = 0; // 0 little endian, else big endian
    std::int16_t scanOrder = 0; // 0 upside-down (first row in the file is the bottom row), else normal
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t zSize = 0; // slices; for DICOM the frames, non-zero once a load set the format up
    std::uint32_t zStep = 0; // slice distance in pixel sizes
    std::int32_t zOrigin = 0;
    double pixelSize[3] = {0.0, 0.0, 0.0}; // millimetres along x, y, z
    // The window ends, each in the sample type's own form in the low bytes
    // of the slot and zero above (a signed 32-bit integer for DICOM data).
    std::uint64_t minValue = 0;
    std::uint64_t maxValue = 0;

    // Bytes per sample of a dataType code.
    static constexpr std::int32_t bytesPerSample(std::int32_t type) {
        switch (type) {
        case rawUnsignedShort:
        case rawSignedShort:
            return 2;
        case rawUnsignedLong:
        case rawSignedLong:
        case rawFloat:
            return 4;
        case rawDouble:
        case rawUnsignedInt64:
        case rawSignedInt64:
            return 8;
        default:
            return 1;
        }
    }

    // The value of a slot taken as sample type S, and a slot holding v.
    template <class S>
        requires(std::is_arithmetic_v<S> && sizeof(S) <= 8)
    static S slotValue(std::uint64_t slot) {
        const auto low = slot & lowMask(sizeof(S));
        S v;
        std::memcpy(&v, &low, sizeof(S)); // little-endian: the low bytes come first
        return v;
    }
    template <class S>
        requires(std::is_arithmetic_v<S> && sizeof(S) <= 8)
    static std::uint64_t toSlot(S v) {
        std::uint64_t slot = 0;
        std::memcpy(&slot, &v, sizeof(S));
        return slot;
    }

private:
    static constexpr std::uint64_t lowMask(std::size_t bytes) {
        return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
    }
};

static_assert(std::endian::native == std::endian::little, "the value slots keep their values in the low bytes");
static_assert(sizeof(RawDataInfo) == 72, "RawDataInfo keeps its 72-byte layout");
static_assert(std::is_trivially_copyable_v<RawDataInfo>);
