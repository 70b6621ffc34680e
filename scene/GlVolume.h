#pragma once
// The scene object that stands for the loaded volume: its placement, its
// blending and illumination options, and the drawing passes that draw the
// volume's GPU data (GlVolumeData) by the path those options choose. The
// GPU data is shared by every instance, so an instance carries only its
// placement and its options.

#include "CallbackList.h"
#include "CglCube.h"
#include "CglXYZ.h"
#include "GlObject.h"
#include "GlVolumeData.h"
#include "IllumMode.h"

#include <cstdint>
#include <functional>

// Values of GlVolume's blendMode.
enum BlendMode : std::int32_t {
    blendEmAbs = 0,       // emission and absorption
    blendAttenuation = 1, // sum over the slices, scaled by the blend colour
    blendMaxIntensity = 2,
    blendMinIntensity = 3,
};

class GlVolume : public GlObject {
public:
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

    // The camera's viewing direction in the volume's object coordinates.
    CglXYZ<float> getViewDir();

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
    // The slicing direction halfway between the view and the light; flipped
    // when the view was turned to face along the light.
    void getHalfAngleDir(CglXYZ<float>& dir, float& halfAngle, bool& flipped);

private:
    CglCube<float> getClipBox() const;
    // Volume texture matrices of the sets with an active channel, in set
    // order.
    static void setActiveTexMats(const VolChannelMngr& mngr);
    static void bindCuttingDepths(CallbackList& unbind, bool light);
    static void finishPass(CallbackList& unbind);
    void setLocalIllumUniforms(std::int32_t set);
    void renderDirectIllumPasses(bool local);

    std::int32_t blendMode = 0;
    IllumMode illumMode;
};
