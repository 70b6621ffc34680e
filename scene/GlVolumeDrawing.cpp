// The drawing passes of the volume without shadows, and the light geometry
// that every lit pass shares.
#include "GlVolume.h"

#include "AppServices.h"
#include "GlScene.h"
#include "MatrixOps.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "VolChannelMngr.h"

#include <GL/glu.h>

#include <cmath>

namespace {

// Units for the near and far cutting depths, apart from unit 0 and the shadow-map unit 2.
constexpr int kNearClipDepthUnit = 3;
constexpr int kFarClipDepthUnit = 4;

float renderQualityFactor()
{
    float q = 1.0f;
    RenderContext::getInstance()->getRenderQualityParams(q);
    return q;
}

void setClipPlanesEnabled(bool enabled)
{
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane)
        enabled ? glEnable(plane) : glDisable(plane);
}

} // namespace

// ---------------------------------------------------------------------------
// Dispatch

void GlVolume::render()
{
    // The passes below take the first active channel, so nothing runs without one, nor during
    // selection.
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    if (mngr.getNrActiveVolChannels() == 0 || GlScene::isInSelectMode())
        return;
    // Cutting depths are drawn before the base class renders, so bindCuttingDepths finds them
    // filled.
    if (mngr.isCuttingModeActive())
        renderCuttingDepths();
    GlObject::render();
}

void GlVolume::build()
{
    // Each pair of the shadow and surface bits picks its own path; both shadow paths end in
    // renderDirectIllumPasses.
    const bool shadows = illumMode.test(illumShadows);
    const bool surface = illumMode.test(illumSurface);
    if (shadows && surface)
        renderDirectLocalIllum();
    else if (shadows)
        renderDirectIllum();
    else if (surface)
        renderLocalIllum();
    else
        renderEmAbs();
}

// ---------------------------------------------------------------------------
// Cutting depths

void GlVolume::renderCuttingDepths()
{
    // Each target is scaled by the quality factor only while it is drawn, then reset to 1; the
    // light-side depths serve only the shadow passes.
    RenderContext* rc = RenderContext::getInstance();
    const float q = renderQualityFactor();
    rc->getCuttingDepthTarget().setScale(q);
    renderCuttingDepthCamera();
    rc->getCuttingDepthTarget().setScale(1.0f);
    if (illumMode.test(illumShadows)) {
        rc->getCuttingDepthTargetLight().setScale(q);
        renderCuttingDepthLight();
        rc->getCuttingDepthTargetLight().setScale(1.0f);
    }
}

void GlVolume::renderCuttingDepthCamera()
{
    GlCuttingShape* shape = scene->getCuttingShape();
    if (shape == nullptr)
        return;
    // The shape's transform goes on top of the camera modelview, and the pop undoes it.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    shape->applyTransform();
    shape->renderClipDepth(RenderContext::getInstance()->getCuttingDepthTarget());
    glPopMatrix();
}

void GlVolume::renderCuttingDepthLight()
{
    GlCuttingShape* shape = scene->getCuttingShape();
    if (shape == nullptr)
        return;
    // The light view works in the volume's object frame, so the inverse object matrix carries
    // world coordinates into it before the shape's transform; both stacks are restored, ending in
    // GL_MODELVIEW.
    Mat4f lightProj;
    Mat4f lightView;
    getLightMatrices(lightProj, lightView, nullptr);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(lightProj);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(lightView);
    Mat4f volumeInverse;
    getObjectMatrixInverse(volumeInverse);
    glMultMatrixf(volumeInverse);
    shape->applyTransform();
    shape->renderClipDepth(RenderContext::getInstance()->getCuttingDepthTargetLight());
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// ---------------------------------------------------------------------------
// Pass helpers

void GlVolume::setActiveTexMats(const VolChannelMngr& mngr)
{
    // Slots are packed over the sets that have active channels: with sets 0, 1 and 2 and set 1
    // empty, slot 0 gets texMats[0] and slot 1 gets texMats[2]; at() throws for a set past the
    // geometry's list.
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < mngr.getNrSets(); ++i)
        if (mngr.getSet(i).getNrActiveVolChannels() > 0)
            setup.setVolTexMat(k++, GlVolumeData::getGeometry().texMats.at(i));
}

void GlVolume::bindCuttingDepths(CallbackList& unbind, bool light)
{
    // Outside cutting mode nothing is bound; otherwise the camera target, or the light target when
    // light is true, is bound and its unbind callbacks are appended.
    if (!appServices().getVolChannelMngr().isCuttingModeActive())
        return;
    RenderContext* rc = RenderContext::getInstance();
    ShaderSetup& setup = rc->getShaderSetup();
    GlClipDepthTarget& target = light ? rc->getCuttingDepthTargetLight() : rc->getCuttingDepthTarget();
    unbind.push_back(setup.bindNearClipDepth(kNearClipDepthUnit, target.getNearDepthTex()));
    unbind.push_back(setup.bindFarClipDepth(kFarClipDepthUnit, target.getFarDepthTex()));
}

// Ends a pass of renderEmAbs or renderLocalIllum; the glPopAttrib matches the one glPushAttrib the
// pass made, so a pass must call it exactly once.
void GlVolume::finishPass(CallbackList& unbind)
{
    RenderContext::getInstance()->getShaderSetup().unuseProgram();
    runCallbacks(unbind, false);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    setClipPlanesEnabled(false);
    glPopAttrib();
}

// Uniforms for one set's surface-lit pass, with eye and light positions in the volume's object
// frame; at() throws for a set past the geometry's lists.
void GlVolume::setLocalIllumUniforms(std::int32_t set)
{
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    setup.setVolTexMat(0, GlVolumeData::getGeometry().texMats.at(set));
    setup.setEyePos(getEyePos());
    setup.setLightPos(getLightPos());
    setup.setLightingParams(scene->getLightingSettings().getShaderLightingParams());
    setup.setTexJacobMat(GlVolumeData::getGeometry().texJacobMats.at(set));
}

CglCube<float> GlVolume::getClipBox() const { return scene->getClipPlanes().getBox(); }

// ---------------------------------------------------------------------------
// Unlit and surface-lit paths

void GlVolume::renderEmAbs()
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    const CglXYZ<float> v = getViewDir();
    // A quality factor of 2 doubles the spacing and about halves the slice count.
    const float spacing = GlVolumeData::getBaseSliceSpacing() * renderQualityFactor();
    SliceCache& viewSlices = GlVolumeData::getViewSlices();
    GlVolumeData::updateSliceCache(viewSlices, v, spacing, true);

    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    // Depth is tested but not written, so opaque scene geometry hides slices while slices never
    // hide each other.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    setClipPlanesEnabled(true);
    glEnable(GL_BLEND);

    ShaderProgramType type = ShaderProgramType::drr;
    switch (blendMode) {
    case blendAttenuation: {
        // The sum over the slices stays in range whatever the slice count.
        const float thickness = GlVolumeData::getThickness(getClipBox(), v);
        // For a thickness of 100 and a spacing of 1, f is 0.05 and about 100 slices sum to a
        // weight near 5, as a spacing of 0.5 with f 0.025 does; a zero thickness gives f 0.
        const float f = thickness > 0.0f ? 5.0f * spacing / thickness : 0.0f;
        glBlendEquation(GL_FUNC_ADD);
        glBlendColor(f, f, f, f);
        glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
        break;
    }
    case blendMaxIntensity:
        // GL_MAX and GL_MIN ignore the blend factors, keeping each pixel's brightest or darkest
        // sample.
        glBlendEquation(GL_MAX);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case blendMinIntensity:
        glBlendEquation(GL_MIN);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    default:
        type = ShaderProgramType::em_abs;
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }

    setup.setProgramType(type);
    setup.useProgram();
    CallbackList unbind = setup.bindActiveVolumeTextures(mngr, GlVolumeData::getVolTexs());
    appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, GlVolumeData::transFunctTexByte,
                                                         GlVolumeData::transFunctTexWord));
    bindCuttingDepths(unbind, false);
    setActiveTexMats(mngr);
    setup.setVolWeights(mngr.getNormActiveWeights());
    // A zero list means no cached slices; finishPass still restores the pushed state.
    if (viewSlices.list != 0)
        glCallList(viewSlices.list);
    finishPass(unbind);
}

void GlVolume::renderLocalIllum()
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    ShaderSetup& setup = RenderContext::getInstance()->getShaderSetup();
    const CglXYZ<float> v = getViewDir();
    const float spacing = GlVolumeData::getBaseSliceSpacing() * renderQualityFactor();
    SliceCache& viewSlices = GlVolumeData::getViewSlices();
    GlVolumeData::updateSliceCache(viewSlices, v, spacing, true);

    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_FALSE);
    setClipPlanesEnabled(true);

    // Only the first active channel is lit; sc.first is its set index.
    const VolChannelMngr::StructIdx sc = mngr.getActiveStructIdxs().front();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setup.setProgramType(ShaderProgramType::em_abs_bp);
    setup.useProgram();
    CallbackList unbind;
    unbind.push_back(setup.bindVolumeTexture(sc, GlVolumeData::getVolTexs()));
    unbind.push_back(
        setup.setTransFunctTexParam(sc, mngr, GlVolumeData::transFunctTexByte, GlVolumeData::transFunctTexWord));
    bindCuttingDepths(unbind, false);
    setLocalIllumUniforms(sc.first);
    if (viewSlices.list != 0)
        glCallList(viewSlices.list);
    finishPass(unbind);
}

// ---------------------------------------------------------------------------
// Geometry

CglXYZ<float> GlVolume::getEyePos() { return worldToObject(scene->getView().getEyePosition()); }

// A directional light gets a point 1000 units from the origin on the side the light comes from;
// the spot branch here and the directional branch of getLightDir never call each other.
CglXYZ<float> GlVolume::getLightPos()
{
    const GlLightSource& light = scene->getLightSource();
    if (light.isSpotLight())
        return worldToObject(light.getPosition());
    return getLightDir() * -1000.0f;
}

CglXYZ<float> GlVolume::getLightDir()
{
    const GlLightSource& light = scene->getLightSource();
    if (light.isSpotLight()) {
        // The direction runs from the light to the frame's origin: a light at (0, 0, 5) gives (0,
        // 0, -1).
        const CglXYZ<float> p = getLightPos();
        // A light at the centre shines nowhere in particular: straight down.
        if (!(dot(p, p) > 0.0f))
            return CglXYZ<float>(0.0f, -1.0f, 0.0f);
        return normalized(p) * -1.0f;
    }
    const Vector towardsLight = light.getDirection();
    // A rotation's transpose is its inverse, which turns the stored direction into the volume's
    // frame before the negation.
    const Mat4f inverseRotation = transposeMatrix4(ballController.getRotationMatrix());
    const CglXYZ<float> d = normalized(transformPoint(
        inverseRotation, CglXYZ<float>(towardsLight.getX(), towardsLight.getY(), towardsLight.getZ())));
    return d * -1.0f;
}

void GlVolume::getLightMatrices(float* projection, float* modelView, float* clipModelView)
{
    const CglCube<float> bbox = GlVolumeData::getBbox();
    const CglXYZ<float> diag = bbox.rtb + bbox.lbf * -1.0f;
    const float d = std::sqrt(dot(diag, diag));
    const bool spot = scene->getLightSource().isSpotLight();
    const CglXYZ<float> lightPos = getLightPos();
    const CglXYZ<float> l = getLightDir();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (spot) {
        // The cone around the volume's bounding sphere; the light source
        // answers for a light at or inside the sphere as well.
        const GlLightSource::SpotFrustum f =
            GlLightSource::getSpotFrustum(std::sqrt(dot(lightPos, lightPos)), d / 2.0f);
        gluPerspective(f.fovy, 1.0, f.zNear, f.zFar);
    } else {
        // The 1% margin keeps a sphere of radius d / 2 about the origin inside the frame; the eye
        // 2 units out puts the origin midway in the depth range 0 to 4.
        const double s = 1.01 * d / 2.0;
        glOrtho(-s, s, -s, s, 0.0, 4.0);
    }
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    CglXYZ<float> up(0.0f, 1.0f, 0.0f);
    // gluLookAt needs an up vector that is not parallel to the view, so a light within 0.001 of
    // the y axis uses x.
    if (std::fabs(1.0f - std::fabs(l.y)) < 0.001f)
        up = CglXYZ<float>(1.0f, 0.0f, 0.0f);
    const CglXYZ<float> eye = spot ? lightPos : l * -2.0f;
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, up.x, up.y, up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // The optional third matrix adds the inverse object matrix and the clip planes' transform, for
    // setting clip planes from the light's view.
    if (clipModelView != nullptr) {
        Mat4f inverse;
        getObjectMatrixInverse(inverse);
        glMultMatrixf(inverse);
        scene->getClipPlanes().applyTransform();
        glGetFloatv(GL_MODELVIEW_MATRIX, clipModelView);
    }
    glPopMatrix();
}
