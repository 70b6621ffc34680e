/*
 * A VxmTestFile holds every field of a VXM file, and build writes them in order. First come the
 * magic and version and the bits per voxel. Version 3 adds the volume count and two zero bytes.
 * Then come the level mask, the description (version 3 only), the transfer-function blocks, and
 * one record per level. Each VxmTestLevel shapes its own record: raw voxels for version 1, one
 * length-prefixed zlib stream for version 2, or length-prefixed chunks for version 3. Every number
 * is written low byte first by shifting, whatever the host's byte order.
 */
#pragma once
// Builds VXM files byte by byte for the readers' tests and the fuzz seeds,
// including files that no writer would make: every field can be set.

#include "TransFunctFile.h"
#include "TransferFunction.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravo::test {

using Bytes = std::vector<std::uint8_t>;

struct VxmTestLevel {
    // The level number picks the bit that derivedMask sets.
    int level = 0;
    std::array<std::uint16_t, 3> dims{2, 2, 2};
    std::array<float, 3> voxelSize{0.5f, 0.5f, 0.5f};
    // Written only for version 2 and later.
    std::array<float, 3> factors{1, 1, 1};
    // The uncompressed voxels as stored; need not match dims.
    Bytes voxels;
    // Version 3: uncompressed bytes per chunk, 0 for one chunk of all.
    std::uint32_t chunkSize = 0;
    // Version 3: the stored chunk count, when it is not the one needed.
    std::optional<std::uint8_t> chunkCount;
    // Repeated 1024 times per volume as the level's histogram bytes.
    std::uint8_t histogramByte = 0;
};

// The record of a transfer function padded to its block.
inline Bytes vxmTransFunctBlock(const TransferFunction& transFunct)
{
    Bytes block;
    if (TransFunctFile::getInstance().writeToBuffer(transFunct, block) != 0)
        throw std::runtime_error("cannot encode the transfer function");
    // resize pads the record with zeros, and it would also cut a longer record down to the block
    // length.
    block.resize(2061, 0);
    return block;
}

inline Bytes zlibStream(const std::uint8_t* bytes, std::size_t size)
{
    // compressBound gives the largest stream compress can make from size bytes; the vector is then
    // cut to the length compress reports.
    uLongf length = compressBound(size);
    Bytes stream(length);
    if (compress(stream.data(), &length, bytes, size) != Z_OK)
        throw std::runtime_error("compress failed");
    stream.resize(length);
    return stream;
}

struct VxmTestFile {
    std::string magic = "vxm";
    std::uint16_t version = 3;
    std::uint8_t bitsPerVoxel = 8;
    std::uint8_t nrVolumes = 1;
    // Derived from the levels unless set.
    std::optional<std::uint8_t> levelMask;
    std::optional<std::array<float, 3>> background;
    std::vector<std::string> labels;
    std::vector<std::string> names;
    // Written only with more than one volume.
    std::vector<float> weights;
    // One per volume; a default VA function when empty.
    std::vector<Bytes> transFunctBlocks;
    std::vector<VxmTestLevel> levels;

    // The file's bytes; streamStart, when given, receives the offset of the
    // last level's first voxel byte (version 1) or first zlib byte.
    Bytes build(std::size_t* streamStart = nullptr) const
    {
        Bytes b(magic.begin(), magic.end());
        u16(b, version);
        b.push_back(bitsPerVoxel);
        // Only version 3 carries the volume count and the two zero bytes after it.
        if (version == 3) {
            b.push_back(nrVolumes);
            u16(b, 0);
        }
        b.push_back(levelMask ? *levelMask : derivedMask());
        if (version == 3)
            description(b);
        // With no explicit blocks, one default block is written per volume; explicit blocks are
        // written as given, however many there are.
        if (transFunctBlocks.empty()) {
            const Bytes block = vxmTransFunctBlock(TransferFunction(TransferFunction::VA));
            for (int v = 0; v < nrVolumes; ++v)
                b.insert(b.end(), block.begin(), block.end());
        }
        for (const Bytes& block : transFunctBlocks)
            b.insert(b.end(), block.begin(), block.end());
        // Each level overwrites streamStart, so it ends at the last level's offset.
        for (const VxmTestLevel& level : levels)
            levelRecord(b, level, streamStart);
        return b;
    }

    // Low byte first.
    static void u16(Bytes& b, std::uint16_t v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void u32(Bytes& b, std::uint32_t v)
    {
        // Byte i is v shifted right by 8 × i bits, so 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> 8 * i));
    }
    static void f32(Bytes& b, float f)
    {
        // memcpy takes the float's bit pattern, which u32 then writes low byte first.
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(b, v);
    }
    static void text(Bytes& b, const std::string& s)
    {
        // One length byte, then the bytes themselves, so strings of up to 255 bytes are written
        // exactly.
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }

private:
    std::uint8_t derivedMask() const
    {
        std::uint8_t mask = 0;
        // One bit per level; two levels with the same number set the same bit.
        for (const VxmTestLevel& level : levels)
            mask = static_cast<std::uint8_t>(mask | 1u << level.level);
        return mask;
    }

    void description(Bytes& b) const
    {
        b.push_back(background ? 1 : 0);
        if (background) {
            for (float c : *background)
                f32(b, c);
        }
        b.push_back(static_cast<std::uint8_t>(labels.size()));
        for (const std::string& label : labels)
            text(b, label);
        // A volume without a name gets an empty string, so exactly nrVolumes names are written.
        for (int v = 0; v < nrVolumes; ++v)
            text(b, v < static_cast<int>(names.size()) ? names[v] : std::string());
        if (nrVolumes > 1) {
            // All weights are written, however many there are, so a count other than nrVolumes can
            // be built.
            for (float w : weights)
                f32(b, w);
        }
    }

    void levelRecord(Bytes& b, const VxmTestLevel& level, std::size_t* streamStart) const
    {
        for (std::uint16_t d : level.dims)
            u16(b, d);
        for (float s : level.voxelSize)
            f32(b, s);
        if (version >= 2) {
            for (float f : level.factors)
                f32(b, f);
        }
        // 1024 histogram bytes per volume.
        b.insert(b.end(), std::size_t{1024} * nrVolumes, level.histogramByte);
        const Bytes& voxels = level.voxels;
        if (version == 1) {
            if (streamStart)
                *streamStart = b.size();
            b.insert(b.end(), voxels.begin(), voxels.end());
            return;
        }
        if (version == 2) {
            const Bytes stream = zlibStream(voxels.data(), voxels.size());
            u32(b, static_cast<std::uint32_t>(stream.size()));
            if (streamStart)
                *streamStart = b.size();
            b.insert(b.end(), stream.begin(), stream.end());
            return;
        }
        const std::size_t total = voxels.size();
        // A chunk size of 0 means one chunk holding all voxels. For example, 10 bytes with
        // chunkSize 4 need (10 + 3) / 4 = 3 chunks of 4, 4 and 2 bytes. With no voxels, chunk and
        // needed are both 0.
        const std::size_t chunk = level.chunkSize ? level.chunkSize : total;
        const std::size_t needed = chunk ? (total + chunk - 1) / chunk : 0;
        const std::size_t count = level.chunkCount ? *level.chunkCount : needed;
        u32(b, static_cast<std::uint32_t>(chunk));
        b.push_back(static_cast<std::uint8_t>(count));
        for (std::size_t k = 0; k < count; ++k) {
            // from and to are clamped to total, so a stored count above needed adds empty streams,
            // and a count below needed leaves the tail out.
            const std::size_t from = std::min(k * chunk, total);
            const std::size_t to = std::min(from + chunk, total);
            const Bytes stream = zlibStream(voxels.data() + from, to - from);
            u32(b, static_cast<std::uint32_t>(stream.size()));
            // For version 3, streamStart marks the first chunk's zlib bytes, after its length
            // field.
            if (streamStart && k == 0)
                *streamStart = b.size();
            b.insert(b.end(), stream.begin(), stream.end());
        }
    }
};

} // namespace dravo::test
