// Half-angle slicing with volumetric shadows: each slice is drawn into the
// eye buffer lit by the light buffer, then into the light buffer to dim
// what passes beyond it.
#include "GlVolume.h"

#include "AppServices.h"
#include "GlScene.h"
#include "MatrixOps.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "VolChannelMngr.h"

#include <cmath>

namespace {

// Shadow-map unit, apart from unit 0 and the cutting-depth units 3 and 4.
constexpr int kShadowMapUnit = 2;

// A fan covers the slice when its vertices run in order around a convex polygon.
void drawPolygon(const SlicePolygon& polygon)
{
    glBegin(GL_TRIANGLE_FAN);
    for (const CglXYZ<float>& v : polygon.vertices)
        glVertex3f(v.x, v.y, v.z);
    glEnd();
}

} // namespace

// Slices are cut across the halfway vector of view and light; if the two lie more than 90° apart,
// the view is reversed first and flipped says so. Perpendicular v and l give c 0, halfAngle π/4
// and dir (v + l) / √2; v = -l flips to dir = l with halfAngle 0.
void GlVolume::getHalfAngleDir(CglXYZ<float>& dir, float& halfAngle, bool& flipped)
{
    CglXYZ<float> v = getViewDir();
    const CglXYZ<float> l = getLightDir();
    float c = dot(v, l);
    flipped = c < 0.0f;
    if (flipped) {
        v = v * -1.0f;
        c = -c;
    }
    const CglXYZ<float> sum = v + l;
    const float len = std::sqrt(dot(sum, sum));
    dir = len > 0.0f ? sum * (1.0f / len) : v;
    // std::min keeps rounding above 1 out of acos.
    halfAngle = std::acos(std::min(c, 1.0f)) / 2.0f;
}

void GlVolume::renderDirectIllum() { renderDirectIllumPasses(false); }

void GlVolume::renderDirectLocalIllum() { renderDirectIllumPasses(true); }

void GlVolume::renderDirectIllumPasses(bool local)
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    RenderContext* rc = RenderContext::getInstance();
    ShaderSetup& setup = rc->getShaderSetup();
    GlPingPongTarget& pingPong = rc->getPingPongTarget();

    CglXYZ<float> h;
    float halfAngle = 0.0f;
    bool flipped = false;
    getHalfAngleDir(h, halfAngle, flipped);
    float q = 1.0f;
    rc->getRenderQualityParams(q);
    // Planes across h lie spacing / cos(halfAngle) apart along the view, so the cosine keeps that
    // distance at the base spacing times q: at π/4 the planes are 0.707 of it apart along h.
    const float spacing = GlVolumeData::getBaseSliceSpacing() * (q * std::cos(halfAngle));
    SliceCache& viewSlices = GlVolumeData::getViewSlices();
    GlVolumeData::updateSliceCache(viewSlices, h, spacing, false);

    const LightingSettings& lightingSettings = scene->getLightingSettings();
    const CglRGB<float> lc = lightingSettings.getLightColor();
    pingPong.setLightQualityFactor(q);
    // The light buffer starts at the light colour and is dimmed slice by slice; the eye buffer
    // starts transparent black with the scene's depth, which the eye pass tests against.
    pingPong.clearLightBuffer({lc.r, lc.g, lc.b});
    pingPong.setEyeQualityFactor(q);
    pingPong.clearEyeBuffer({0.0f, 0.0f, 0.0f, 0.0f});
    pingPong.copyDepthToEyeBuffer();

    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The surface-lit variant takes only the first active channel, and the plain one takes all
    // active channels with their weights.
    const VolChannelMngr::StructIdx first = mngr.getActiveStructIdxs().front();
    const std::vector<float> weights = mngr.getNormActiveWeights();
    Mat4f lightProj;
    Mat4f lightView;
    Mat4f lightClipView;
    getLightMatrices(lightProj, lightView, lightClipView);
    GlClipPlanes& clipPlanes = scene->getClipPlanes();
    Mat4f clipView;
    clipPlanes.getModelViewMatrix(clipView);

    // The shadow unit's texture matrix takes a point through the light view, the light projection
    // and the light buffer's texture transform, for the eye pass's light lookup.
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    pingPong.applyLightTexCoordTransform();
    glMultMatrixf(lightProj);
    glMultMatrixf(lightView);
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);

    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane)
        glEnable(plane);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);

    auto bindVolumes = [&](CallbackList& unbind) {
        if (local) {
            unbind.push_back(setup.bindVolumeTexture(first, GlVolumeData::getVolTexs()));
            unbind.push_back(setup.setTransFunctTexParam(first, mngr, GlVolumeData::transFunctTexByte,
                                                         GlVolumeData::transFunctTexWord));
        } else {
            appendCallbacks(unbind, setup.bindActiveVolumeTextures(mngr, GlVolumeData::getVolTexs()));
            appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, GlVolumeData::transFunctTexByte,
                                                                 GlVolumeData::transFunctTexWord));
        }
    };

    for (const SlicePolygon& polygon : viewSlices.slices) {
        // Eye pass: the clipping planes in the clipping box's frame.
        glPushMatrix();
        // Clip planes are fixed in eye coordinates when they are set, so each eye pass sets them
        // again after the light pass replaced them.
        glLoadMatrixf(clipView);
        clipPlanes.applyClipPlanes();
        glPopMatrix();
        // (ONE_MINUS_DST_ALPHA, ONE) puts each slice behind what the eye buffer holds, and (ONE,
        // ONE_MINUS_SRC_ALPHA) puts it in front.
        if (flipped)
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        pingPong.beginEye();
        setup.setProgramType(local ? ShaderProgramType::em_abs_di_bp_eye : ShaderProgramType::em_abs_di_eye);
        setup.useProgram();
        CallbackList unbind;
        bindVolumes(unbind);
        // The eye pass reads the light buffer before this slice dims it.
        unbind.push_back(setup.bindShadowMap(kShadowMapUnit, pingPong.getLightTexture()));
        bindCuttingDepths(unbind, false);
        if (local) {
            setLocalIllumUniforms(first.first);
        } else {
            setActiveTexMats(mngr);
            setup.setVolWeights(weights);
        }
        glEnable(GL_DEPTH_TEST);
        drawPolygon(polygon);
        setup.unuseProgram();
        runCallbacks(unbind, false);
        pingPong.endEye();

        // Light pass: the light buffer is multiplied by the slice's
        // transparency.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(lightProj);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // Clip planes are set in the light's clipping frame, then the plain light view is loaded
        // for the slice.
        glLoadMatrixf(lightClipView);
        clipPlanes.applyClipPlanes();
        glLoadMatrixf(lightView);
        // A light value of 1.0 behind a slice of alpha 0.25 becomes 0.75; depth is not tested
        // here.
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        pingPong.beginLight();
        setup.setProgramType(ShaderProgramType::em_abs_di_light);
        setup.useProgram();
        // Those callbacks have run, so the list is emptied for reuse.
        unbind.clear();
        bindVolumes(unbind);
        bindCuttingDepths(unbind, true);
        if (local) {
            // The light program needs only the texture matrix of the lit channel.
            setup.setVolTexMat(0, GlVolumeData::getGeometry().texMats.at(first.first));
        } else {
            setActiveTexMats(mngr);
            setup.setVolWeights(weights);
        }
        setup.setShadowIntensity(lightingSettings.getShadowIntensity());
        glDisable(GL_DEPTH_TEST);
        drawPolygon(polygon);
        setup.unuseProgram();
        runCallbacks(unbind, false);
        pingPong.endLight();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }

    // Then the clip planes and the texture matrix are undone, the eye buffer is drawn with over
    // blending and identity matrices, and both quality factors go back to 1.
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane)
        glDisable(plane);
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);

    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    pingPong.drawEyeBuffer();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_BLEND);
    glPopAttrib();

    pingPong.setLightQualityFactor(1.0f);
    pingPong.setEyeQualityFactor(1.0f);
}

// Fills only the light buffer: slices along the light, spaced by its current quality factor, dim a
// white buffer, and the receiver's depth bounds them.
void GlVolume::renderShadowMap(const std::function<void()>& drawReceiver)
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    RenderContext* rc = RenderContext::getInstance();
    ShaderSetup& setup = rc->getShaderSetup();
    GlPingPongTarget& pingPong = rc->getPingPongTarget();

    const CglXYZ<float> l = getLightDir();
    const float f = pingPong.getLightQualityFactor();
    SliceCache& lightSlices = GlVolumeData::getLightSlices();
    GlVolumeData::updateSliceCache(lightSlices, l, GlVolumeData::getBaseSliceSpacing() * f, true);
    if (mngr.isCuttingModeActive()) {
        rc->getCuttingDepthTargetLight().setScale(f);
        renderCuttingDepthLight();
        rc->getCuttingDepthTargetLight().setScale(1.0f);
    }

    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    // White is full transmission, so the buffer holds the volume's attenuation without the light
    // colour.
    pingPong.clearLightBuffer({1.0f, 1.0f, 1.0f});
    Mat4f lightProj;
    Mat4f lightView;
    Mat4f lightClipView;
    getLightMatrices(lightProj, lightView, lightClipView);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(lightProj);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(lightClipView);
    scene->getClipPlanes().applyClipPlanes();
    glLoadMatrixf(lightView);

    pingPong.beginLight();
    // The receiver lives in world coordinates; only its depth bounds the shadow.
    glPushMatrix();
    Mat4f volumeInverse;
    getObjectMatrixInverse(volumeInverse);
    glMultMatrixf(volumeInverse);
    // The inner pop restores only colour state, so depth testing stays on and slices behind the
    // receiver are rejected.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    drawReceiver();
    glPopAttrib();
    glPopMatrix();

    // Slices leave the receiver's depth as drawn.
    glDepthMask(GL_FALSE);
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane)
        glEnable(plane);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);

    setup.setProgramType(ShaderProgramType::em_abs_di_light);
    setup.useProgram();
    CallbackList unbind = setup.bindActiveVolumeTextures(mngr, GlVolumeData::getVolTexs());
    appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, GlVolumeData::transFunctTexByte,
                                                         GlVolumeData::transFunctTexWord));
    bindCuttingDepths(unbind, true);
    setActiveTexMats(mngr);
    setup.setVolWeights(mngr.getNormActiveWeights());
    setup.setShadowIntensity(scene->getLightingSettings().getShadowIntensity());
    // Without cached slices the buffer stays white.
    if (lightSlices.list != 0)
        glCallList(lightSlices.list);
    setup.unuseProgram();
    runCallbacks(unbind, false);
    pingPong.endLight();
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane)
        glDisable(plane);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
