#pragma once
// The flight recorder's storyboard: its key frames in playback order,
// addressed from 1. Every index outside the valid range throws a
// std::runtime_error naming the operation.

#include "KeyFrame.h"

#include <cstddef>
#include <list>

class FlightRecStoryboard {
public:
    KeyFrame& operator[](int idx);
    const KeyFrame& operator[](int idx) const;
    // Inserts a copy that follows key frame idx; 0 only into an empty list,
    // size appends.
    void insertKeyFrame(int idx, const KeyFrame& keyFrame);
    void replaceKeyFrame(int idx, const KeyFrame& keyFrame);
    void deleteKeyFrame(int idx);
    int getNrKeyFrames() const { return static_cast<int>(keyFrames.size()); }
    void clear() { keyFrames.clear(); }

    std::list<KeyFrame> keyFrames;

private:
    std::list<KeyFrame>::iterator at(int idx, const char* error);
};
