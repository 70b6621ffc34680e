/*
 * Holds one set's channel list and shared geometry. It provides range-checked access and
 * active-channel queries, and it derives sizes from the geometry: the texture count, the voxel
 * bytes and the lookup-table length.
 */
#include "VolChannelSet.h"

#include "GlLimits.h"

#include <algorithm>
#include <stdexcept>

// A set is constructed with its first channel, so it starts with at least one.
VolChannelSet::VolChannelSet(const VolChannel& first, const VolumeGeometryInfo& geometry)
    : volChannels{first}, geometry(geometry)
{
}

void VolChannelSet::addVolChannel(const VolChannel& channel) { volChannels.push_back(channel); }

VolChannel& VolChannelSet::getVolChannel(std::int32_t idx)
{
    if (idx < 0 || idx >= getNrVolChannels())
        throw std::out_of_range("VolChannelSet::getVolChannel() : index out of range.");
    return volChannels[static_cast<std::size_t>(idx)];
}

const VolChannel& VolChannelSet::getVolChannel(std::int32_t idx) const
{
    return const_cast<VolChannelSet*>(this)->getVolChannel(idx);
}

std::int32_t VolChannelSet::getNrActiveVolChannels() const
{
    return static_cast<std::int32_t>(
        std::count_if(volChannels.begin(), volChannels.end(), [](const VolChannel& c) { return c.isActive(); }));
}

std::vector<std::int32_t> VolChannelSet::getActiveVolChannelIdxs() const
{
    std::vector<std::int32_t> idxs;
    for (std::int32_t i = 0; i < getNrVolChannels(); ++i)
        if (volChannels[static_cast<std::size_t>(i)].isActive())
            idxs.push_back(i);
    return idxs;
}

std::int32_t VolChannelSet::getNrTextures() const
{
    // Ceiling division: 5 channels need (5 + 3) / 4 = 2 textures, while 4 need 1.
    return (getNrVolChannels() + channelsPerTexture - 1) / channelsPerTexture;
}

std::int64_t VolChannelSet::getDataSize() const
{
    if (volChannels.empty())
        return 0;
    // geometry.getDataSize is 64-bit, so the product with the channel count is formed in 64 bits.
    return getNrVolChannels() * geometry.getDataSize();
}

std::int32_t VolChannelSet::getSizeTransFunctMap(std::int32_t bytesPerVoxel)
{
    switch (bytesPerVoxel) {
    case 1:
        return 256;
    case 2: {
        const GlLimits* limits = GlLimits::installed();
        // A missing GlLimits counts as size 0, so it leads to the same error as a too-small
        // answer.
        const std::int32_t maxTextureSize = limits ? limits->getMaxTextureSize() : 0;
        // OpenGL guarantees far more; nothing means no context answered.
        if (maxTextureSize < 256)
            throw std::runtime_error("VolChannelSet::getSizeTransFunctMap() : maximum texture size unknown.");
        // Example: an implementation reporting 16384 gives 4096; one reporting 2048 gives 2048.
        return std::min<std::int32_t>(4096, maxTextureSize);
    }
    default:
        throw std::logic_error("VolChannelSet::getSizeTransFunctMap() : unexpected value for bytesPerVoxel.");
    }
}

std::int32_t VolChannelSet::getSizeTransFunctMap() const
{
    return getSizeTransFunctMap(geometry.bytesPerVoxel);
}

const std::vector<COLORREF>& VolChannelSet::getBaseColors()
{
    // Built once, on the first call, and returned by reference, so every caller shares the same
    // list.
    static const std::vector<COLORREF> colors{0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00,
                                              0xFF00FF, 0x007FFF, 0x7FFF00, 0xFF007F, 0x7F00FF, 0x00FF7F};
    return colors;
}
