#pragma once
// One loaded volume: where it came from, its histogram and calibration, and
// how it is shown (active flag, label, blending weight, transfer function,
// cutting mode). The voxels live in the renderer's textures.

#include "DataMapping.h"
#include "TransferFunction.h"
#include "VolChannelKeyFrame.h"
#include "VolChannelTypes.h"
#include "VolFileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class VolChannel {
public:
    static constexpr std::size_t maxLabelLength = 64;

    explicit VolChannel(const VolFileInfo& fileInfo);

    VolFileInfo& getFileInfo() { return fileInfo; }
    const VolFileInfo& getFileInfo() const { return fileInfo; }
    std::vector<std::uint64_t>& getHistogram() { return histogram; }
    const std::vector<std::uint64_t>& getHistogram() const { return histogram; }
    DataMapping& getDataMapping() { return dataMapping; }
    const DataMapping& getDataMapping() const { return dataMapping; }
    TransferFunction& getTransFunct() { return transFunct; }
    const TransferFunction& getTransFunct() const { return transFunct; }

    bool isActive() const { return active; }
    void setActive(bool isActive) { active = isActive; }

    std::wstring getLabel() const { return label; }
    // Keeps the first maxLabelLength characters.
    void setLabel(std::wstring newLabel);

    float getWeight() const { return weight; }
    // Throws std::logic_error for a weight outside [0, 1] or not a number.
    void setWeight(float newVal);

    std::int32_t getCuttingMode() const { return cuttingMode; }
    void setCuttingMode(std::int32_t mode) { cuttingMode = mode; }

    VolChannelKeyFrame toKeyFrame() const;

private:
    VolFileInfo fileInfo;
    std::vector<std::uint64_t> histogram;
    DataMapping dataMapping;
    bool active = true;
    std::wstring label;
    float weight = 1.0f;
    TransferFunction transFunct{TransferFunction::VA};
    std::int32_t cuttingMode = cuttingNone;
};
