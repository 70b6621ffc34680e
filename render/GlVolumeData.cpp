// The volume's GPU data: channel-set textures, transfer-function arrays,
// geometry, slicing and the export resampling.
#include "GlVolumeData.h"

#include "GlFloatRenderTarget.h"
#include "IPlgProgress.h"
#include "MemMngr.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "SteppedCopy.h"
#include "VolChannelMngr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Far beyond any sensible spacing: a degenerate voxel size must not turn
// into millions of polygons.
constexpr std::int64_t kMaxSlicePlanes = 1 << 16;

// Pairs the internal format given to glTexImage3D with the client format that describes the bytes
// uploaded into it.
struct TextureFormat {
    GLint internalFormat;
    GLenum format;
};

// The format is chosen by indexing with nrChannels - 1, so nrChannels must be 1 to 4; every caller
// checks this first. Voxels of one byte get the 8-bit formats and any other depth gets the 16-bit
// ones. Example: 3 channels of 2-byte voxels give GL_RGB16 storage filled from GL_RGB data.
TextureFormat textureFormat(std::size_t nrChannels, std::int32_t bytesPerVoxel)
{
    static constexpr GLenum formats[4] = {GL_LUMINANCE, GL_RG, GL_RGB, GL_RGBA};
    static constexpr GLint byteFormats[4] = {GL_LUMINANCE, GL_RG, GL_RGB, GL_RGBA};
    static constexpr GLint wordFormats[4] = {GL_LUMINANCE16, GL_RG16, GL_RGB16, GL_RGBA16};
    const std::size_t i = nrChannels - 1;
    return {bytesPerVoxel == 1 ? byteFormats[i] : wordFormats[i], formats[i]};
}

// Only depths of 1 and 2 bytes map to a GL type. appendToLastSet calls this before any GL work, so
// any other depth throws before a texture is allocated.
GLenum pixelType(std::int32_t bytesPerVoxel)
{
    switch (bytesPerVoxel) {
    case 1:
        return GL_UNSIGNED_BYTE;
    case 2:
        return GL_UNSIGNED_SHORT;
    default:
        throw std::logic_error("GlVolume::appendToLastSet() : unexpected value for bytesPerVoxel.");
    }
}

// Total of textures over all sets; appendToLastSet uses it as the offset of the next free texture
// unit.
std::size_t countTextures(const VolTexTable& table)
{
    std::size_t n = 0;
    for (const std::vector<TexBinding>& set : table)
        n += set.size();
    return n;
}

// Whether the store holds a whole channel of the volume.
bool holdsChannel(const MemMngr* store, const VolumeGeometryInfo& info)
{
    // The product is taken in 64 bits because a large channel overflows 32: 2048 × 2048 × 2048
    // voxels of 2 bytes is 16 GiB. A null store or one with no items never counts as holding a
    // channel.
    const std::uint64_t channelBytes = std::uint64_t(info.dims.x) * std::uint64_t(info.dims.y) *
                                       std::uint64_t(info.dims.z) * std::uint64_t(info.bytesPerVoxel);
    return store && store->getNrItems() >= 1 && store->getItemSize() >= channelBytes;
}

// So that the allocation probe sees only the error of the allocation.
void clearGlErrors()
{
    // Bounded: a lost context may keep reporting.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Difference of two points; used for the edge direction vectors in computeSlices.
CglXYZ<float> minus(const CglXYZ<float>& a, const CglXYZ<float>& b)
{
    return CglXYZ<float>(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Corner pairs of the box edges.
constexpr CubeEdge kEdges[12] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                 {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

// Per front corner, the edges in the order the vertex choice reads them:
// positions 0, 1, 3 run from the front corner to the opposite one with
// position 2 branching off the far end of 0; 4-7 and 8-11 likewise.
constexpr int kEdgeOrder[8][12] = {
    {0, 1, 5, 6, 4, 8, 11, 9, 3, 7, 2, 10}, {0, 4, 3, 11, 1, 2, 6, 7, 5, 9, 8, 10},
    {1, 5, 0, 8, 2, 3, 7, 4, 6, 10, 9, 11}, {7, 11, 10, 8, 2, 6, 1, 9, 3, 0, 4, 5},
    {8, 5, 9, 1, 11, 10, 7, 6, 4, 3, 0, 2}, {9, 6, 10, 2, 8, 11, 4, 7, 5, 0, 1, 3},
    {9, 8, 5, 4, 6, 1, 2, 0, 10, 7, 11, 3}, {10, 9, 6, 5, 7, 2, 3, 1, 11, 4, 8, 0},
};

} // namespace
// All of the class's state is static, so every caller shares one table of channel-set textures,
// one geometry and the two slice caches. The transfer-function bindings start with fixed units and
// texture 0, which the rest of the code reads as "no array".
TexBinding GlVolumeData::transFunctTexByte{transFunctByteUnit, 0};
TexBinding GlVolumeData::transFunctTexWord{transFunctWordUnit, 0};
VolTexTable GlVolumeData::volTexs;
GlVolumeGeometry GlVolumeData::geometry;
SliceCache GlVolumeData::viewSlices;
SliceCache GlVolumeData::lightSlices;
// When set, this replaces the GL query in probeAllocation.
GlVolumeData::AllocationProbe GlVolumeData::allocationProbe;
// A 3D texture allocated ahead of time; textureStorage hands it over when the dims and internal
// format match exactly.
GlVolumeData::ReservedTexture GlVolumeData::reserved;

float dot(const CglXYZ<float>& a, const CglXYZ<float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero-length vector is returned unchanged rather than divided by zero.
CglXYZ<float> normalized(const CglXYZ<float>& v)
{
    const float len = std::sqrt(dot(v, v));
    return len > 0.0f ? v * (1.0f / len) : v;
}

// ---------------------------------------------------------------------------
// Channel sets

void GlVolumeData::setAllocationProbe(AllocationProbe probe) { allocationProbe = std::move(probe); }

// Returns the level-0 width of the texture bound to target. Callers treat only 0 as a failed
// allocation.
GLint GlVolumeData::probeAllocation(GLenum target)
{
    if (allocationProbe)
        return allocationProbe(target);
    // Mesa answers an allocation it cannot make with GL_OUT_OF_MEMORY and
    // may still report the requested width, so both are asked.
    const bool outOfMemory = glGetError() == GL_OUT_OF_MEMORY;
    GLint width = -1;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    return outOfMemory ? 0 : width;
}

// Splits the channels into groups of at most four, and each group becomes one texture of a new
// set. Example: 6 channels give groups [0,4) and [4,6), which become an RGBA and an RG texture.
// Returns 0, or the nonzero result of appendToLastSet (1 when storage could not be had).
int GlVolumeData::appendSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels)
{
    if (volChannels.empty())
        throw std::out_of_range("GlVolume::appendToLastSet() : nrVolChannels out of range.");
    // The empty set is pushed first because appendToLastSet always appends to volTexs.back().
    volTexs.emplace_back();
    // A set whose textures do not all fit, or whose upload fails, leaves
    // nothing behind: a half-uploaded set would pair channels with the
    // wrong textures.
    auto removeSet = [] {
        for (const TexBinding& binding : volTexs.back())
            glDeleteTextures(1, &binding.texture);
        volTexs.pop_back();
    };
    // Four channels per texture matches the four entries of the format tables.
    const std::size_t perTexture = 4;
    try {
        for (std::size_t first = 0; first < volChannels.size(); first += perTexture) {
            const std::size_t last = std::min(first + perTexture, volChannels.size());
            const std::vector<MemMngr*> group(volChannels.begin() + static_cast<std::ptrdiff_t>(first),
                                              volChannels.begin() + static_cast<std::ptrdiff_t>(last));
            const int result = appendToLastSet(info, group);
            if (result != 0) {
                removeSet();
                return result;
            }
        }
    } catch (...) {
        removeSet();
        throw;
    }
    return 0;
}

// Checks every input before touching GL, then takes the next texture unit, gets storage, uploads
// all slices, sets filtering and records the binding. Returns 1 when storage cannot be allocated
// and throws on invalid input or a failed upload; in both cases the set is left unchanged.
int GlVolumeData::appendToLastSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels)
{
    const std::size_t n = volChannels.size();
    if (n < 1 || n > 4)
        throw std::out_of_range("GlVolume::appendToLastSet() : nrVolChannels out of range.");
    if (volTexs.empty())
        throw std::out_of_range("GlVolume::appendToLastSet() : no existing set.");
    // Also rejects any voxel depth other than 1 or 2 bytes.
    const GLenum type = pixelType(info.bytesPerVoxel);
    if (info.dims.x < 1 || info.dims.y < 1 || info.dims.z < 1)
        throw std::invalid_argument("GlVolume::appendToLastSet() : empty volume.");
    for (MemMngr* store : volChannels)
        if (!holdsChannel(store, info))
            throw std::invalid_argument("GlVolume::appendToLastSet() : channel store smaller than the volume.");
    const TextureFormat fmt = textureFormat(n, info.bytesPerVoxel);

    // Each texture gets its own unit: firstVolTexUnit plus the count of textures in all sets.
    // Example: sets holding 2 and 1 textures give firstVolTexUnit + 3. dropFirstSets renumbers
    // units to keep this rule.
    const int unit = firstVolTexUnit + static_cast<int>(countTextures(volTexs));
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // Slices a build already put into the reserved texture from this very
    // store are not sent again.
    const std::int32_t filled =
        reservedFits(info.dims, fmt.internalFormat) && n == 1 && reserved.source == volChannels[0]
            ? reserved.filledSlices
            : 0;
    // The count of already-filled slices must be read before this call, because textureStorage
    // resets reserved when it hands the reserved texture over. Either way the texture comes back
    // bound to GL_TEXTURE_3D.
    GLuint texture = textureStorage(info.dims, fmt.internalFormat, fmt.format, type);
    if (texture == 0)
        return 1;
    try {
        // Only the slices from filled to the last are sent; a fully filled reservation makes this
        // upload nothing.
        uploadSlices(info, volChannels, filled, info.dims.z);
    } catch (...) {
        glBindTexture(GL_TEXTURE_3D, 0);
        glDeleteTextures(1, &texture);
        throw;
    }

    // Nearest filtering keeps values of a discrete volume from being blended between neighbouring
    // voxels.
    const GLint filter = info.isDiscrete != 0 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, 0);
    // The binding is recorded only after a successful upload, so a failure never leaves an entry
    // pointing at a deleted texture.
    volTexs.back().push_back(TexBinding{unit, texture});
    return 0;
}

// A reservation matches only when it exists and has exactly these dims and this internal format.
bool GlVolumeData::reservedFits(const CglXYZ<std::int32_t>& dims, GLint internalFormat)
{
    return reserved.texture != 0 && reserved.dims == dims && reserved.internalFormat == internalFormat;
}

// On a match, the reserved texture's ownership passes to the caller by clearing reserved.
// Otherwise storage is allocated without data. Returns the texture bound on GL_TEXTURE_3D, or 0
// when the probe reports failure.
GLuint GlVolumeData::textureStorage(const CglXYZ<std::int32_t>& dims, GLint internalFormat, GLenum format,
                                    GLenum type)
{
    if (reservedFits(dims, internalFormat)) {
        const GLuint texture = reserved.texture;
        reserved = {};
        glBindTexture(GL_TEXTURE_3D, texture);
        return texture;
    }
    // A reservation that does not match is deleted before the new allocation, so the two are never
    // held together.
    releaseReservedTexture();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Earlier errors are drained so that probeAllocation's glGetError sees only the error from
    // glTexImage3D.
    clearGlErrors();
    // Null data only allocates; uploadSlices fills the texture later.
    glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, dims.x, dims.y, dims.z, 0, format, type, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (probeAllocation(GL_TEXTURE_3D) == 0) {
        glBindTexture(GL_TEXTURE_3D, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

// Allocates an empty texture for a later build with this layout. Any earlier reservation is
// dropped first, and invalid input or a failed allocation leaves no reservation. The fields not
// given in the assignment below take their defaults, so no source or filled slices are recorded.
void GlVolumeData::reserveTexture(const VolumeGeometryInfo& info, std::size_t nrChannels)
{
    releaseReservedTexture();
    if (nrChannels < 1 || nrChannels > 4 || (info.bytesPerVoxel != 1 && info.bytesPerVoxel != 2) ||
        info.dims.x < 1 || info.dims.y < 1 || info.dims.z < 1)
        return;
    const TextureFormat fmt = textureFormat(nrChannels, info.bytesPerVoxel);
    // The reservation was just released, so this always allocates a fresh texture.
    const GLuint texture = textureStorage(info.dims, fmt.internalFormat, fmt.format, pixelType(info.bytesPerVoxel));
    if (texture == 0)
        return;
    glBindTexture(GL_TEXTURE_3D, 0);
    reserved = {texture, info.dims, fmt.internalFormat};
}

// Copies slices [firstSlice, endSlice) of the channels into the texture currently bound on
// GL_TEXTURE_3D. Channels are read one by one and combined into the layout of fmt.format.
void GlVolumeData::uploadSlices(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels,
                                std::int32_t firstSlice, std::int32_t endSlice)
{
    const std::size_t n = volChannels.size();
    const TextureFormat fmt = textureFormat(n, info.bytesPerVoxel);
    const GLenum type = pixelType(info.bytesPerVoxel);
    // A slab of whole z-slices at a time, read from the stores into one
    // small buffer: a volume the size of the texture is then never resident
    // twice, and copying from the page cache costs no page fault per page
    // the way mapping the stores' files would.
    const std::uint64_t bytesPerVoxel = static_cast<std::uint64_t>(info.bytesPerVoxel);
    const std::uint64_t sliceVoxels = std::uint64_t(info.dims.x) * std::uint64_t(info.dims.y);
    // One slice of the upload holds all n channels together.
    const std::uint64_t sliceBytes = sliceVoxels * bytesPerVoxel * n;
    // Slices per slab are the budget divided by the slice size, kept between 1 and the depth.
    // Example: a 4 MiB budget and 512 × 512 single-channel 2-byte slices (512 KiB each) give 8
    // slices; a slice larger than the budget still gets 1.
    const std::int32_t slabSlices = static_cast<std::int32_t>(
        std::clamp<std::uint64_t>(uploadSlabBytes / sliceBytes, 1, std::uint64_t(info.dims.z)));
    // Every byte of the slabs is read into before it is used: they are
    // not cleared first.
    std::unique_ptr<std::uint8_t[]> slab;
    // Used only for several channels: each channel is read here and then merged into slab.
    std::unique_ptr<std::uint8_t[]> channelSlab;
    try {
        // An allocation failure is turned into runtime_error, like the read failure below.
        slab = std::make_unique_for_overwrite<std::uint8_t[]>(sliceBytes * std::uint64_t(slabSlices));
        if (n > 1)
            channelSlab = std::make_unique_for_overwrite<std::uint8_t[]>(sliceVoxels * bytesPerVoxel *
                                                                          std::uint64_t(slabSlices));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("GlVolume::appendToLastSet() : no room for the upload buffer.");
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The last slab may be shorter: depth is cut to the slices that remain.
    for (std::int32_t z = firstSlice; z < endSlice; z += slabSlices) {
        const std::int32_t depth = std::min(slabSlices, endSlice - z);
        // Offsets are in voxels and are turned into bytes for the read, because each store holds a
        // single channel.
        const std::uint64_t first = std::uint64_t(z) * sliceVoxels;
        const std::uint64_t len = std::uint64_t(depth) * sliceVoxels;
        for (std::size_t j = 0; j < n; ++j) {
            // A single channel needs no merging, so it is read straight into slab.
            std::uint8_t* target = n > 1 ? channelSlab.get() : slab.get();
            const platform::ReadPiece piece{target, static_cast<std::size_t>(len * bytesPerVoxel)};
            // The unpack alignment is restored before throwing; the buffers are freed by their
            // unique_ptrs.
            if (!volChannels[j]->read(0, first * bytesPerVoxel, std::span(&piece, 1))) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                throw std::runtime_error("GlVolume::appendToLastSet() : channel data cannot be read.");
            }
            // The stepped copy receives the channel count n and the index j; the word variant is
            // used for 2-byte voxels.
            if (n > 1) {
                if (bytesPerVoxel == 1)
                    steppedByteCopy(slab.get(), target, len, n, j);
                else
                    steppedWordCopy(slab.get(), target, len, n, j);
            }
        }
        // Sends depth slices starting at z in one call, with all channels in fmt.format.
        glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, z, info.dims.x, info.dims.y, depth, fmt.format, type, slab.get());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Streams slices of one single-channel store into the reservation, up to endSlice. Returns false
// when the voxel depth, layout or store does not match, or when the reservation is tied to another
// store. Returns true when the slices are already there. appendToLastSet later skips the slices
// filled here.
bool GlVolumeData::fillReservedTexture(const VolumeGeometryInfo& info, MemMngr& store, std::int32_t endSlice)
{
    if ((info.bytesPerVoxel != 1 && info.bytesPerVoxel != 2) ||
        !reservedFits(info.dims, textureFormat(1, info.bytesPerVoxel).internalFormat) ||
        (reserved.source != nullptr && reserved.source != &store) || !holdsChannel(&store, info))
        return false;
    // endSlice is capped at the depth: 300 on a 256-slice volume becomes 256.
    endSlice = std::min(endSlice, info.dims.z);
    if (endSlice <= reserved.filledSlices)
        return true;
    glBindTexture(GL_TEXTURE_3D, reserved.texture);
    try {
        uploadSlices(info, {&store}, reserved.filledSlices, endSlice);
    } catch (...) {
        glBindTexture(GL_TEXTURE_3D, 0);
        throw;
    }
    glBindTexture(GL_TEXTURE_3D, 0);
    // Tying the reservation to this store makes fills from other stores fail. appendToLastSet
    // reuses the filled slices only for this same store.
    reserved.source = &store;
    reserved.filledSlices = endSlice;
    return true;
}

// Also clears the recorded source and filled count, not only the texture.
void GlVolumeData::releaseReservedTexture()
{
    if (reserved.texture != 0)
        glDeleteTextures(1, &reserved.texture);
    reserved = {};
}

// Throws on an empty table or an empty last set; otherwise deletes that set's textures.
void GlVolumeData::dropLastSet()
{
    if (volTexs.empty())
        throw std::runtime_error("GlVolume::dropLastSet() : volTexs is empty.");
    if (volTexs.back().empty())
        throw std::runtime_error("GlVolume::dropLastSet() : nrTexs is zero.");
    for (const TexBinding& binding : volTexs.back())
        glDeleteTextures(1, &binding.texture);
    volTexs.pop_back();
}

// Every set must hold at least one texture, or dropLastSet throws part way through.
void GlVolumeData::dropAllSets()
{
    while (!volTexs.empty())
        dropLastSet();
}

// count is clamped to [0, number of sets]: -2 drops nothing, and 10 with 3 sets drops all 3. The
// remaining textures then get consecutive units from firstVolTexUnit, which restores the numbering
// appendToLastSet relies on.
void GlVolumeData::dropFirstSets(int count)
{
    const auto n = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(count, 0, std::ptrdiff_t(volTexs.size())));
    for (std::size_t i = 0; i < n; ++i)
        for (const TexBinding& binding : volTexs[i])
            glDeleteTextures(1, &binding.texture);
    volTexs.erase(volTexs.begin(), volTexs.begin() + static_cast<std::ptrdiff_t>(n));
    // Units are bound when drawing, so renumbering them is all it takes.
    std::int32_t unit = firstVolTexUnit;
    for (std::vector<TexBinding>& set : volTexs)
        for (TexBinding& binding : set)
            binding.unit = unit++;
}

// ---------------------------------------------------------------------------
// Transfer-function arrays

bool GlVolumeData::initTransFunctTextures() { return createTransFunctTextures(); }

// Recreates both 1D array textures, with one layer per channel and widths taken from the map sizes
// for 1- and 2-byte voxels. Returns false if either allocation fails. Because of the &&, the word
// array is not attempted after the byte array fails.
bool GlVolumeData::createTransFunctTextures()
{
    // The word array's width depends on the context's limits, which the
    // data layer asks through the render context.
    RenderContext::getInstance();
    auto create = [](TexBinding& binding, std::int32_t width) {
        if (binding.texture != 0)
            glDeleteTextures(1, &binding.texture);
        // Resetting to 0 first means a failed allocation leaves 0, which updateTransFunctTex reads
        // as "no array".
        binding.texture = 0;
        glGenTextures(1, &binding.texture);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(binding.unit));
        glBindTexture(GL_TEXTURE_1D_ARRAY, binding.texture);
        clearGlErrors();
        // Null data: a layer stays undefined until updateTransFunctTex writes it.
        glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, width, nrTransFunctLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        if (probeAllocation(GL_TEXTURE_1D_ARRAY) == 0) {
            glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
            glDeleteTextures(1, &binding.texture);
            binding.texture = 0;
            return false;
        }
        glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        return true;
    };
    const bool ok = create(transFunctTexByte, VolChannelSet::getSizeTransFunctMap(1)) &&
                    create(transFunctTexWord, VolChannelSet::getSizeTransFunctMap(2));
    // Unbinds and returns the active unit to 0 so later code starts from the default unit.
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    return ok;
}

void GlVolumeData::deleteTransFunctTextures()
{
    for (TexBinding* binding : {&transFunctTexByte, &transFunctTexWord}) {
        if (binding->texture != 0)
            glDeleteTextures(1, &binding->texture);
        // Resetting to 0 makes a second call, or a later create, skip the delete.
        binding->texture = 0;
    }
}

// Builds the lookup table at the length the channel's voxel depth needs and forwards it to the
// overload that uploads it.
void GlVolumeData::updateTransFunctTex(const VolChannelMngr& mngr, int volChanIdx)
{
    const VolChannelSet& set = mngr.getSetForVolChannel(volChanIdx);
    const std::int32_t bytesPerVoxel = set.getVolumeGeometryInfo().bytesPerVoxel;
    if (bytesPerVoxel != 1 && bytesPerVoxel != 2)
        throw std::logic_error("GlVolume::updateTransFunctTex() : unexpected value for bytesPerVoxel");
    const std::uint32_t len = static_cast<std::uint32_t>(VolChannelSet::getSizeTransFunctMap(bytesPerVoxel));
    const std::vector<std::uint8_t> table = mngr.getVolChannel(volChanIdx).getTransFunct().getLookupTable(len);
    updateTransFunctTex(mngr, volChanIdx, table.data());
}

// Writes row volChanIdx of the byte or word array. Since the upload is len RGBA texels of unsigned
// bytes, table must hold at least 4 × len bytes.
void GlVolumeData::updateTransFunctTex(const VolChannelMngr& mngr, int volChanIdx, const std::uint8_t* table)
{
    const VolChannelSet& set = mngr.getSetForVolChannel(volChanIdx);
    const std::int32_t bytesPerVoxel = set.getVolumeGeometryInfo().bytesPerVoxel;
    if (bytesPerVoxel != 1 && bytesPerVoxel != 2)
        throw std::logic_error("GlVolume::updateTransFunctTex() : unexpected value for bytesPerVoxel");
    // The arrays have one layer per channel; a later channel has no table.
    if (volChanIdx < 0 || volChanIdx >= nrTransFunctLayers)
        throw std::out_of_range("GlVolume::updateTransFunctTex() : volChanIdx beyond the transfer-function layers.");
    // The array is chosen by the channel set's voxel depth, not by the channel.
    const TexBinding& binding = bytesPerVoxel == 1 ? transFunctTexByte : transFunctTexWord;
    // Without its array (never made, or refused) there is nothing to write.
    if (binding.texture == 0)
        return;
    const GLsizei len = VolChannelSet::getSizeTransFunctMap(bytesPerVoxel);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(binding.unit));
    glBindTexture(GL_TEXTURE_1D_ARRAY, binding.texture);
    // Alignment 4 suits rows of 4-byte RGBA texels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_1D_ARRAY, 0, 0, volChanIdx, len, 1, GL_RGBA, GL_UNSIGNED_BYTE, table);
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
}

// ---------------------------------------------------------------------------
// Geometry

void GlVolumeData::updateGeometry(const VolChannelMngr& mngr)
{
    // Geometry is reset and both slice caches are dropped first, because the slices depend on the
    // box. If getBbox fails or the extent is degenerate, the geometry stays default.
    geometry = GlVolumeGeometry();
    deleteViewSlices();
    deleteLightSlices();
    CglCube<float> u{CglXYZ<float>(), CglXYZ<float>()};
    CglXYZ<float> v;
    if (!mngr.getBbox(u, v))
        return;
    const CglXYZ<float> c = u.getCenter();
    const CglXYZ<float> e = u.getSize();
    // h is half the largest extent, so the largest side is normalised to length 2. Example:
    // extents 200, 100 and 50 give h = 100 and a box of 2, 0.5 and 1, taken in x, z, y order.
    const float h = std::max({e.x, e.y, e.z}) / 2.0f;
    // A volume of a single voxel has no extent to normalise by.
    if (!(h > 0.0f) || !std::isfinite(h))
        return;
    geometry.scaleFactor = h;
    geometry.bbox = CglCube<float>(e.x / h, e.z / h, e.y / h);
    geometry.voxelSize = CglXYZ<float>(v.x / h, v.z / h, v.y / h);
    for (int i = 0; i < mngr.getNrSets(); ++i) {
        const CglCube<float> b = mngr.getSet(i).getVolumeGeometryInfo().getBbox();
        // Each set's box is centred on the volume centre and scaled by h, with its axes remapped:
        // output y is volume z, and output z is volume y negated. Because of the negation, lbf.z
        // comes from rtb.y and rtb.z from lbf.y, which keeps lbf below rtb.
        const CglXYZ<float> lbf((b.lbf.x - c.x) / h, (b.lbf.z - c.z) / h, -(b.rtb.y - c.y) / h);
        const CglXYZ<float> rtb((b.rtb.x - c.x) / h, (b.rtb.z - c.z) / h, -(b.lbf.y - c.y) / h);
        geometry.bboxObjs.emplace(i, CglCube<float>(lbf, rtb));
        const float sx = rtb.x - lbf.x;
        const float sy = rtb.y - lbf.y;
        const float sz = rtb.z - lbf.z;
        // Read column-major as OpenGL does, this gives s = (x - lbf.x)/sx, t = 1 - (z - lbf.z)/sz
        // and r = 1 - (y - lbf.y)/sy, so each runs over [0,1] across the set's box. Example: x =
        // lbf.x gives s = 0 and x = rtb.x gives s = 1.
        geometry.texMats[i] = {1 / sx, 0, 0, 0,  0, 0, -1 / sy, 0,  0, -1 / sz, 0, 0,
                               -lbf.x / sx, 1 + lbf.z / sz, 1 + lbf.y / sy, 1};
        // The 3 × 3 derivatives of (s, t, r) with respect to (x, y, z): the same coefficients as
        // texMats without the translation.
        geometry.texJacobMats[i] = {1 / sx, 0, 0, 0, 0, -1 / sz, 0, -1 / sy, 0};
    }
}

// Keys in bboxObjs are 0 to n-1 as updateGeometry inserted them, so the range check covers every
// key at() can reach.
CglCube<float> GlVolumeData::getBboxObj(int setIdx)
{
    if (setIdx < 0 || setIdx >= static_cast<int>(geometry.bboxObjs.size()))
        throw std::logic_error("GlVolume::getBboxObj() : setIdx out of range.");
    return geometry.bboxObjs.at(setIdx);
}

// Frees every GL object the class holds; the slices' polygon vectors are kept.
void GlVolumeData::releaseGlResources()
{
    releaseReservedTexture();
    dropAllSets();
    deleteTransFunctTextures();
    for (SliceCache* cache : {&viewSlices, &lightSlices}) {
        if (cache->list != 0)
            glDeleteLists(cache->list, 1);
        cache->list = 0;
    }
}

// ---------------------------------------------------------------------------
// Slicing

std::array<CglXYZ<float>, 8> GlVolumeData::getBboxCorners(const CglCube<float>& box)
{
    const CglXYZ<float>& l = box.lbf;
    const CglXYZ<float>& r = box.rtb;
    return {CglXYZ<float>(l.x, l.y, l.z), CglXYZ<float>(r.x, l.y, l.z), CglXYZ<float>(r.x, r.y, l.z),
            CglXYZ<float>(l.x, r.y, l.z), CglXYZ<float>(l.x, l.y, r.z), CglXYZ<float>(r.x, l.y, r.z),
            CglXYZ<float>(r.x, r.y, r.z), CglXYZ<float>(l.x, r.y, r.z)};
}

float GlVolumeData::getBaseSliceSpacing()
{
    const CglXYZ<float>& v = geometry.voxelSize;
    // Geometric mean of the normalised voxel size; voxel sizes 1, 1 and 8 give 2.
    return std::pow(v.x * v.y * v.z, 0.33333334f);
}

// Projects the corners on d to find the front (largest) and back (smallest) corners. Planes at
// right angles to d are spaced evenly from just past the back corner to just short of the front
// one. Each plane is cut against the 12 edges, ordered by the front corner, to give a six-vertex
// polygon. out runs from the back plane to the front plane.
void GlVolumeData::computeSlices(const CglXYZ<float>& d, float spacing, std::vector<SlicePolygon>& out)
{
    out.clear();
    const std::array<CglXYZ<float>, 8> p = getBboxCorners(geometry.bbox);
    float proj[8];
    int front = 0;
    int back = 0;
    for (int i = 0; i < 8; ++i) {
        proj[i] = dot(p[i], d);
        if (proj[i] > proj[front])
            front = i;
        if (proj[i] < proj[back])
            back = i;
    }
    // The 0.001 inset keeps the end planes from touching the box only at a corner.
    const float dmin = proj[back] + 0.001f;
    const float dmax = proj[front] - 0.001f;
    const float extent = dmax - dmin;
    // Also refuses a spacing that is zero, negative or not a number.
    if (!(extent > 0.0f) || !(spacing > 0.0f))
        return;
    // Example: the unit-normalised box along its diagonal has extent 3.4641 - 0.002 = 3.4621; with
    // spacing 0.5 that gives ceil(6.924) = 7 steps, 8 planes and delta 0.4946.
    const float steps = std::ceil(extent / spacing);
    // The negated test also rejects an infinite or NaN count.
    if (!(steps <= static_cast<float>(kMaxSlicePlanes)))
        return;
    const int e = static_cast<int>(steps);
    const int nrPlanes = e + 1;
    // Rounding the count up makes delta at most spacing, and the last plane lands exactly on dmax.
    const float delta = extent / static_cast<float>(e);

    CglXYZ<float> start[12];
    CglXYZ<float> dir[12];
    float lambda0[12];
    float inc[12];
    for (int j = 0; j < 12; ++j) {
        // The row of kEdgeOrder is chosen by the front corner, so each position means the same
        // place relative to the view.
        const CubeEdge& edge = kEdges[kEdgeOrder[front][j]];
        start[j] = p[edge.start];
        dir[j] = minus(p[edge.end], p[edge.start]);
        const float g = dot(dir[j], d);
        // An edge whose projection is negligible next to 1, tested in double, lies within a plane.
        // lambda0 = -1 and inc = 0 then make it never hit.
        if (1.0 + static_cast<double>(g) == 1.0) {
            lambda0[j] = -1.0f;
            inc[j] = 0.0f;
        } else {
            // Plane k crosses the edge at lambda0 + k × inc, with lambda measured along the edge
            // from its start corner.
            inc[j] = delta / g;
            lambda0[j] = (dmin - dot(start[j], d)) / g;
        }
    }

    out.reserve(static_cast<std::size_t>(nrPlanes));
    for (int k = 0; k < nrPlanes; ++k) {
        bool hit[12];
        CglXYZ<float> point[12];
        for (int j = 0; j < 12; ++j) {
            const float lambda = lambda0[j] + static_cast<float>(k) * inc[j];
            // Only lambda in [0, 1) counts as a hit: the end corner itself is excluded.
            hit[j] = lambda >= 0.0f && lambda < 1.0f;
            point[j] = start[j] + dir[j] * lambda;
        }
        // The first of the listed positions that hits, else the fallback.
        auto pick = [&](std::initializer_list<int> positions, int fallback) {
            for (int j : positions)
                if (hit[j])
                    return j;
            return fallback;
        };
        // A plane where none of positions 0, 1 or 3 hits gives no polygon.
        const int v0 = pick({0, 1, 3}, -1);
        if (v0 < 0)
            continue;
        SlicePolygon polygon;
        polygon.vertices[0] = point[v0];
        // Each later vertex is the first hitting position of its list, or else the fixed fallback
        // position.
        polygon.vertices[1] = point[pick({2, 0, 1}, 3)];
        polygon.vertices[2] = point[pick({4, 5}, 7)];
        polygon.vertices[3] = point[pick({6, 4, 5}, 7)];
        polygon.vertices[4] = point[pick({8, 9}, 11)];
        polygon.vertices[5] = point[pick({10, 8, 9}, 11)];
        out.push_back(polygon);
    }
}

// Replaces the old list. Slices are written in reverse, from the front plane to the back plane.
// Each hexagon becomes the triangles (0,1,2), (0,2,3), (0,3,4) and (0,4,5), which is 12 vertices
// per slice.
void GlVolumeData::compileSliceList(GLuint* list, const std::vector<SlicePolygon>& slices)
{
    if (*list != 0)
        glDeleteLists(*list, 1);
    *list = glGenLists(1);
    // Each polygon is its six-vertex fan, written out as the fan's four
    // triangles so that the whole list is one primitive: Mesa leaks memory
    // for every list compiled from several glBegin/glEnd pairs, and the
    // list is rebuilt whenever the view turns.
    glNewList(*list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
        const std::array<CglXYZ<float>, 6>& v = it->vertices;
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            for (const CglXYZ<float>* p : {&v[0], &v[i], &v[i + 1]})
                glVertex3f(p->x, p->y, p->z);
    }
    glEnd();
    glEndList();
}

// Returns false and keeps everything when direction and spacing are unchanged and slices exist. An
// empty result is therefore recomputed on every call. With compile false, only the polygons are
// recomputed and the list is left as it is.
bool GlVolumeData::updateSliceCache(SliceCache& cache, const CglXYZ<float>& d, float spacing, bool compile)
{
    if (cache.dir == d && cache.spacing == spacing && !cache.slices.empty())
        return false;
    computeSlices(d, spacing, cache.slices);
    if (compile)
        compileSliceList(&cache.list, cache.slices);
    cache.dir = d;
    cache.spacing = spacing;
    return true;
}

// Clears both the polygons and the display list, so the next updateSliceCache rebuilds them.
void GlVolumeData::deleteSliceCache(SliceCache& cache)
{
    cache.slices.clear();
    if (cache.list != 0)
        glDeleteLists(cache.list, 1);
    cache.list = 0;
}

void GlVolumeData::deleteViewSlices() { deleteSliceCache(viewSlices); }

void GlVolumeData::deleteLightSlices() { deleteSliceCache(lightSlices); }

// ---------------------------------------------------------------------------
// Chords

float GlVolumeData::getThickness(const CglCube<float>& clipBox, CglXYZ<float> dir)
{
    // The volume box is grown by 0.001 on each side and intersected with the clip box; h is half
    // of that intersection's size on each axis.
    const CglXYZ<float> grow(0.001f, 0.001f, 0.001f);
    const CglXYZ<float> bl = geometry.bbox.lbf + grow * -1.0f;
    const CglXYZ<float> bu = geometry.bbox.rtb + grow;
    const CglXYZ<float> h((std::min(clipBox.rtb.x, bu.x) - std::max(clipBox.lbf.x, bl.x)) / 2.0f,
                          (std::min(clipBox.rtb.y, bu.y) - std::max(clipBox.lbf.y, bl.y)) / 2.0f,
                          (std::min(clipBox.rtb.z, bu.z) - std::max(clipBox.lbf.z, bl.z)) / 2.0f);
    // A clipping box beside the volume leaves no chord.
    if (h.x < 0.0f || h.y < 0.0f || h.z < 0.0f)
        return 0.0f;
    // Normalising makes the result a length in the normalised object units.
    dir = normalized(dir);
    float tmin = -FLT_MAX;
    float tmax = FLT_MAX;
    const float hs[3] = {h.x, h.y, h.z};
    const float vs[3] = {dir.x, dir.y, dir.z};
    // Slab test on a box centred at the origin with half sizes h: each axis limits t to ±h/v. An
    // axis the direction hardly moves along sets no limit. Example: h = (1,1,1) and dir = (1,0,0)
    // give a chord of 2.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(vs[i]) > 1e-10f) {
            const float t = hs[i] / vs[i];
            tmin = std::max(tmin, std::min(t, -t));
            tmax = std::min(tmax, std::max(t, -t));
        }
    }
    return tmax - tmin;
}

// ---------------------------------------------------------------------------
// Export

int GlVolumeData::resampleVolDataForExport(float* out, GlFloatRenderTarget& target,
                                           const std::vector<std::pair<std::int32_t, std::int32_t>>& volumes,
                                           int w, int h, int d, int offsetX, int offsetY, int offsetZ,
                                           int reductionX, int reductionY, int reductionZ, IPlgProgress& progress)
{
    // Read-back formats, indexed by the number of volumes.
    static constexpr GLenum formats[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    if (volumes.empty() || volumes.size() > 4)
        throw std::logic_error("GlVolume::resampleVolDataForExport() : unexpected nr of volumes.");
    const GLenum format = formats[volumes.size() - 1];
    // One output slice is w × h pixels with one float per volume, so out must hold d × sliceFloats
    // floats.
    const std::size_t sliceFloats = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * volumes.size();

    // The order below builds and selects the export program, makes it current, binds the volume
    // textures (keeping the callbacks that undo this) and sets reduction and offset.
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    setup.buildConvertForExportProgram(volumes);
    setup.setProgramType(ShaderProgramType::convert_for_export);
    setup.useProgram();
    CallbackList unbind = setup.bindVolumeTextures(volumes, volTexs);
    setup.setReduction(reductionX, reductionY, reductionZ);
    setup.setOffset(offsetX, offsetY, offsetZ);

    target.begin();
    // Polygon and pixel-mode state is pushed so the fill mode and read buffer set here are undone
    // by glPopAttrib.
    glPushAttrib(GL_POLYGON_BIT | GL_PIXEL_MODE_BIT);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int result = 0;
    // Slices are written from z = d-1 down to 0, so out starts with the last slice. On cancel the
    // result is 1, out holds only the slices done so far, and the cleanup below still runs.
    for (int z = d - 1; z >= 0; --z) {
        if (progress.IsCancelled()) {
            result = 1;
            break;
        }
        setup.setZOut(z);
        // The quad spanning -1 to 1 is drawn once per output slice, then the result is read back.
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        // Float rows are always 4-byte aligned, so pack alignment 4 adds no padding.
        glReadPixels(0, 0, w, h, format, GL_FLOAT, out);
        out += sliceFloats;
        progress.StepIt();
    }
    glPopAttrib();
    target.end();
    // Undoes the texture binding made by bindVolumeTextures before the program is released.
    runCallbacks(unbind, false);
    setup.unuseProgram();
    return result;
}
