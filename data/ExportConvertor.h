#pragma once
// The program's own volume file, VXM: up to four 8-bit volumes, each at up
// to six resolution levels (0 coarsest to 5 finest), with their transfer
// functions and a few texts. The byte layout is in VxmFormat.h.
//
// The readers show nothing; they return a code, 0 for success:
//
//   code  readVxmInfo                        readVxmData
//   1     cannot open, or the file ends early  same
//   2     the magic is not "vxm"               same
//   3     version not 1, 2 or 3                same
//   4     bits per voxel not 8                 same
//   5     level mask empty or not allowed      same
//   6     transfer function undecodable        level above the version's
//                                              highest, or not stored
//   7     level too large along an axis        transfer function undecodable
//   8     level's mean edge too large          level too large along an axis
//   9     voxel size below 1e-6 (or not finite)  level's mean edge too large
//   10    factor below 1 (or not finite)       voxel size below 1e-6
//   11    volume count not 1 to 4              factor below 1
//   12                                         voxels cannot be decompressed,
//                                              fill less than the level, or a
//                                              chunk runs past the end
//   13                                         volume count not 1 to 4
//   -1                                         the voxel sink stopped it

#include "CglXYZ.h"
#include "TransferFunction.h"
#include "VxmContext.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ExportConvertor {
public:
    // Bit i stands for level i.
    using LevelMask = std::bitset<8>;
    // Width, height and depth in voxels.
    using Dims = std::array<std::int32_t, 3>;
    // Level index to a size in voxels.
    using LevelTable = std::map<int, int>;
    // Version to number of volumes to a per-level table.
    using VersionTable = std::map<int, std::map<int, LevelTable>>;

    static const std::array<char, 3> vxmMagic;
    // Version to number of volumes to the levels a file may hold.
    static const std::map<int, std::map<int, LevelMask>> levelMasks;
    // The largest size of a level along any axis.
    static const VersionTable maxLevelDims;
    // The largest mean edge of a level (see meanLevelDim).
    static const VersionTable maxLevelMeanDims;
    // Level to the most uncompressed bytes of one chunk in version 3.
    static const std::map<int, std::uint32_t> chunkSizes;

    ExportConvertor() = delete;

    // The highest set bit, or -1 for an empty mask.
    static int highestLevel(const LevelMask& mask);
    // The cube root of the voxel count, rounded up.
    static std::int64_t meanLevelDim(const Dims& dims);

    // Header, description and level table. Per stored level, coarsest
    // first: its size, voxel size and reduction factors. On a code other
    // than 0 the outputs are left as they were.
    static int readVxmInfo(const std::wstring& path, VxmContext& context, LevelMask& levelMask,
                           std::vector<Dims>& dims, std::vector<CglXYZ<float>>& voxelSizes,
                           std::vector<CglXYZ<float>>& factors);

    // One level with its voxels; level -1 (any negative level) is the finest
    // stored one. data gets width × height × depth × volumes bytes, one byte
    // per volume for each voxel, slices from the last to the first. On a code
    // other than 0 the outputs are left as they were.
    static int readVxmData(const std::wstring& path, int level, VxmContext& context,
                           std::vector<TransferFunction>& transFuncts, Dims& dims,
                           CglXYZ<float>& voxelSize, CglXYZ<float>& factors,
                           std::unique_ptr<std::uint8_t[]>& data);

    // Takes the next count bytes of a level's voxels; false stops the read.
    using VoxelSink = std::function<bool(const std::uint8_t* bytes, std::uint64_t count)>;
    // The same level with its voxels handed to sink in pieces of pieceBytes
    // (the last one may be shorter), in the order of the data above, so that
    // the level need not be held whole. The pieces come as they are read: a
    // code other than 0 may follow some of them.
    static int readVxmData(const std::wstring& path, int level, VxmContext& context,
                           std::vector<TransferFunction>& transFuncts, Dims& dims,
                           CglXYZ<float>& voxelSize, CglXYZ<float>& factors, std::uint64_t pieceBytes,
                           const VoxelSink& sink);
};
