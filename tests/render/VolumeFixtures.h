/*
 * Builds the geometry record and the channel store the volume tests use. volumeInfo fills
 * dimensions, a cubic voxel size and bytes per voxel, and channelStore copies bytes into item 0 of
 * a new store.
 */
#pragma once
// Channel stores and geometry records for the volume tests.

#include "MappedImg.h"
#include "MemMngr.h"
#include "VolumeGeometryInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace dravo::test {

inline VolumeGeometryInfo volumeInfo(int x, int y, int z, int bytesPerVoxel, float voxelSize = 1.0f)
{
    VolumeGeometryInfo info;
    info.dims = CglXYZ<std::int32_t>(x, y, z);
    info.voxelSize = CglXYZ<float>(voxelSize, voxelSize, voxelSize);
    info.bytesPerVoxel = bytesPerVoxel;
    return info;
}

// A store whose item 0 holds bytes.
inline std::unique_ptr<MemMngr> channelStore(const std::vector<std::uint8_t>& bytes)
{
    auto store = std::make_unique<MemMngr>();
    // A failed create or map is recorded as a test failure, but the store is still returned,
    // unfilled if there is no view.
    EXPECT_TRUE(store->create(1, bytes.size(), nullptr));
    MappedImg view(store.get(), 0, 0);
    EXPECT_NE(view.data, nullptr);
    if (view.data)
        std::memcpy(view.data, bytes.data(), bytes.size());
    return store;
}

} // namespace dravo::test
