#pragma once
// What the GLSL generators derive from the channel model: the sets in use,
// the active channels with their texture, component, transfer-function layer
// and weight index, and the cutting state. Computed afresh for every text.

#include "VolChannelMngr.h"

#include <cstdint>
#include <string>
#include <vector>

struct GlslChannel {
    std::int32_t set = 0;
    std::int32_t channel = 0;
    std::int32_t texIdx = 0;
    char component = 'r';         // of "rgba"
    std::int32_t singleIdx = 0;   // layer in the transfer-function array
    std::int32_t activeIdx = 0;   // index into volWeights
    std::int32_t cuttingMode = 0;
    std::string volumeSampler;    // volumeData_<set>_<texture>
    std::string transFunctSampler;
};

struct GlslSetInUse {
    std::int32_t set = 0;
    std::int32_t inUseIdx = 0;
    std::vector<std::int32_t> texIdxs; // ascending
    std::vector<GlslChannel> channels; // ascending channel index
};

class GlslChannelInfo {
public:
    explicit GlslChannelInfo(const VolChannelMngr& mngr);

    std::int32_t getNrSets() const { return static_cast<std::int32_t>(sets.size()); }
    std::int32_t getNrVols() const { return nrVols; }
    const std::vector<GlslSetInUse>& getSets() const { return sets; }
    // Throws std::logic_error when no channel is active.
    const GlslChannel& getFirstActive() const;
    bool isCuttingActive() const { return cuttingActive; }
    bool isCuttingUniform() const { return cuttingUniform; }
    bool isByteSetActive() const { return byteSetActive; }
    bool isWordSetActive() const { return wordSetActive; }
    // "volTexCoord" with one set in use, else "volTexCoord[<inUseIdx>]".
    std::string texCoord(const GlslSetInUse& set) const;

private:
    std::vector<GlslSetInUse> sets;
    std::int32_t nrVols = 0;
    bool cuttingActive = false;
    bool cuttingUniform = true;
    bool byteSetActive = false;
    bool wordSetActive = false;
};

std::string volumeSamplerName(std::int32_t set, std::int32_t texIdx);
char componentLetter(std::int32_t channel);
// "transFunct_word" for 2 bytes per voxel, else "transFunct_byte".
std::string transFunctSamplerName(std::int32_t bytesPerVoxel);
