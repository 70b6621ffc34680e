/*
 * Places the volume object and moves it by mouse drags. translate turns a pixel delta into a
 * distance scaled by the frustum height at the box corner farthest along the view direction. It
 * then hands that distance, with the camera and volume rotations combined, to translateInSphere,
 * limited by getMaxTranslation. getViewDir supplies that view direction in the volume's own axes.
 */
#include "GlVolume.h"

#include "AppServices.h"
#include "GlScene.h"
#include "GlView.h"
#include "MatrixOps.h"
#include "ViewBackgroundSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kResetTiltDegrees = -20.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kOpenWorldMaxTranslation = 16.0f;

} // namespace

GlVolume::GlVolume() : GlObject(true, false) { reset(); }

// ---------------------------------------------------------------------------
// Placement

void GlVolume::reset()
{
    GlObject::reset();
    UnitQuaternion q = ballController.getQuaternion();
    q *= UnitQuaternion(kResetTiltDegrees * kDegreesToRadians, Vector(1.0f, 0.0f, 0.0f));
    ballController.setQuaternion(q);
}

void GlVolume::applyTransform()
{
    // Vertices are translated first and rotated after, so the translation is measured in the
    // volume's own rotated axes.
    ballController.applyRotation();
    glTranslatef(translation.x, translation.y, translation.z);
}

void GlVolume::translate(CPoint point, bool alongViewAxis)
{
    const float dx = static_cast<float>(point.x - lastDragPoint.x);
    const float dy = static_cast<float>(point.y - lastDragPoint.y);
    lastDragPoint = point;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return;
    const float w = static_cast<float>(viewport[2]);
    const float h = static_cast<float>(viewport[3]);
    const float aspect = w / h;
    const float height = getFarCornerFrustumHeight();
    const Veldran::Math::Vec3 t = alongViewAxis ? Veldran::Math::Vec3(0, 0, dy / h * height)
                                                : Veldran::Math::Vec3(dx / w * height * aspect, -dy / h * height, 0);
    const Mat4f camera = scene->getView().getBallController().getRotationMatrix();
    const Mat4f own = scene->getVolume().getBallController().getRotationMatrix();
    translateInSphere(t, multiplyMatrix4(camera, own), getMaxTranslation());
}

float GlVolume::getMaxTranslation() const
{
    const ViewBackgroundSettings& bg = appServices().getViewBackgroundSettings();
    if (bg.getBckgrndType() == ViewBackgroundSettings::colorFill)
        return kOpenWorldMaxTranslation;
    // E.g. cube size 32: 16 - 1.732 ≈ 14.27; a cube too small for that bottoms out at 1e-7.
    return std::max(bg.getCubeSize() / 2.0f - std::sqrt(3.0f) - 1e-7f, 1e-7f);
}

float GlVolume::getFarCornerFrustumHeight()
{
    const CglXYZ<float> d = getViewDir();
    const std::array<CglXYZ<float>, 8> corners = GlVolumeData::getBboxCorners(GlVolumeData::getBbox());
    std::size_t far = 0;
    // On ties the lower index is kept.
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (dot(corners[i], d) > dot(corners[far], d))
            far = i;
    return getFrustumHeightAt(corners[far]);
}

CglXYZ<float> GlVolume::getViewDir()
{
    const CglXYZ<float> world = scene->getView().getViewDirection();
    // The transpose of a rotation matrix is its inverse, so this brings the world direction into
    // the volume's axes.
    const Mat4f inverseRotation = transposeMatrix4(ballController.getRotationMatrix());
    return normalized(transformPoint(inverseRotation, world));
}
