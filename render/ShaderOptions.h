#pragma once
// The options besides the channel layout that the volume programs are
// generated for.

#include "IllumMode.h"

#include <cstdint>

struct ShaderOptions {
    IllumMode illumMode;
    // 0 no background box, 1 colour cube, 2 image cube.
    std::int32_t bckgrndType = 0;

    bool operator==(const ShaderOptions& other) const {
        return illumMode == other.illumMode && bckgrndType == other.bckgrndType;
    }
};
