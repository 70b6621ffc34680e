#pragma once
// The scene object that stands for the loaded volume, and the GPU data
// behind it: the 3D textures of the channel sets, the two transfer-function
// arrays, the volume's normalised geometry with the per-set texture
// matrices, and the view-aligned slice polygons. All GPU data is static and
// shared by every instance, so copying a scene for a key frame never
// touches a texture; an instance carries only its placement and its
// blending and illumination options.
//
// Object coordinates: the data's x axis stays x, its slice axis z becomes
// y and its y axis becomes -z; the box of all sets is centred on the origin
// and its largest half-extent is 1.

#include "CallbackList.h"
#include "CglCube.h"
#include "CglXYZ.h"
#include "GlObject.h"
#include "IllumMode.h"
#include "ShaderLightingParams.h"
#include "TexBinding.h"
#include "VolumeGeometryInfo.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>


class GlFloatRenderTarget;
class IPlgProgress;
class MemMngr;
class VolChannelMngr;

// The scalar product of two vectors of the volume's geometry.
float dot(const CglXYZ<float>& a, const CglXYZ<float>& b);

// Values of GlVolume's blendMode.
enum BlendMode : std::int32_t {
    blendEmAbs = 0,       // emission and absorption
    blendAttenuation = 1, // sum over the slices, scaled by the blend colour
    blendMaxIntensity = 2,
    blendMinIntensity = 3,
};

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

class GlVolume : public GlObject {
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

    GlVolume();
    GlVolume(const GlVolume&) = default;
    GlVolume& operator=(const GlVolume&) = default;
    ~GlVolume() = default;

    // Identity placement, then tilted by -20 degrees about x.
    void reset() override;
    void applyTransform() override;
    // A drag in the view plane, or in depth by the vertical drag, scaled by
    // the frustum height at the farthest box corner.
    void translate(CPoint point, bool alongViewAxis) override;
    // Nothing without an active channel or in selection mode; renders the
    // cutting shape's depths first when a channel cuts.
    void render() override;
    // Draws the slices by the path the illumination bits choose.
    void build() override;
    // 16 with the colour fill; with a cube, cubeSize / 2 - sqrt(3) - 1e-7
    // but at least 1e-7.
    float getMaxTranslation() const override;

    // The frustum height at the box corner farthest along the view direction.
    float getFarCornerFrustumHeight();

    void setBlendMode(std::int32_t mode) { blendMode = mode; }
    std::int32_t getBlendMode() const { return blendMode; }
    void setIllumMode(IllumMode mode) { illumMode = mode; }
    IllumMode getIllumMode() const { return illumMode; }

    // Channel sets. Each store holds one channel: item 0 is the whole
    // volume, x fastest, then y, then z. A set of more than four channels
    // takes one texture per four. 0 on success; 1 when the adapter has no
    // room, in which case nothing of the set stays.
    static int appendSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels);
    // Adds one texture of 1 to 4 channels to the last set; 1 when the
    // adapter has no room (nothing is added).
    static int appendToLastSet(const VolumeGeometryInfo& info, const std::vector<MemMngr*>& volChannels);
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
    // The camera's viewing direction in the volume's object coordinates.
    CglXYZ<float> getViewDir();
    // The geometric mean of the normalised voxel size.
    static float getBaseSliceSpacing();

    // Drawing paths.
    void renderEmAbs();
    void renderLocalIllum();
    void renderDirectIllum();
    void renderDirectLocalIllum();
    // Fills the light buffer with the volume's transmittance over the depth
    // of the surface that receives the shadow, at the light buffer's quality
    // factor. drawReceiver draws that surface, filled, in world coordinates.
    void renderShadowMap(const std::function<void()>& drawReceiver);
    void renderCuttingDepths();
    void renderCuttingDepthCamera();
    void renderCuttingDepthLight();

    // Geometry in the volume's object coordinates.
    CglXYZ<float> getEyePos();
    CglXYZ<float> getLightPos();
    // The direction the light travels.
    CglXYZ<float> getLightDir();
    // Column-order projection and modelview of the light's view of the
    // volume; clipModelView (may be null) also carries the clipping box's
    // placement.
    void getLightMatrices(float* projection, float* modelView, float* clipModelView);
    // The chord along dir through the centre of bbox clipped by clipBox.
    static float getThickness(const CglCube<float>& clipBox, CglXYZ<float> dir);
    // The slicing direction halfway between the view and the light; flipped
    // when the view was turned to face along the light.
    void getHalfAngleDir(CglXYZ<float>& dir, float& halfAngle, bool& flipped);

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
    CglCube<float> getClipBox() const;
    // Volume texture matrices of the sets with an active channel, in set
    // order.
    static void setActiveTexMats(const VolChannelMngr& mngr);
    static void bindCuttingDepths(CallbackList& unbind, bool light);
    static void finishPass(CallbackList& unbind);
    void setLocalIllumUniforms(std::int32_t set);
    // The light and material terms of the scene's lighting settings.
    ShaderLightingParams getShaderLightingParams() const;
    void renderDirectIllumPasses(bool local);

    std::int32_t blendMode = 0;
    IllumMode illumMode;

    static VolTexTable volTexs;
    static GlVolumeGeometry geometry;
    static SliceCache viewSlices;
    static SliceCache lightSlices;
    static AllocationProbe allocationProbe;
};
