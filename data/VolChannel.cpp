/*
 * Carries out the channel's checked setters and copies its display state into a key frame.
 */
#include "VolChannel.h"

#include <stdexcept>
#include <utility>

VolChannel::VolChannel(const VolFileInfo& fileInfo) : fileInfo(fileInfo) {}

void VolChannel::setLabel(std::wstring newLabel)
{
    if (newLabel.size() > maxLabelLength)
        newLabel.resize(maxLabelLength);
    label = std::move(newLabel);
}

void VolChannel::setWeight(float newVal)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected as
    // well.
    if (!(newVal >= 0.0f && newVal <= 1.0f))
        throw std::logic_error("VolChannel::setWeight() : newVal is out of range.");
    weight = newVal;
}

VolChannelKeyFrame VolChannel::toKeyFrame() const
{
    return VolChannelKeyFrame(active, weight, transFunct, cuttingMode);
}
