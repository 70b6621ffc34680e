/*
 * Implements the sphere cutting shape, whose only extent is its radius. A grab on any face of the
 * polyhedral outline starts a radial drag through the file-wide planeDrag. During the drag, the
 * point under the cursor becomes the radius at which that face's plane reaches it, and movePlaneTo
 * clamps it. The takeExtentsFrom overloads use the other shape's largest reach from its centre as
 * the radius. drawClosedSurface gives a smooth sphere for the depth passes.
 */
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "GlCuttingSphere.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingWedge.h"
#include "GlScene.h"
#include "Line.h"
#include "PolyhedralSphere.h"
#include "VolumeFrame.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

BOOST_CLASS_EXPORT_IMPLEMENT(GlCuttingSphere)

using Veldran::Math::Line;
using Veldran::Math::Vec3;

namespace {

// Drag state shared by every sphere; it is started, read and ended by the three selection methods.
PlaneDrag planeDrag;

bool isFace(int part)
{
    // Valid pick parts are the outline's face indexes, 0 to getNrFaces(slices, stacks) - 1; -1 and
    // any other value fail.
    return part >= 0 &&
           static_cast<std::uint32_t>(part) < PolyhedralSphere::getNrFaces(GlCuttingSphere::slices, GlCuttingSphere::stacks);
}

} // namespace

GlCuttingSphere::GlCuttingSphere() = default;

void GlCuttingSphere::applyTransform()
{
    GlCuttingShape::applyTransform();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
}

bool GlCuttingSphere::startSelection(CPoint point, int part)
{
    if (!isFace(part))
        return false;
    const PickRay ray = getPickRay(point);
    Vec3 n;
    float offset = 0.0f;
    float factor = 0.0f;
    PolyhedralSphere::getNormal(radius, slices, stacks, static_cast<std::uint32_t>(part), n, offset, factor);
    Vec3 h;
    if (!intersectPlane(ray.origin, ray.direction, n, offset, ray.length, h))
        return false;
    // The drag runs from the centre through the hit point. A hit at the centre has no direction,
    // so the grab is refused.
    const float hLength = h.length();
    if (!(hLength > 0.0f))
        return false;
    const Vec3 m = h * (1.0f / hLength);
    if (angleToNormalDegrees(m.dot(ray.direction), true) < grabAngleLimitDegrees)
        return false;
    // Plane 0 is the radius, the sphere's only plane.
    planeDrag.start(Line(m, h), 0);
    return GlObject::startSelection(point, part);
}

void GlCuttingSphere::dragSelection(CPoint point, CSize viewport)
{
    Vec3 s;
    if (isFace(selectedPart) && planeDrag.pointUnder(*this, point, s)) {
        Vec3 n;
        float offset = 0.0f;
        float factor = 0.0f;
        PolyhedralSphere::getNormal(radius, slices, stacks, static_cast<std::uint32_t>(selectedPart), n, offset,
                                    factor);
        // The radius at which the face's plane passes through s.
        movePlaneTo(0, s.dot(n) / factor);
    }
    GlObject::dragSelection(point, viewport);
}

void GlCuttingSphere::endSelection()
{
    PlaneDrag::end(selectedPart, 0);
    GlObject::endSelection();
}

void GlCuttingSphere::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                                  const GlObject* after)
{
    // A target that is not a sphere leaves this one unchanged, pose included.
    const auto* other = dynamic_cast<const GlCuttingSphere*>(&target);
    if (!other)
        return;
    GlObject::interpolate(target, t, smooth, before, after);
    radius = radius * (1.0f - t) + other->radius * t;
}

void GlCuttingSphere::build()
{
    const bool picking = GlScene::isInSelectMode();
    glPushAttrib(GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, picking ? GL_FILL : GL_LINE);
    // Only the near half of the wire sphere shows.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The whole outline lights up while any face is dragged or any plane is highlighted, since
    // every face belongs to plane 0.
    setOutlineColour(selectedPart != -1 || highlightedPlane != -1);
    PolyhedralSphere::render(radius, slices, stacks, picking);
    glDisable(GL_CULL_FACE);
    glPopAttrib();
}

// The plane index is passed on, but movePlaneTo ignores it.
void GlCuttingSphere::movePlaneIncr(int plane, float delta) { movePlaneTo(plane, radius + delta); }

void GlCuttingSphere::takeExtentsFrom(const GlCuttingWedge& other)
{
    copyPose(other);
    const SymmetricWedge w = other.getWedge();
    // The radius is the wedge's largest reach: half-width X, depth Y, minus the bottom, or the
    // top. For example, X 0.5, Y 2, bottom -1 and top 0.8 give 2.
    movePlaneTo(0, std::max({w.frontBottom[0], w.frontBottom[1], std::max(-w.frontBottom[2], w.zTop)}));
}

void GlCuttingSphere::takeExtentsFrom(const GlCuttingCylinder& other)
{
    copyPose(other);
    float r = 0.0f;
    float base = 0.0f;
    float top = 0.0f;
    other.getExtents(r, base, top);
    // The radius is the cylinder's radius or the farther of its base and top from the centre,
    // whichever is larger.
    movePlaneTo(0, std::max(r, std::max(-base, top)));
}

void GlCuttingSphere::takeExtentsFrom(const GlCuttingSphere& other) { *this = other; }

void GlCuttingSphere::takeExtentsFrom(const GlCuttingBox& other)
{
    copyPose(other);
    const CglCube<float> b = other.getBox();
    // The radius reaches the box's farthest face from the centre along any axis.
    movePlaneTo(0, std::max({std::max(-b.lbf.x, b.rtb.x), std::max(-b.lbf.y, b.rtb.y), std::max(-b.lbf.z, b.rtb.z)}));
}

void GlCuttingSphere::resetExtents()
{
    const CglXYZ<float> r = GlVolumeData::getBbox().rtb;
    // The radius is the smallest half extent of the volume box less 0.001, but at least minRadius;
    // rtb (1, 0.5, 0.8) gives 0.499.
    radius = std::max(std::min({r.x, r.y, r.z}) - 0.001f, minRadius);
}

void GlCuttingSphere::movePlaneTo(int /*plane*/, float value)
{
    if (std::isnan(value))
        return;
    // With a diagonal of 4, the radius is clamped to [0.05, 2.001].
    const float maxRadius = volumeDiagonal() / 2.0f + 0.001f;
    radius = value < minRadius ? minRadius : value > maxRadius ? maxRadius : value;
}

void GlCuttingSphere::drawClosedSurface()
{
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    // Uses 30 slices and 30 stacks, much finer than the outline's slices and stacks.
    gluSphere(quadric, radius, 30, 30);
    gluDeleteQuadric(quadric);
}
