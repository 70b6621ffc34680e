#pragma once
// How far a volume must shrink to fit the adapter: the largest 3D texture
// edge bounds every axis, and the voxels of all loaded channel sets share
// a budget of edge³ bytes.

#include "VolumeGeometryInfo.h"

#include <cstdint>

// Below this many free bytes nothing more is loaded.
inline constexpr std::int64_t minFreeBudget = 0x1000000;

// maxVolSize: the preferences' largest volume edge, -1 for maxTex and 0
// for a quarter of it. Sets dims and voxelSize and returns 0; 1 when the
// budget left after usedBytes is below minFreeBudget, 2 when an axis would
// shrink to nothing.
int computeVolumeReduction(VolumeGeometryInfo& geometry, int nrVolumes, int maxTex, int maxVolSize,
                           std::int64_t usedBytes);
