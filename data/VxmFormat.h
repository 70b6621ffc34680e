#pragma once
// The byte layout of VXM files, shared by the readers and the writer. All
// numbers are little-endian and the parts follow each other unpadded:
//
//   header      "vxm", uint16 version (1..3), uint8 bits per voxel (8);
//               version 3: uint8 number of volumes (1..4), uint16 reserved;
//               uint8 level mask (bit i: level i is stored)
//   description version 3 only: uint8 colour flag [3 float32 r, g, b];
//               uint8 label count, per label uint8 length and its bytes;
//               per volume uint8 length and the name's bytes;
//               with more than one volume a float32 weight per volume
//   functions   per volume a transfer-function record padded with zeros
//   levels      per stored level, coarsest first: 3 uint16 size,
//               3 float32 voxel size, from version 2 3 float32 factors,
//               per volume 256 float32 of histogram, then the voxels:
//               version 1 raw; version 2 uint32 size and one zlib stream;
//               version 3 uint32 chunk size, uint8 chunk count and per chunk
//               uint32 size and one zlib stream

#include "TransFunctFile.h"

#include <cstddef>
#include <cstdint>

namespace vxm {

template <std::size_t... fieldSizes>
inline constexpr std::size_t sizeOfFields = (fieldSizes + ...);

inline constexpr std::size_t magicSize = 3;
inline constexpr std::uint8_t bitsPerVoxel = 8;
inline constexpr std::size_t maxVolumes = 4;
inline constexpr std::size_t maxLabels = 16;
inline constexpr std::size_t maxTextLength = 255;

// magic, version, bits per voxel, level mask
inline constexpr std::size_t headerSizeV1V2 = sizeOfFields<magicSize, 2, 1, 1>;
// magic, version, bits per voxel, number of volumes, reserved, level mask
inline constexpr std::size_t headerSizeV3 = sizeOfFields<magicSize, 2, 1, 1, 2, 1>;
static_assert(headerSizeV1V2 == 7 && headerSizeV3 == 10);

inline constexpr std::size_t transFunctBlockSize = 2061;
static_assert(TransFunctFile::maxEncodedSize <= transFunctBlockSize,
              "every transfer function must fit its block");

inline constexpr std::size_t histogramBins = 256;
inline constexpr std::size_t histogramBlockSize = histogramBins * sizeof(float);
static_assert(histogramBlockSize == 1024);

// size, voxel size and, from version 2, the reduction factors
inline constexpr std::size_t levelRecordSize(int version)
{
    return version < 2 ? sizeOfFields<3 * 2, 3 * 4> : sizeOfFields<3 * 2, 3 * 4, 3 * 4>;
}
static_assert(levelRecordSize(1) == 18 && levelRecordSize(2) == 30 && levelRecordSize(3) == 30);

// uint32 compressed size of version 2; uint32 chunk size and uint8 chunk
// count of version 3; uint32 compressed size of each chunk
inline constexpr std::size_t streamHeaderSizeV2 = 4;
inline constexpr std::size_t chunkTableHeaderSizeV3 = sizeOfFields<4, 1>;
inline constexpr std::size_t chunkHeaderSize = 4;
static_assert(chunkTableHeaderSizeV3 == 5);

} // namespace vxm
