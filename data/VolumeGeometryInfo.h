#pragma once
// The geometry shared by the channels of one channel set.

#include "CglCube.h"
#include "CglXYZ.h"

#include <cstdint>

struct VolumeGeometryInfo {
    CglXYZ<std::int32_t> originalDims; // voxels of the data on disk
    CglXYZ<float> originalVoxelSize;   // mm per voxel on disk
    CglXYZ<std::int32_t> dims;         // voxels after reduction, as uploaded
    CglXYZ<float> voxelSize;           // mm per voxel after reduction
    std::int32_t bytesPerVoxel = 0;    // 1 or 2
    CglXYZ<float> position;            // centre in object space, mm
    std::int32_t isDiscrete = 0;       // non-zero: nearest-neighbour sampling

    // Distance between the centres of the first and last voxel per axis.
    CglXYZ<float> getPhysicalSize() const;
    // The box of getPhysicalSize centred on position.
    CglCube<float> getBbox() const;
    // bytesPerVoxel * dims, in 64 bits.
    std::int64_t getDataSize() const;
};
