/*
 * Derives the physical extent, bounding box and byte size of one set's volume from its reduced
 * dimensions and voxel size.
 */
#include "VolumeGeometryInfo.h"

CglXYZ<float> VolumeGeometryInfo::getPhysicalSize() const
{
    // The factor is dims - 1 because the size runs between the centres of the first and last
    // voxels: 256 voxels at 0.5 mm span 127.5 mm.
    return CglXYZ<float>(static_cast<float>(dims.x - 1) * voxelSize.x,
                         static_cast<float>(dims.y - 1) * voxelSize.y,
                         static_cast<float>(dims.z - 1) * voxelSize.z);
}

CglCube<float> VolumeGeometryInfo::getBbox() const
{
    const CglXYZ<float> size = getPhysicalSize();
    const CglXYZ<float> lower(position.x - size.x / 2, position.y - size.y / 2, position.z - size.z / 2);
    return CglCube<float>(lower, lower + size);
}

std::int64_t VolumeGeometryInfo::getDataSize() const
{
    return std::int64_t{bytesPerVoxel} * dims.x * dims.y * dims.z;
}
