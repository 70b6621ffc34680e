/*
 * Implements the shared behaviour of scene objects. It draws through applyTransform and build
 * inside a pushed model-view matrix, keeps drag bookkeeping and interpolates key frames of
 * rotation and translation. Its matrix helpers map points between object, world and eye
 * coordinates. The helpers read matrices back from OpenGL after running applyTransform, so they
 * need a current context, and they leave the model-view stack as they found it. translateInSphere
 * and clampTranslation keep the translation within a sphere about the parent's origin.
 */
#include "GlObject.h"

#include "CatmullRomSpline3.h"
#include "GlScene.h"
#include "GlView.h"
#include "MatrixOps.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

using Veldran::Math::CatmullRomSpline3;
using Veldran::Math::Vec3;

namespace {

float length(const CglXYZ<float>& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

} // namespace

GlObject::GlObject(bool isVisible, bool isPickable) : visible(isVisible), pickable(isPickable) {}

void GlObject::reset()
{
    ballController.resetRotation();
    translation = CglXYZ<float>();
}

void GlObject::render()
{
    if (!isVisible())
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    applyTransform();
    build();
    glPopMatrix();
}

void GlObject::getRotationReference(Mat4f& m) { m = scene->getView().getBallController().getRotationMatrix(); }

bool GlObject::startSelection(CPoint point, int part)
{
    selectedPart = part;
    selectionPoint = point;
    return true;
}

void GlObject::dragSelection(CPoint point, CSize) { selectionPoint = point; }

// -1 means no part is selected.
void GlObject::endSelection() { selectedPart = -1; }

void GlObject::startTranslate(CPoint point) { lastDragPoint = point; }

void GlObject::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                           const GlObject* after)
{
    const UnitQuaternion q1 = ballController.getQuaternion();
    const UnitQuaternion q2 = target.ballController.getQuaternion();
    UnitQuaternion q = q1;
    if (smooth && before && after) {
        // The spline runs only when the keys differ, so equal translations stay exact.
        if (!(translation == target.translation)) {
            const CatmullRomSpline3 spline(Vec3::fromCglXYZ(before->translation), Vec3::fromCglXYZ(translation),
                                           Vec3::fromCglXYZ(target.translation), Vec3::fromCglXYZ(after->translation), 0.5f);
            translation = spline.getPoint(t).toCglXYZ();
        }
        if (q1 != q2)
            q = quaternionSpline(before->ballController.getQuaternion(), q1, q2,
                                 after->ballController.getQuaternion(), t);
    } else {
        // Without both neighbours, or when not smooth, the translation moves linearly and the
        // rotation by slerp.
        translation = lerp(translation, target.translation, t);
        q = slerp(q1, q2, t);
    }
    ballController.setQuaternion(q);
}

bool GlObject::isVisible() const { return visible; }

void GlObject::setVisible(bool isVisible) { visible = isVisible; }

// Just under 1.
float GlObject::getMaxTranslation() const { return 2.0f / 2.0f - 1e-7f; }

void GlObject::clampTranslation()
{
    const float max = getMaxTranslation();
    const float len = length(translation);
    // Scales the vector onto the sphere and keeps its direction. Example: (3, 4, 0) with a limit
    // near 1 becomes about (0.6, 0.8, 0).
    if (len > max)
        translation = translation * (max / len);
}

void GlObject::getPlacementMatrix(Mat4f& m)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    applyTransform();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
}

void GlObject::getObjectMatrixInverse(Mat4f& m)
{
    Mat4f placement;
    getPlacementMatrix(placement);
    // The rigid inverse holds only while applyTransform rotates and translates, without scaling.
    m = invertRigidTransform(placement);
}

void GlObject::getModelViewMatrix(Mat4f& m)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The camera transform is applied first, so the object's placement composes after it.
    scene->getView().applyTransform(0.0f);
    applyTransform();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
}

CglXYZ<float> GlObject::worldToObject(const CglXYZ<float>& p)
{
    Mat4f inverse;
    getObjectMatrixInverse(inverse);
    return transformPoint(inverse, p);
}

CglXYZ<float> GlObject::objectToEye(const CglXYZ<float>& p)
{
    Mat4f modelView;
    getModelViewMatrix(modelView);
    return transformPoint(modelView, p);
}

float GlObject::getFrustumHeightAt(const CglXYZ<float>& p)
{
    return scene->getView().getFrustumHeightAt(objectToEye(p));
}

void GlObject::translateInSphere(const Vec3& drag, const Mat4f& frame, float maxDistance)
{
    // For a rotation the transpose is the inverse, so this carries the drag from the rotation
    // frame into the parent frame.
    const Mat4f toParent = transposeMatrix4(frame);
    CglXYZ<float> v = transformPoint(toParent, drag.toCglXYZ());
    const CglXYZ<float> r = translation;
    const float rLength = length(r);
    const float sLength = length(r + v);
    if (rLength > maxDistance) {
        // Outside the sphere, a step that would move farther out is dropped whole.
        if (sLength > rLength)
            return;
    } else {
        const float v2 = v.x * v.x + v.y * v.y + v.z * v.z;
        // The length check keeps the division by v2 away from zero.
        if (sLength > maxDistance && std::sqrt(v2) > 1e-7f) {
            const float b = r.x * v.x + r.y * v.y + r.z * v.z;
            const float room = std::max(0.0f, maxDistance * maxDistance - rLength * rLength);
            // k is the positive root of |r + k v| = maxDistance, so the step stops on the sphere.
            // Example: r = (0.5, 0, 0), v = (1, 0, 0) and limit 1 give b = 0.5, room = 0.75 and k
            // = (1 - 0.5) / 1 = 0.5, ending at (1, 0, 0).
            const float k = (std::sqrt(b * b + v2 * room) - b) / v2;
            v = v * k;
        }
    }
    translation = translation + v;
}

GlObject::PickRay GlObject::getPickRay(CPoint windowPoint)
{
    PickRay ray;
    getPickRay(windowPoint, ray.origin, ray.direction, ray.length);
    return ray;
}

void GlObject::getPickRay(CPoint windowPoint, Vec3& origin, Vec3& direction, float& length)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble modelView[16];
    GLdouble projection[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The object's placement is included, so the unprojected ray comes out in the object's own
    // frame.
    scene->getView().applyTransform(0.0f);
    applyTransform();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();

    const GLdouble x = windowPoint.x;
    // OpenGL's window y runs upward from the viewport bottom.
    const GLdouble y = viewport[3] - windowPoint.y;
    GLdouble nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    // Depths 0 and 1 unproject to the near and far planes.
    gluUnProject(x, y, 0.0, modelView, projection, viewport, &nx, &ny, &nz);
    gluUnProject(x, y, 1.0, modelView, projection, viewport, &fx, &fy, &fz);
    origin = Vec3(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    const Vec3 toFar = Vec3(static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz)) - origin;
    direction = toFar;
    direction.normalize();
    // The dot of the unit direction with the unprojected span equals the span's length.
    length = direction.dot(toFar);
}
