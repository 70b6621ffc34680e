#pragma once
// Every loaded volume of the dataset as an ordered list of channel sets,
// with the selected channel. Channels are addressed by a single index over
// all sets (set 0's channels first) or by a pair (set index, channel index).
// A plain value type: the loader fills a copy and assigns it back.

#include "CglCube.h"
#include "CglXYZ.h"
#include "VolChannelKeyFrame.h"
#include "VolChannelSet.h"

#include <cstdint>
#include <utility>
#include <vector>

class VolChannelMngr {
public:
    using StructIdx = std::pair<std::int32_t, std::int32_t>;

    VolChannelMngr() = default;

    void clear();
    void addSet(const VolChannelSet& set);
    void dropSet();
    std::int32_t getNrSets() const { return static_cast<std::int32_t>(volChannelSets.size()); }
    VolChannelSet& getSet(std::int32_t setIdx);
    const VolChannelSet& getSet(std::int32_t setIdx) const;
    VolChannelSet& lastSet();
    const VolChannelSet& lastSet() const;
    std::int64_t getDataSize() const;

    std::int32_t getNrVolChannels() const;
    VolChannel& getVolChannel(std::int32_t idx);
    const VolChannel& getVolChannel(std::int32_t idx) const;
    VolChannel& getVolChannel(const StructIdx& idx);
    const VolChannel& getVolChannel(const StructIdx& idx) const;
    VolChannelSet& getSetForVolChannel(std::int32_t idx);
    const VolChannelSet& getSetForVolChannel(std::int32_t idx) const;
    std::int32_t toSingleIdx(const StructIdx& idx) const;
    StructIdx toStructIdx(std::int32_t idx) const;
    std::int32_t getNrActiveVolChannels() const;
    std::vector<StructIdx> getActiveStructIdxs() const;
    std::int32_t setAllActive(bool active);
    std::vector<VolChannelKeyFrame> getVolChannelKeyFrames() const;

    void select(std::int32_t idx);
    std::int32_t getSelected() const { return selected; }
    VolChannel& getSelectedVolChannel() { return getVolChannel(selected); }
    const VolChannel& getSelectedVolChannel() const { return getVolChannel(selected); }

    std::int32_t resetWeights();
    std::vector<float> getActiveWeights() const;
    float getSumActiveWeights() const;
    // The active weights divided by their sum. When all of them are 0 the
    // channels share equally rather than dividing by zero.
    std::vector<float> getNormActiveWeights() const;
    // Gives active channel idx the normalised weight normWeight, the other
    // active channels making up the difference in equal parts.
    void setNormActiveWeight(std::int32_t idx, float normWeight);
    void setActiveWeights(const std::vector<float>& weights);

    bool isBytesPerVoxelSetActive(std::int32_t bytesPerVoxel) const;
    bool isByteSetActive() const { return isBytesPerVoxelSetActive(1); }
    bool isWordSetActive() const { return isBytesPerVoxelSetActive(2); }
    bool isCuttingModeActive() const;
    bool isCuttingModeUniform() const;

    // The union of the sets' boxes and the smallest voxel size per axis;
    // false (outputs untouched) without sets.
    bool getBbox(CglCube<float>& box, CglXYZ<float>& minVoxelSize) const;

private:
    template <typename F>
    void forEachActive(F f) const;

    std::vector<VolChannelSet> volChannelSets;
    std::int32_t selected = -1;
};
