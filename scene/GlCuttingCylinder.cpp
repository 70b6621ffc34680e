/*
 * Implements the upright cylinder cutting shape, whose three extents are the radius, the base
 * height and the top height. Each extent is kept within limits set by the volume's diagonal.
 * startSelection takes a side face or a disk, builds a drag line along that extent's outward
 * direction and starts the file-wide planeDrag. dragSelection turns the point under the cursor
 * into a new extent through movePlaneTo, and endSelection closes the drag. build draws the
 * pickable outline with sideFaces side faces; drawClosedSurface draws a smooth closed cylinder for
 * the clip-depth passes. The takeExtentsFrom overloads convert another shape's extents and clamp
 * them with setClampedExtents.
 */
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "GlCuttingCylinder.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "GlCuttingBox.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"
#include "GlScene.h"
#include "Line.h"
#include "PolyhedralCylinder.h"
#include "VolumeFrame.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

BOOST_CLASS_EXPORT_IMPLEMENT(GlCuttingCylinder)

using Veldran::Math::Line;
using Veldran::Math::Vec3;

namespace {

// Pick names of the two disks, numbered right after the side faces 0 to sideFaces - 1.
constexpr int kBasePart = 12;
constexpr int kTopPart = 13;

// One drag state shared by every cylinder: it is started in startSelection, read in dragSelection
// and closed in endSelection.
PlaneDrag planeDrag;

} // namespace

GlCuttingCylinder::GlCuttingCylinder() = default;

// Maps a pick part to a plane: 12 to 1 (base), 13 to 2 (top), and every other part, the side faces
// included, to 0 (radius).
int GlCuttingCylinder::getPlaneIndex(int part)
{
    if (part == kBasePart)
        return 1;
    if (part == kTopPart)
        return 2;
    return 0;
}

void GlCuttingCylinder::getExtents(float& outRadius, float& outBase, float& outTop) const
{
    outRadius = radius;
    outBase = zBase;
    outTop = zTop;
}

// After the volume-frame transform, a -90 degree turn about x maps (x, y, z) to (x, z, -y), which
// puts the cylinder's z axis on the volume's y axis.
void GlCuttingCylinder::applyTransform()
{
    GlCuttingShape::applyTransform();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
}

bool GlCuttingCylinder::startSelection(CPoint point, int part)
{
    if (part < 0 || part > kTopPart)
        return false;
    const int plane = getPlaneIndex(part);
    const PickRay ray = getPickRay(point);
    Vec3 m;
    Vec3 h;
    // For a side face the drag runs radially, along the hit point's direction from the axis in the
    // xy plane. A hit on the axis has no such direction, so the grab is refused.
    if (plane == 0) {
        Vec3 n;
        float offset = 0.0f;
        float factor = 0.0f;
        PolyhedralCylinder::getNormal(radius, sideFaces, static_cast<std::uint16_t>(part), n, offset, factor);
        if (!intersectPlane(ray.origin, ray.direction, n, offset, ray.length, h))
            return false;
        m = Vec3(h[0], h[1], 0.0f);
        const float radial = m.length();
        if (!(radial > 0.0f))
            return false;
        m = m * (1.0f / radial);
    } else {
        // For a disk the drag runs along -z for the base and +z for the top. The base plane has
        // normal -z and offset -zBase, so it passes through z = zBase.
        m = Vec3(0.0f, 0.0f, plane == 1 ? -1.0f : 1.0f);
        if (!intersectPlane(ray.origin, ray.direction, m, plane == 1 ? -zBase : zTop, ray.length, h))
            return false;
    }
    // A drag direction whose angleToNormalDegrees with the pick ray is under grabAngleLimitDegrees
    // refuses the grab, and the base selection is never started.
    if (angleToNormalDegrees(m.dot(ray.direction), true) < grabAngleLimitDegrees)
        return false;
    planeDrag.start(Line(m, h), plane);
    return GlObject::startSelection(point, part);
}

void GlCuttingCylinder::dragSelection(CPoint point, CSize viewport)
{
    Vec3 s;
    if (selectedPart >= 0 && selectedPart <= kTopPart && planeDrag.pointUnder(*this, point, s)) {
        const int plane = getPlaneIndex(selectedPart);
        // For a disk, the new extent is simply the height of the point under the cursor.
        float value = s[2];
        if (plane == 0) {
            Vec3 n;
            float offset = 0.0f;
            float factor = 0.0f;
            PolyhedralCylinder::getNormal(radius, sideFaces, static_cast<std::uint16_t>(selectedPart), n, offset,
                                          factor);
            s[2] = 0.0f;
            // The radius at which that face's plane passes through s.
            value = s.dot(n) / factor;
        }
        // movePlaneTo clamps the value, so a drag past a limit leaves the extent at that limit.
        movePlaneTo(plane, value);
    }
    GlObject::dragSelection(point, viewport);
}

void GlCuttingCylinder::endSelection()
{
    PlaneDrag::end(selectedPart, getPlaneIndex(selectedPart));
    GlObject::endSelection();
}

void GlCuttingCylinder::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                                    const GlObject* after)
{
    // A target of another class leaves this cylinder untouched, pose included, because the base
    // interpolation is skipped as well.
    const auto* other = dynamic_cast<const GlCuttingCylinder*>(&target);
    if (!other)
        return;
    GlObject::interpolate(target, t, smooth, before, after);
    // Each extent is mixed linearly: t = 0 keeps this cylinder's value and t = 1 takes the
    // target's. For example, radii 1 and 3 at t = 0.25 give 1.5.
    radius = radius * (1.0f - t) + other->radius * t;
    zBase = zBase * (1.0f - t) + other->zBase * t;
    zTop = zTop * (1.0f - t) + other->zTop * t;
}

void GlCuttingCylinder::setPlaneColour(int plane) const
{
    // During a drag only the dragged plane lights up.
    const bool lit = selectedPart == -1 ? plane == highlightedPlane : plane == getPlaneIndex(selectedPart);
    setOutlineColour(lit);
}

void GlCuttingCylinder::build()
{
    // In select mode the shape is drawn filled so that whole faces can be hit, and the disks carry
    // pick names. Otherwise only outlines are drawn.
    const bool picking = GlScene::isInSelectMode();
    GLUquadric* quadric = gluNewQuadric();
    // Without picking the disks show only their rim.
    gluQuadricDrawStyle(quadric, picking ? GLU_FILL : GLU_SILHOUETTE);
    // The pushed groups restore the polygon mode, colour and line width that glPolygonMode and
    // setOutlineColour change here.
    glPushAttrib(GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, picking ? GL_FILL : GL_LINE);
    glMatrixMode(GL_MODELVIEW);

    setPlaneColour(0);
    glPushMatrix();
    // The side is shortened by outlineInset at each end and the disks are shrunk by outlineInset
    // in radius, so the side and disk outlines stop short of each other.
    glTranslatef(0.0f, 0.0f, zBase + outlineInset);
    PolyhedralCylinder::render(radius, zTop - zBase - 2.0f * outlineInset, sideFaces, picking);
    glPopMatrix();

    if (picking)
        glPushName(kBasePart);
    setPlaneColour(1);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, zBase);
    // The base disk is turned over so that its front faces -z, outward.
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    gluDisk(quadric, 0.0, radius - outlineInset, sideFaces, 1);
    glPopMatrix();

    if (picking) {
        glPopName();
        glPushName(kTopPart);
    }
    setPlaneColour(2);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, zTop);
    gluDisk(quadric, 0.0, radius - outlineInset, sideFaces, 1);
    glPopMatrix();
    if (picking)
        glPopName();

    glPopAttrib();
    gluDeleteQuadric(quadric);
}

void GlCuttingCylinder::movePlaneIncr(int plane, float delta)
{
    switch (plane) {
    case 0:
        movePlaneTo(0, radius + delta);
        break;
    case 1:
        // A positive delta enlarges the cylinder, so the base moves down: zBase -0.5 with a delta
        // of 0.1 becomes -0.6.
        movePlaneTo(1, zBase - delta);
        break;
    case 2:
        movePlaneTo(2, zTop + delta);
        break;
    default:
        throw std::logic_error("GlCuttingCylinder::movePlaneIncr() : unexpected value for plane index.");
    }
}

void GlCuttingCylinder::takeExtentsFrom(const GlCuttingWedge& other)
{
    copyPose(other);
    const SymmetricWedge w = other.getWedge();
    // The wedge's front half-width becomes the radius, and its bottom and top become the base and
    // top.
    setClampedExtents(w.frontBottom[0], w.frontBottom[2], w.zTop);
}

// Copies the whole object by assignment, base-class parts included.
void GlCuttingCylinder::takeExtentsFrom(const GlCuttingCylinder& other) { *this = other; }

void GlCuttingCylinder::takeExtentsFrom(const GlCuttingSphere& other)
{
    copyPose(other);
    // The sphere's rotation is dropped, so the cylinder starts upright with radius r and runs from
    // -r to r.
    ballController.resetRotation();
    const float r = other.getRadius();
    setClampedExtents(r, -r, r);
}

void GlCuttingCylinder::takeExtentsFrom(const GlCuttingBox& other)
{
    copyPose(other);
    const CglCube<float> b = other.getBox();
    // The radius covers the box's farthest reach along x or z, and the box's y range becomes base
    // and top. For example, lbf (-0.5, -1, -0.2) and rtb (0.3, 0.4, 0.6) give radius 0.6, base -1
    // and top 0.4.
    setClampedExtents(std::max(std::max(-b.lbf.x, b.rtb.x), std::max(-b.lbf.z, b.rtb.z)), b.lbf.y, b.rtb.y);
}

void GlCuttingCylinder::resetExtents()
{
    // The cross-section lies in the volume's x-z plane, the axis along y.
    const CglXYZ<float> r = GlVolumeData::getBbox().rtb;
    // For example, rtb (1, 0.5, 0.8) gives radius 0.799, base -0.499 and top 0.499. The minimums
    // still leave a height of minHeight for a flat volume.
    radius = std::max(std::min(r.x, r.z) - 0.001f, minRadius);
    zBase = std::min(0.001f - r.y, -minHeight / 2.0f);
    zTop = std::max(r.y - 0.001f, minHeight / 2.0f);
}

void GlCuttingCylinder::movePlaneTo(int plane, float value)
{
    if (plane < 0 || plane > 2)
        throw std::logic_error("GlCuttingCylinder::movePlaneTo() : unexpected value for plane index.");
    // A NaN value leaves the cylinder as it is. An index outside 0 to 2 has already thrown
    // std::logic_error above.
    if (std::isnan(value))
        return;
    const float D = volumeDiagonal();
    switch (plane) {
    case 0:
        // The radius stays in [minRadius, D / 2], the base in [-D, zTop - minHeight] and the top
        // in [zBase + minHeight, D]. With D = 4 a radius of 3 becomes 2, and with zTop 1 a base of
        // 0.9 becomes 0.84.
        radius = value < minRadius ? minRadius : value > D / 2.0f ? D / 2.0f : value;
        break;
    case 1:
        zBase = value < -D ? -D : value > zTop - minHeight ? zTop - minHeight : value;
        break;
    default:
        zTop = value > D ? D : value < zBase + minHeight ? zBase + minHeight : value;
        break;
    }
}

void GlCuttingCylinder::setClampedExtents(float newRadius, float newBase, float newTop)
{
    // Any NaN argument leaves all three extents as they were.
    if (std::isnan(newRadius) || std::isnan(newBase) || std::isnan(newTop))
        return;
    const float D = volumeDiagonal();
    radius = std::max(std::min(newRadius, D / 2.0f), minRadius);
    // The base is clamped first and to at most D - minHeight, so the top's range [zBase +
    // minHeight, D] is never empty. The top therefore always stays at least minHeight above the
    // final base.
    zBase = std::max(std::min(newBase, D - minHeight), -D);
    zTop = std::max(std::min(newTop, D), zBase + minHeight);
}

void GlCuttingCylinder::drawClosedSurface()
{
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, zBase);
    // gluCylinder draws only the open side, 30 slices round, from zBase up by the height; the two
    // disks close it.
    gluCylinder(quadric, radius, radius, zTop - zBase, 30, 1);
    // The base faces -z.
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    gluDisk(quadric, 0.0, radius, 30, 1);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, zTop);
    gluDisk(quadric, 0.0, radius, 30, 1);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}
