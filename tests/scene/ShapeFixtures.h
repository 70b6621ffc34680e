#pragma once
// The volume box that the clipping box and the cutting shapes size
// themselves from, set for one test and restored afterwards.

#include "GlVolumeData.h"
#include "VolChannelMngr.h"

#include <cstdint>

namespace dravo::test {

// A volume of x × y × z voxels (z the slice axis) of the given size in
// millimetres; the default box (-1..1, no scale) comes back at the end of
// the scope.
class VolumeBoxScope {
public:
    VolumeBoxScope(std::int32_t x, std::int32_t y, std::int32_t z, float voxelSize = 1.0f)
    {
        VolumeGeometryInfo geometry;
        geometry.bytesPerVoxel = 1;
        geometry.dims = CglXYZ<std::int32_t>(x, y, z);
        geometry.voxelSize = CglXYZ<float>(voxelSize, voxelSize, voxelSize);
        VolChannelMngr mngr;
        mngr.addSet(VolChannelSet(VolChannel{VolFileInfo{}}, geometry));
        GlVolumeData::updateGeometry(mngr);
    }
    ~VolumeBoxScope() { GlVolumeData::updateGeometry(VolChannelMngr{}); }
    VolumeBoxScope(const VolumeBoxScope&) = delete;
    VolumeBoxScope& operator=(const VolumeBoxScope&) = delete;
};

} // namespace dravo::test
