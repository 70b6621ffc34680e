#pragma once
// The exports of the loaded volumes: the active channels as a VXM file
// with its resolution levels, or one channel as a small I3M volume with its
// transfer-function table. The volumes are resampled on the graphics
// adapter level by level; each stage shows its progress and may be
// cancelled. The files are written beside their targets and replace them
// only when complete, so a failed or cancelled export leaves them as they
// were.

#include "VolChannelMngr.h"
#include "VxmContext.h"

#include <string>
#include <vector>

class GlFloatRenderTarget;

class VolumeExport {
public:
    using StructIdx = VolChannelMngr::StructIdx;

    // Results of convertToVxmData.
    enum VxmResult {
        vxmWritten = 0,
        vxmCancelled = 1,
        vxmNoOverlap = 2, // the clip box misses the volume
        vxmBadTransFunct = 3,
        vxmResampleFailed = 4,
        vxmWriteFailed = 6,
    };
    // Results of exportI3m.
    enum I3mResult {
        i3mWritten = 0,
        i3mCancelled = 1,
        i3mResampleFailed = 4,
        i3mWriteFailed = 6,      // reported: "Save I3M volume data"
        i3mTableWriteFailed = 7, // reported: "Save I3M transfer function"
    };

    VolumeExport() = delete;

    // The off-screen target the exports resample into, made with the
    // OpenGL context and released before it.
    static void createRenderTarget();
    static void deleteRenderTarget();

    // Writes the channels (1 to 4, sharing the first one's geometry) as a
    // VXM file of context's version. mode: 0 every level the version
    // allows, 1 only the finest, 2 without levels 4 and 5, 3 both. With
    // useClipBox only the part inside the scene's clip box is written.
    // std::logic_error for arguments that do not agree.
    static int convertToVxmData(const VolChannelMngr& mngr, const std::vector<StructIdx>& channels,
                                const std::wstring& path, int mode, bool useClipBox, const VxmContext& context);

    // Writes the channel as an I3M volume of at most 128 voxels along each
    // axis and its transfer function as a table beside it (path + ".1dt").
    // Failed writes are reported to the user here.
    static int exportI3m(const VolChannelMngr& mngr, const StructIdx& channel, const std::wstring& path);

    // The region of the volume inside the clip box, in voxels of dims;
    // false when they do not overlap. Boxes that only touch overlap.
    static bool clipRegion(const CglCube<float>& volumeBox, const CglCube<float>& clipBox,
                           const CglXYZ<std::int32_t>& dims, CglXYZ<std::int32_t>& offset,
                           CglXYZ<std::int32_t>& size);

private:
    static GlFloatRenderTarget& renderTarget();
};

// The string-table entries of the exports.
void registerExportStrings();
