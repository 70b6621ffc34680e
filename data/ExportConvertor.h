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
#include "IPlgProgress.h"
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

    // --- Writing -----------------------------------------------------------

    // The levels an export writes: per planned level, coarsest first, its
    // reduced size, its reduction factors and its voxel size.
    struct LevelPlan {
        LevelMask mask;
        std::vector<Dims> sizes;
        std::vector<Dims> factors;
        std::vector<CglXYZ<float>> voxelSizes;
    };

    // Export modes: 0 every level the version allows, 1 only the finest
    // planned level, 2 as 0 without levels 4 and 5 (version 3), 3 both.
    // Levels whose factors repeat the previous level's are left out.
    // std::logic_error for mode 4 or more.
    static LevelPlan planLevels(int version, int nrVolumes, int mode, const Dims& size,
                                const CglXYZ<float>& voxelSize);

    // Reduction factors for one level: each axis at most maxDim voxels and
    // at most maxMeanDim³ voxels in all. Method 0 raises the factors in equal
    // steps, method 1 keeps the reduced voxels close to cubes. Always true;
    // std::logic_error for another method.
    static bool reduceVolume(int method, const Dims& size, const CglXYZ<float>& voxelSize, int maxDim,
                             int maxMeanDim, Dims& reduced, Dims& factors);

    // Samples in [0, 1] to bytes (rounded), slice by slice, asking progress
    // before each slice. 0 when done, 1 when cancelled.
    static int convertFloatToByte(const float* source, std::uint8_t* destination, std::uint64_t valuesPerSlice,
                                  std::uint64_t slices, IPlgProgress& progress);

    // Writes the file: the header, the description, the transfer-function
    // blocks, then per set bit of levelMask, coarsest first, the level's
    // record, its histograms (one list of 256 floats per volume) and its
    // voxels (size x × y × z × volumes bytes). Version 3 deflates the chunks
    // of all levels on all cores. The file is replaced only when complete.
    // 0 when written, 1 when progress (may be null) cancelled, 2 when the
    // file could not be written; std::runtime_error or std::logic_error for
    // arguments that do not agree.
    static int writeVxmData(const std::wstring& path, const VxmContext& context,
                            const std::vector<std::vector<std::uint8_t>>& transFunctBlocks, const LevelMask& levelMask,
                            const std::vector<std::vector<std::vector<float>>>& histograms,
                            const std::vector<std::unique_ptr<std::uint8_t[]>>& voxels,
                            const std::vector<Dims>& sizes, const std::vector<CglXYZ<float>>& voxelSizes,
                            const std::vector<Dims>& factors, IPlgProgress* progress);

    // The progress range of writing L levels: a level's share grows with
    // the square of its position.
    static int writeProgressRange(int nrLevels) { return nrLevels * (nrLevels + 1) * (2 * nrLevels + 1) / 3; }

    // --- I3M ---------------------------------------------------------------

    // The I3M voxels of a grid of values in [0, 1]: per voxel the normal
    // (pointing towards lower values, each component as 127 × c + 127) and
    // the value × 255, truncated. spacing scales the differences per axis.
    // True when progress cancelled (asked before each slice).
    static bool computeI3mVoxels(const float* values, std::uint8_t* output, const Dims& size,
                                 const CglXYZ<float>& spacing, IPlgProgress& progress);
    // Writes the I3M header and voxels; the file is replaced only when
    // complete. 0 when written, 1 when it could not be.
    static int writeI3mData(const std::wstring& path, const std::uint8_t* voxels, const Dims& size,
                            const CglXYZ<float>& spacing);
    // The reduction of an I3M export: at most 128 voxels along an axis.
    static void planI3m(const Dims& size, Dims& reduced, Dims& factors);
};
