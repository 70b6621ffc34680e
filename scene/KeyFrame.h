#pragma once
// One key frame of the flight recorder: a whole scene and the state of
// every volume channel when the frame was taken, in single-index order.

#include "GlScene.h"
#include "VolChannelKeyFrame.h"

#include <vector>

class KeyFrame {
public:
    // What a key frame read from a file starts from: a scene with a cutting
    // box and no channel entries.
    KeyFrame() : glScene(0) {}
    KeyFrame(const GlScene& scene, const std::vector<VolChannelKeyFrame>& channels)
        : glScene(scene), volChannels(channels)
    {
    }
    KeyFrame(const KeyFrame&) = default;
    KeyFrame& operator=(const KeyFrame&) = default;

    GlScene glScene;
    std::vector<VolChannelKeyFrame> volChannels;
};
