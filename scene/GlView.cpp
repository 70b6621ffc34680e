/*
 * Keeps a scene's camera state and turns it into OpenGL matrices. multProjection builds the
 * perspective from the current viewport and a far plane that reaches the world box's farthest
 * corner. applyTransform loads the look-at, the translation, an optional stereo yaw and the
 * arc-ball rotation, and eyeToWorld inverts that same transform. Every translation change, whether
 * by drag, dolly or direct call, passes through translateBy, which clamps the eye to a box taken
 * from the background settings. The drag start points are class-wide, so a second drag started on
 * any view overwrites them.
 */
#include "GlView.h"

#include "AppServices.h"
#include "CatmullRomSpline3.h"
#include "MatrixOps.h"
#include "SettingsRegistry.h"
#include "ViewBackgroundSettings.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

using Veldran::Math::CatmullRomSpline3;
using Veldran::Math::Vec3;

namespace {

constexpr float kDefaultFovAngle = 30.0f;
constexpr float kMinFovAngle = 10.0f;
constexpr float kMaxFovAngle = 170.0f;
constexpr float kNearPlane = 0.1f;
// The world box without a background cube: half the largest cube size.
constexpr float kOpenWorldHalfExtent = 16.0f;

const ViewBackgroundSettings& background() { return appServices().getViewBackgroundSettings(); }

} // namespace

bool GlView::stereoMode = false;
float GlView::fovDragStartAngle = 0.0f;
CPoint GlView::fovDragStartPoint{0, 0};
CPoint GlView::lastTranslatePoint{0, 0};

void GlView::setFovAngle(float angle) { fovAngle = std::clamp(angle, kMinFovAngle, kMaxFovAngle); }

void GlView::reset()
{
    ballController.resetRotation();
    translation = CglXYZ<float>();
    setFovAngle(kDefaultFovAngle);
}

void GlView::setViewport(int width, int height) { glViewport(0, 0, width, height); }

void GlView::setProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    multProjection();
    glMatrixMode(GL_MODELVIEW);
}

float GlView::getEyeDistance() const { return background().getCubeSize() / 4.0f; }

float GlView::getWorldHalfExtent() const
{
    const ViewBackgroundSettings& bg = background();
    return bg.getBckgrndType() != ViewBackgroundSettings::colorFill ? bg.getCubeSize() / 2.0f
                                                                     : kOpenWorldHalfExtent;
}

void GlView::multProjection()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A zero-height viewport would divide by zero, so aspect 1 is used instead.
    const double aspect = viewport[3] == 0 ? 1.0 : static_cast<double>(viewport[2]) / viewport[3];
    // The eye sits eyeDistance + translation.z from the origin along the view axis, and no point
    // of the world box lies farther from the origin than its corner, halfExtent * sqrt(3); e.g.
    // cube 32: 8 + 0 + 16 * 1.732 ≈ 35.7.
    const float farPlane = getEyeDistance() + translation.z + getWorldHalfExtent() * std::sqrt(3.0f);
    gluPerspective(fovAngle, aspect, kNearPlane, farPlane);
}

void GlView::applyTransform(float yaw)
{
    glLoadIdentity();
    // Order matters: the ball rotation reaches vertices first, so it turns the world about the
    // origin, and the translation comes after the yaw, so it moves the eye in camera axes, not
    // world axes.
    gluLookAt(0, 0, getEyeDistance(), 0, 0, 0, 0, 1, 0);
    glTranslatef(-translation.x, -translation.y, -translation.z);
    if (yaw != 0.0f)
        glRotatef(yaw, 0, 1, 0);
    ballController.applyRotation();
}

CglXYZ<float> GlView::eyeToWorld(const CglXYZ<float>& p)
{
    Mat4f camera;
    glMatrixMode(GL_MODELVIEW);
    // The camera is built on a pushed modelview with yaw 0 and read back, so the caller's matrix
    // is left as it was; the inverse of this rigid transform maps eye-space points to world.
    glPushMatrix();
    applyTransform(0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    glPopMatrix();
    return transformPoint(invertRigidTransform(camera), p);
}

CglXYZ<float> GlView::getEyePosition() { return eyeToWorld(CglXYZ<float>()); }

CglXYZ<float> GlView::getViewDirection()
{
    const CglXYZ<float> eye = getEyePosition();
    const CglXYZ<float> ahead = eyeToWorld(CglXYZ<float>(0, 0, -1));
    return CglXYZ<float>(ahead.x - eye.x, ahead.y - eye.y, ahead.z - eye.z);
}

float GlView::getFrustumHeightAt(const CglXYZ<float>& eyePoint) const
{
    float depth = -eyePoint.z;
    // A point on, in front of or behind the near plane would give a height near zero or negative,
    // so it is measured at 0.101 instead; e.g. depth 10 at 30 degrees: 2 * 10 * tan(15°) ≈ 5.36.
    if (depth - kNearPlane < 0.001f)
        depth = 0.101f;
    return 2.0f * depth * std::tan(fovAngle / 2.0f * std::numbers::pi_v<float> / 180.0f);
}

void GlView::startTranslate(CPoint point) { lastTranslatePoint = point; }

void GlView::translate(CPoint point, bool alongViewAxis)
{
    const int dy = point.y - lastTranslatePoint.y;
    lastTranslatePoint = point;
    if (!alongViewAxis)
        throw std::logic_error("GlView::translate() : unexpected xy-translation.");
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[3] <= 0)
        return;
    // A full-height drag moves the eye by 2 units; e.g. 100 px down in a 500 px viewport lowers
    // translation.z by 0.4, bringing the eye closer to the origin.
    translateBy(CglXYZ<float>(0, 0, -static_cast<float>(dy) / static_cast<float>(viewport[3]) * 2.0f));
}

void GlView::translateBy(const CglXYZ<float>& v)
{
    const ViewBackgroundSettings& bg = background();
    const bool cubeShown = bg.getBckgrndType() != ViewBackgroundSettings::colorFill;
    const float r = getWorldHalfExtent();
    const float base[3] = {0.0f, 0.0f, getEyeDistance()};
    // Each axis is clamped on the eye's position in camera axes, base plus translation, not on the
    // translation itself; with a cube, the z limit also keeps the near plane inside it, e.g. cube
    // 32, eye distance 8: z limit 15.899, so translation.z stays at most 7.899.
    for (int axis = 0; axis < 3; ++axis) {
        float limit = kOpenWorldHalfExtent;
        if (cubeShown)
            limit = axis < 2 ? r - 0.001f : r - kNearPlane - 0.001f;
        translation[axis] += v[axis];
        const float eye = base[axis] + translation[axis];
        if (eye < -limit)
            translation[axis] = -limit - base[axis];
        else if (eye > limit)
            translation[axis] = limit - base[axis];
    }
}

void GlView::clampTranslation() { translateBy(CglXYZ<float>()); }

void GlView::dolly(float delta) { translateBy(CglXYZ<float>(0, 0, -delta / 4.0f)); }

void GlView::startFovDrag(CPoint point)
{
    fovDragStartAngle = fovAngle;
    fovDragStartPoint = point;
}

void GlView::dragFov(CPoint point, CSize viewport)
{
    const int x = std::clamp<int>(point.x, 0, std::max<int>(0, viewport.cx));
    // For a drag that starts away from x 0, x 0 gives an infinite ratio, which setFovAngle clamps
    // to 170. E.g. a start of 30 degrees at x 200, dragged to x 400, gives 15 degrees.
    const float ratio = static_cast<float>(fovDragStartPoint.x) / static_cast<float>(x);
    // 0 / 0 (a drag that starts and stays at the left edge) keeps the angle.
    if (std::isnan(ratio))
        return;
    setFovAngle(fovDragStartAngle * ratio);
}

void GlView::interpolate(const GlView& target, float t, bool smooth, const GlView* before, const GlView* after)
{
    setFovAngle((1.0f - t) * fovAngle + t * target.fovAngle);
    const UnitQuaternion q1 = ballController.getQuaternion();
    const UnitQuaternion q2 = target.ballController.getQuaternion();
    if (smooth && before && after) {
        // Equal ends skip the spline, so a segment that does not move stays exactly still instead
        // of bending along the curve that differing neighbours would give.
        if (!(translation == target.translation)) {
            const CatmullRomSpline3 spline(Vec3::fromCglXYZ(before->translation), Vec3::fromCglXYZ(translation),
                                           Vec3::fromCglXYZ(target.translation), Vec3::fromCglXYZ(after->translation), 0.5f);
            translation = spline.getPoint(t).toCglXYZ();
        }
        if (q1 != q2)
            ballController.setQuaternion(quaternionSpline(before->ballController.getQuaternion(), q1, q2,
                                                          after->ballController.getQuaternion(), t));
    } else {
        translation = lerp(translation, target.translation, t);
        ballController.setQuaternion(slerp(q1, q2, t));
    }
}

void GlView::loadSettings()
{
    // A text that is not a number leaves the angle; a stored angle is taken
    // as it is, without the clamp.
    readSettingsFloat(L"View", L"FovAngle", L"30", fovAngle);
}

void GlView::saveSettings() const { writeSettingsFloat(L"View", L"FovAngle", fovAngle); }
