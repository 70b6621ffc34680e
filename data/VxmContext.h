#pragma once
// What a VXM file says about its volumes besides their voxels.

#include "RGBtriplet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VxmContext {
    std::int32_t version = 0;
    std::int32_t nrVolumes = 0;
    // Texts are narrow strings in code page 1252.
    std::vector<std::string> labels;
    std::vector<std::string> volumeNames;
    // Mixing weights, one per volume, summing to 1.
    std::vector<float> weights;
    std::optional<RGBtriplet> backgroundColor;

    VxmContext() = default;

    // True when a file may hold this context: a known version, 1 to 4
    // volumes (more than one only from version 3), at most 16 labels, one
    // name and one weight per volume, texts of at most 255 bytes and weights
    // in [0, 1] that sum to 1.
    bool isConsistent() const;
};
