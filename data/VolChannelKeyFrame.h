#pragma once
// One channel's state in a flight-recorder key frame.

#include "TransferFunction.h"
#include "VolChannelTypes.h"

struct VolChannelKeyFrame {
    bool isActive = false;
    float weight = 0.0f;
    TransferFunction transFunct{TransferFunction::VA};
    std::int32_t cuttingMode = cuttingNone;

    // What a key frame read from a file starts from.
    VolChannelKeyFrame() = default;
    VolChannelKeyFrame(bool isActive, float weight, const TransferFunction& transFunct,
                       std::int32_t cuttingMode)
        : isActive(isActive), weight(weight), transFunct(transFunct), cuttingMode(cuttingMode)
    {
    }
};
