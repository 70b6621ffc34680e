#pragma once
// Channel models for the shader tests, described set by set: the bytes per
// voxel and, per channel, its cutting mode or -1 for an inactive channel.

#include "VolChannelMngr.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace dravo::test {

constexpr std::int32_t off = -1;

struct SetSpec {
    std::int32_t bytesPerVoxel;
    std::vector<std::int32_t> channels;
};

inline VolChannelMngr makeChannels(const std::vector<SetSpec>& sets)
{
    VolChannelMngr mngr;
    for (const SetSpec& spec : sets) {
        VolumeGeometryInfo geometry;
        geometry.bytesPerVoxel = spec.bytesPerVoxel;
        geometry.dims = CglXYZ<std::int32_t>(4, 4, 4);
        geometry.voxelSize = CglXYZ<float>(1.0f, 1.0f, 1.0f);
        auto makeChannel = [](std::int32_t mode) {
            VolChannel channel{VolFileInfo{}};
            channel.setActive(mode != off);
            channel.setCuttingMode(mode == off ? 0 : mode);
            return channel;
        };
        VolChannelSet set(makeChannel(spec.channels.at(0)), geometry);
        for (std::size_t c = 1; c < spec.channels.size(); ++c)
            set.addVolChannel(makeChannel(spec.channels[c]));
        mngr.addSet(set);
    }
    return mngr;
}

// The lines of a text without their indentation.
inline std::vector<std::string> trimmedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t first = std::min(text.find_first_not_of(' ', start), end);
        lines.push_back(text.substr(first, end - first));
        start = end + 1;
    }
    return lines;
}

} // namespace dravo::test
