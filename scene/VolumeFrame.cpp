/*
 * Places the objects of the volume's frame, turns window drags into translations scaled to the
 * frustum, and finds and drags box faces along their normals. A face drag runs startFace (or
 * start), then pointUnder through dragFace for each move, then end; start and end post to the main
 * window with the plane's number. outlineFaceOrder only orders face indices and touches no GL
 * state.
 */
#include "VolumeFrame.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "GlObject.h"
#include "GlScene.h"
#include "MatrixOps.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using Veldran::Math::Line;
using Veldran::Math::Vec3;

void GlObject::applyVolumeFrameTransform()
{
    // The volume's transform comes first so that the translation lies in its frame; the rotation
    // follows so that the object turns about its own translated origin.
    scene->getVolume().applyTransform();
    glTranslatef(translation.x, translation.y, translation.z);
    ballController.applyRotation();
}

void GlObject::dragInVolumeFrame(CPoint point, bool alongViewAxis)
{
    const CSize delta(point.x - lastDragPoint.x, point.y - lastDragPoint.y);
    // The last point moves even when the drag is dropped below, so a later move measures only from
    // here.
    lastDragPoint = point;
    Veldran::Math::Vec3 v;
    if (!dragToTranslation(*this, delta, alongViewAxis, v))
        return;
    Mat4f frame;
    getRotationReference(frame);
    translateInSphere(v, frame, getMaxTranslation());
}

Mat4f volumeFrameRotationReference(const GlScene& scene)
{
    const Mat4f camera = scene.getView().getBallController().getRotationMatrix();
    const Mat4f volume = scene.getVolume().getBallController().getRotationMatrix();
    return multiplyMatrix4(camera, volume);
}

// Example: an 800×600 viewport, k = 2 and a drag of (40, 30) give (40/800·2·1.333, −30/600·2, 0) =
// (0.133, −0.1, 0); k times the aspect is the frustum's width, so a drag across the whole viewport
// moves by one frustum width.
bool dragToTranslation(GlObject& object, CSize delta, bool alongViewAxis, Vec3& v)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    const float w = static_cast<float>(viewport[2]);
    const float h = static_cast<float>(viewport[3]);
    const float aspect = w / h;
    const float k = object.getFrustumHeightAt(CglXYZ<float>());
    const float dx = static_cast<float>(delta.cx);
    const float dy = static_cast<float>(delta.cy);
    v = alongViewAxis ? Vec3(0, 0, dy / h * k) : Vec3(dx / w * k * aspect, -dy / h * k, 0);
    return true;
}

float angleToNormalDegrees(float cosine, bool unsignedAngle)
{
    // With unsignedAngle a cosine of −0.5 gives 60 degrees rather than 120.
    const float c = std::clamp(unsignedAngle ? std::fabs(cosine) : cosine, -1.0f, 1.0f);
    return std::acos(c) * 180.0f / std::numbers::pi_v<float>;
}

bool intersectPlane(const Vec3& o, const Vec3& d, const Vec3& n, float offset, float maxT, Vec3& hit)
{
    const float denominator = d.dot(n);
    if (denominator == 0.0f)
        return false;
    // Example: o = (0,0,5), d = (0,0,−1), n = (0,0,1) and offset 1 give t = (1 − 5)/(−1) = 4 and
    // hit (0,0,1).
    const float t = (offset - o.dot(n)) / denominator;
    if (!std::isfinite(t) || (maxT >= 0.0f && (t < 0.0f || t > maxT)))
        return false;
    const Vec3 h = o + d * t;
    // A finite t can still carry o + d·t out of range, hence the second check.
    if (!std::isfinite(h[0]) || !std::isfinite(h[1]) || !std::isfinite(h[2]))
        return false;
    hit = h;
    return true;
}

void PlaneDrag::start(const Line& along, int plane)
{
    line = along;
    postToMainWindow(UWM_PLANE_DRAG_START, static_cast<WPARAM>(plane), 0);
}

bool PlaneDrag::pointUnder(GlObject& object, CPoint point, Vec3& s) const
{
    const GlObject::PickRay ray = object.getPickRay(point);
    return line.closestPointToLine(ray.origin, ray.direction, s);
}

void PlaneDrag::end(int selectedPart, int plane)
{
    if (selectedPart >= 0)
        postToMainWindow(UWM_PLANE_DRAG_END, static_cast<WPARAM>(plane), 0);
}

bool PlaneDrag::startFace(GlObject& object, const CglCube<float>& box, CPoint point, int part)
{
    if (part < 0 || part > 5)
        return false;
    const GlObject::PickRay ray = object.getPickRay(point);
    const Vec3 c = Vec3::fromCglXYZ(box.getFaceCenter(part));
    const Vec3 n = Vec3::fromCglXYZ(box.getFaceNormal(part));
    // An n·d of 0.99 gives about 8 degrees and is refused; −0.99 gives about 172 degrees and
    // passes.
    if (angleToNormalDegrees(n.dot(ray.direction), false) < grabAngleLimitDegrees)
        return false;
    Vec3 hit;
    // The face's plane is the one through its centre, so its offset is n·c.
    if (!intersectPlane(ray.origin, ray.direction, n, n.dot(c), ray.length, hit))
        return false;
    start(Line(n, hit), part);
    return true;
}

std::vector<int> outlineFaceOrder(int count, int selected, int highlighted)
{
    if (selected < 0 || selected >= count)
        selected = -1;
    if (highlighted < 0 || highlighted >= count)
        highlighted = -1;
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int f = 0; f < count; ++f)
        if (f != selected && f != highlighted)
            order.push_back(f);
    // Example: count 6, selected 2 and highlighted 4 give 0, 1, 3, 5, 2, 4; a highlighted face
    // equal to the selected one is added only once.
    if (selected != -1)
        order.push_back(selected);
    if (highlighted != -1 && highlighted != selected)
        order.push_back(highlighted);
    return order;
}
