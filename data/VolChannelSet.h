#pragma once
// Channels loaded together that share one geometry and are interleaved in
// the renderer's 3D textures: channel c lives in texture c / 4, component
// c % 4, so a set may hold more than four channels.

#include "VolChannel.h"
#include "VolumeGeometryInfo.h"
#include "WinTypes.h"

#include <cstdint>
#include <vector>

class VolChannelSet {
public:
    static constexpr std::int32_t channelsPerTexture = 4;

    VolChannelSet(const VolChannel& first, const VolumeGeometryInfo& geometry);

    void addVolChannel(const VolChannel& channel);
    std::int32_t getNrVolChannels() const { return static_cast<std::int32_t>(volChannels.size()); }
    // Throw std::out_of_range for an index outside the set.
    VolChannel& getVolChannel(std::int32_t idx);
    const VolChannel& getVolChannel(std::int32_t idx) const;
    std::int32_t getNrActiveVolChannels() const;
    std::vector<std::int32_t> getActiveVolChannelIdxs() const;

    VolumeGeometryInfo& getVolumeGeometryInfo() { return geometry; }
    const VolumeGeometryInfo& getVolumeGeometryInfo() const { return geometry; }

    // The 3D textures the set needs, and where channel c lives in them.
    std::int32_t getNrTextures() const;
    static std::int32_t getTextureIdx(std::int32_t channelIdx) { return channelIdx / channelsPerTexture; }
    static std::int32_t getTextureComponent(std::int32_t channelIdx) { return channelIdx % channelsPerTexture; }

    // Bytes of all channels' voxels, 0 without channels.
    std::int64_t getDataSize() const;

    // Entries of the transfer-function lookup tables: 256 for 8-bit data;
    // for 16-bit data the smaller of 4096 and the largest texture the OpenGL
    // implementation takes (asked through the installed GlLimits). Throws
    // std::logic_error for another bytesPerVoxel and std::runtime_error when
    // no OpenGL limits are known.
    static std::int32_t getSizeTransFunctMap(std::int32_t bytesPerVoxel);
    std::int32_t getSizeTransFunctMap() const;

    // The 12 default channel colours, by running channel index.
    static const std::vector<COLORREF>& getBaseColors();

private:
    std::vector<VolChannel> volChannels;
    VolumeGeometryInfo geometry;
};
