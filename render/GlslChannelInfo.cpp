/*
 * Turns the channel model into the names and indices that the GLSL generators write. The
 * constructor walks the sets in order and keeps only those with an active channel. Each kept set
 * gets the next in-use index, and each of its active channels gets the next active index across
 * all sets. With every channel it stores the sampler names its texture and transfer-function array
 * are declared under, so the declaration and sampling code agree on one spelling.
 */
#include "GlslChannelInfo.h"

#include "ShaderSetup.h"

#include <stdexcept>

std::string volumeSamplerName(std::int32_t set, std::int32_t texIdx)
{
    return "volumeData_" + std::to_string(set) + "_" + std::to_string(texIdx);
}

char componentLetter(std::int32_t channel)
{
    // A negative index is refused here, before it can reach the component lookup; the letter is
    // then taken from "rgba" by the channel's texture component.
    if (channel < 0)
        throw std::out_of_range("componentLetter() : negative channel index.");
    return "rgba"[VolChannelSet::getTextureComponent(channel)];
}

std::string transFunctSamplerName(std::int32_t bytesPerVoxel)
{
    return bytesPerVoxel == 2 ? "transFunct_word" : "transFunct_byte";
}

GlslChannelInfo::GlslChannelInfo(const VolChannelMngr& mngr)
    : cuttingActive(mngr.isCuttingModeActive()),
      cuttingUniform(mngr.isCuttingModeUniform()),
      byteSetActive(mngr.isByteSetActive()),
      wordSetActive(mngr.isWordSetActive())
{
    for (std::int32_t s = 0; s < mngr.getNrSets(); ++s) {
        const VolChannelSet& set = mngr.getSet(s);
        const std::vector<std::int32_t> active = set.getActiveVolChannelIdxs();
        // Sets without active channels get no in-use index, so in-use indices stay consecutive
        // even when a set in the middle is off.
        if (active.empty())
            continue;
        GlslSetInUse inUse;
        inUse.set = s;
        // Taken before the push below, so it equals the number of sets already kept: 0, 1, 2 …
        // over the sets in use.
        inUse.inUseIdx = getNrSets();
        inUse.texIdxs = ShaderSetup::getTexIdxsInUse(set);
        const std::string transFunct = transFunctSamplerName(set.getVolumeGeometryInfo().bytesPerVoxel);
        for (std::int32_t c : active) {
            GlslChannel channel;
            channel.set = s;
            channel.channel = c;
            channel.texIdx = VolChannelSet::getTextureIdx(c);
            channel.component = componentLetter(c);
            channel.singleIdx = mngr.toSingleIdx({s, c});
            // Counts over all sets, not per set, because it indexes the single volWeights array of
            // the program.
            channel.activeIdx = nrVols++;
            channel.cuttingMode = set.getVolChannel(c).getCuttingMode();
            channel.volumeSampler = volumeSamplerName(s, channel.texIdx);
            channel.transFunctSampler = transFunct;
            inUse.channels.push_back(std::move(channel));
        }
        sets.push_back(std::move(inUse));
    }
}

const GlslChannel& GlslChannelInfo::getFirstActive() const
{
    if (sets.empty())
        throw std::logic_error("GlslChannelInfo::getFirstActive() : no active channel.");
    // Every kept set has at least one channel, since empty sets are skipped above, so only the
    // empty-set check is needed.
    return sets.front().channels.front();
}

std::string GlslChannelInfo::texCoord(const GlslSetInUse& set) const
{
    // Must match the declarations in GlslPieces, which make volTexCoord a plain vec3 with one set
    // and an array otherwise.
    if (getNrSets() == 1)
        return "volTexCoord";
    return "volTexCoord[" + std::to_string(set.inUseIdx) + "]";
}
