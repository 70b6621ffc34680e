#pragma once
// The GPU data behind the volume that the scene shows: the 3D textures of
// the channel sets, the two transfer-function arrays, the volume's
// normalised geometry with the per-set texture matrices, and the
// view-aligned slice polygons. All of it is static and shared by every
// volume object, so copying a scene for a key frame never touches a
// texture; the objects draw their passes with it.
//
// Object coordinates: the data's x axis stays x, its slice axis z becomes
// y and its y axis becomes -z; the box of all sets is centred on the origin
// and its largest half-extent is 1.

#include "CglCube.h"
#include "CglXYZ.h"
#include "TexBinding.h"
#include "VolumeGeometryInfo.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class GlFloatRenderTarget;
class IPlgProgress;
class MemMngr;
class VolChannelMngr;

// The scalar product of two vectors of the volume's geometry.
float dot(const CglXYZ<float>& a, const CglXYZ<float>& b);
// v at length 1; a zero vector stays as it is.
CglXYZ<float> normalized(const CglXYZ<float>& v);

struct GlVolumeGeometry {
    CglCube<float> bbox{CglXYZ<float>(-1, -1, -1), CglXYZ<float>(1, 1, 1)};
    // Smallest voxel size of all sets per axis, in object units.
    CglXYZ<float> voxelSize;
    // Object units times scaleFactor give millimetres.
    float scaleFactor = 0.0f;
    std::map<int, CglCube<float>> bboxObjs;
    // Object coordinates to the set's texture coordinates, column order.
    std::map<int, std::array<float, 16>> texMats;
    // The transpose of texMats' 3 × 3 part: texture-space gradients to
    // object space, column order.
    std::map<int, std::array<float, 9>> texJacobMats;
};

// Six object-space vertices drawn as one triangle fan; a cut with fewer
// corners repeats vertices.
struct SlicePolygon {
    std::array<CglXYZ<float>, 6> vertices;
};

struct CubeEdge {
    int start;
    int end;
};

// Slice polygons for one direction and spacing, with their display list
// (0 for none). Polygons run from the plane of smallest projection on the
// direction to the largest.
struct SliceCache {
    std::vector<SlicePolygon> slices;
    GLuint list = 0;
    CglXYZ<float> dir;
    float spacing = 0.0f;
};

class GlVolumeData {
public:
    // Texture units fixed for the whole program.
    static constexpr int transFunctByteUnit = 0;
    static constexpr int transFunctWordUnit = 1;
    static constexpr int firstVolTexUnit = 5;
    // Layers of each transfer-function array: one per channel single index.
    static constexpr int nrTransFunctLayers = 12;

    // Answers, after a data-less allocation of the bound texture of target,
    // whether the adapter found room: the width of level 0, 0 for none.
    // Replaceable so that tests can play an exhausted adapter.
    using AllocationProbe = std::function<GLint(GLenum target)>;

    GlVolumeData() = delete;

    // Channel sets. Each store holds one channel: item 0 is the whole
    // volume, x fastest, then y, then z. A set of more than four channels
    // takes one texture per four. 0 on success; 1 when the adapter has no
    // room, in which case nothing of the set stays.
    static int appendSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels);
    // Adds one texture of 1 to 4 channels to the last set; 1 when the
    // adapter has no room (nothing is added).
    static int appendToLastSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels);
    // Makes the storage of the texture that a following append of
    // nrChannels channels of this geometry will fill, so that the driver's
    // allocation and clearing can run while the volume is still being
    // built. The next append takes it when it matches and deletes it when
    // it does not; nothing is kept when the adapter has no room.
    static void reserveTexture(const VolumeGeometryInfo& info, std::size_t nrChannels);
    // The upload sends a slab of whole slices of about this size at a time.
    static constexpr std::uint64_t uploadSlabBytes = std::uint64_t(4) << 20;
    // Puts slices up to endSlice (exclusive) of a one-channel store into
    // the reserved texture as they are built, following on from those put
    // before; the append of that store then sends only the rest. False,
    // with nothing sent, when no reserved texture fits a single channel of
    // this geometry or it is being filled from another store.
    static bool fillReservedTexture(const VolumeGeometryInfo& info, MemMngr& store, std::int32_t endSlice);
    static void releaseReservedTexture();
    // The reserved texture's name; 0 when none is.
    static GLuint getReservedTexture() { return reserved.texture; }
    static void dropLastSet();
    static void dropAllSets();
    // Deletes the first count sets (all when there are fewer); the sets
    // after them move to the front and take the texture units from the
    // first on.
    static void dropFirstSets(int count);
    static int getNrSets() { return static_cast<int>(volTexs.size()); }
    static const VolTexTable& getVolTexs() { return volTexs; }
    // Null restores the probe that asks OpenGL.
    static void setAllocationProbe(AllocationProbe probe);

    // Transfer-function arrays.
    static bool initTransFunctTextures();
    static bool createTransFunctTextures();
    static void deleteTransFunctTextures();
    // Writes the lookup table of channel volChanIdx (single index) into its
    // layer of the array for its set's voxel size.
    static void updateTransFunctTex(const VolChannelMngr& mngr, int volChanIdx);
    // The same with a table of the set's length (RGBA bytes) that the
    // caller keeps.
    static void updateTransFunctTex(const VolChannelMngr& mngr, int volChanIdx, const std::uint8_t* table);

    // Geometry.
    static void updateGeometry(const VolChannelMngr& mngr);
    static CglCube<float> getBbox() { return geometry.bbox; }
    static CglCube<float> getBboxObj(int setIdx);
    static float getScaleFactor() { return geometry.scaleFactor; }
    static const GlVolumeGeometry& getGeometry() { return geometry; }
    static void releaseGlResources();
    // The chord along dir through the centre of bbox clipped by clipBox.
    static float getThickness(const CglCube<float>& clipBox, CglXYZ<float> dir);

    // Slicing.
    // The slices of bbox perpendicular to d, at most spacing apart.
    static void computeSlices(const CglXYZ<float>& d, float spacing, std::vector<SlicePolygon>& out);
    // (Re)compiles *list to draw the polygons last to first, each as the
    // triangles of its fan.
    static void compileSliceList(GLuint* list, const std::vector<SlicePolygon>& slices);
    // Rebuilds the cache when the direction or spacing changed or it is
    // empty; compile also rebuilds its display list. True when rebuilt.
    static bool updateSliceCache(SliceCache& cache, const CglXYZ<float>& d, float spacing, bool compile);
    static void deleteViewSlices();
    static void deleteLightSlices();
    static SliceCache& getViewSlices() { return viewSlices; }
    static SliceCache& getLightSlices() { return lightSlices; }
    static std::array<CglXYZ<float>, 8> getBboxCorners(const CglCube<float>& box);
    // The geometric mean of the normalised voxel size.
    static float getBaseSliceSpacing();

    // Reads the listed (set, channel) pairs (1 to 4) as box averages over
    // reduction voxels from offset on, slice z = d - 1 first, into out
    // (w * h * pairs floats per slice). 0 when all slices were read, 1 when
    // cancelled; std::logic_error for another number of pairs.
    static int resampleVolDataForExport(float* out, GlFloatRenderTarget& target,
                                        const std::vector<std::pair<std::int32_t, std::int32_t>>& volumes,
                                        int w, int h, int d, int offsetX, int offsetY, int offsetZ,
                                        int reductionX, int reductionY, int reductionZ, IPlgProgress& progress);

    // The public transfer-function arrays: the colour bar binds one.
    static TexBinding transFunctTexByte;
    static TexBinding transFunctTexWord;

private:
    static GLint probeAllocation(GLenum target);
    static void deleteSliceCache(SliceCache& cache);

    static VolTexTable volTexs;
    static GlVolumeGeometry geometry;
    static SliceCache viewSlices;
    static SliceCache lightSlices;
    static AllocationProbe allocationProbe;
    struct ReservedTexture {
        GLuint texture = 0;
        CglXYZ<std::int32_t> dims;
        GLint internalFormat = 0;
        // The slices 0 .. filledSlices - 1 hold those of source.
        const MemMngr* source = nullptr;
        std::int32_t filledSlices = 0;
    };
    static ReservedTexture reserved;
    // The storage for a texture of this shape: the reserved one when it
    // matches, else a new one; bound to GL_TEXTURE_3D. 0 when the adapter
    // has no room.
    static bool reservedFits(const CglXYZ<std::int32_t>& dims, GLint internalFormat);
    // Sends slices firstSlice .. endSlice - 1 of the stores, interleaved,
    // into the texture bound to GL_TEXTURE_3D.
    static void uploadSlices(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels,
                             std::int32_t firstSlice, std::int32_t endSlice);
    static GLuint textureStorage(const CglXYZ<std::int32_t>& dims, GLint internalFormat, GLenum format,
                                 GLenum type);
};
