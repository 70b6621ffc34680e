/*
 * Implements the wedge and prism cutting shapes as one class told apart by constraint: 0 gives a
 * wedge, and 1 gives a prism whose plane 1 stays fixed. The shape is stored as frontBottom (front
 * half-width X, depth Y, bottom Z) plus zTop. Planes 0 and 1 are the side angles, 2 the top, 3 the
 * bottom and 4 the front. Grabs use the file-wide planeDrag, and dragSelection converts the point
 * under the cursor into an angle or a distance. movePlaneTo and setClampedExtents keep the angle
 * between minAngle and maxAngle and the sizes within the volume's diagonal.
 */
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "GlCuttingWedge.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingSphere.h"
#include "GlScene.h"
#include "Line.h"
#include "VolumeFrame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

BOOST_CLASS_EXPORT_IMPLEMENT(GlCuttingWedge)

using Veldran::Math::Line;
using Veldran::Math::Vec3;

namespace {

// One drag state shared by every wedge and prism.
PlaneDrag planeDrag;

float clampAngle(float a)
{
    // Clamps a side angle, in radians as atan2 returns it, to [minAngle, maxAngle].
    return a < GlCuttingWedge::minAngle ? GlCuttingWedge::minAngle
                                        : a > GlCuttingWedge::maxAngle ? GlCuttingWedge::maxAngle : a;
}

} // namespace

GlCuttingWedge::GlCuttingWedge(int constraint_) : constraint(constraint_) {}

void GlCuttingWedge::applyTransform()
{
    GlCuttingShape::applyTransform();
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
}

bool GlCuttingWedge::startSelection(CPoint point, int part)
{
    // Parts 0 to 4 are the five faces, numbered as the planes are.
    if (part < 0 || part > 4)
        return false;
    const PickRay ray = getPickRay(point);
    Vec3 n;
    float offset = 0.0f;
    wedge.getNormal(part, n, offset, isPrism());
    Vec3 h;
    if (!intersectPlane(ray.origin, ray.direction, n, offset, ray.length, h))
        return false;
    // The drag runs along the face normal n itself. The grab is refused when angleToNormalDegrees
    // for n and the ray is under grabAngleLimitDegrees.
    if (angleToNormalDegrees(n.dot(ray.direction), true) < grabAngleLimitDegrees)
        return false;
    planeDrag.start(Line(n, h), part);
    return GlObject::startSelection(point, part);
}

void GlCuttingWedge::dragSelection(CPoint point, CSize viewport)
{
    // With no face held, only the base class's drag runs.
    if (selectedPart == -1) {
        GlObject::dragSelection(point, viewport);
        return;
    }
    Vec3 s;
    if (planeDrag.pointUnder(*this, point, s)) {
        float value = 0.0f;
        switch (selectedPart) {
        case 0:
            // A side plane takes the angle of s from the depth axis: s = (1, 2, z) gives atan2(1,
            // 2), about 0.464, and movePlaneTo then sets X = Y·tan of that angle, clamped. Plane 1
            // mirrors x, and on a prism it is fixed.
            value = std::atan2(s[0], s[1]);
            break;
        case 1:
            value = isPrism() ? 0.0f : std::atan2(-s[0], s[1]);
            break;
        case 2:
        case 3:
            // The top and bottom take the height of s, and the front takes its depth.
            value = s[2];
            break;
        case 4:
            value = s[1];
            break;
        default:
            throw std::logic_error("GlCuttingWedge::dragSelection(): unexpected value for m_selectionData.");
        }
        movePlaneTo(selectedPart, value);
    }
    GlObject::dragSelection(point, viewport);
}

void GlCuttingWedge::endSelection()
{
    PlaneDrag::end(selectedPart, selectedPart);
    GlObject::endSelection();
}

void GlCuttingWedge::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                                 const GlObject* after)
{
    const auto* other = dynamic_cast<const GlCuttingWedge*>(&target);
    // Also refuses a target with the other constraint, so a wedge is never blended with a prism.
    if (!other || other->constraint != constraint)
        return;
    GlObject::interpolate(target, t, smooth, before, after);
    wedge.frontBottom = lerp(wedge.frontBottom, other->wedge.frontBottom, t);
    wedge.zTop = wedge.zTop * (1.0f - t) + other->wedge.zTop * t;
}

void GlCuttingWedge::build()
{
    const bool picking = GlScene::isInSelectMode();
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, picking ? GL_FILL : GL_LINE);
    std::vector<Vec3> vertices;
    // With GL_LEQUAL a later face wins where depths are equal, so this order decides which colour
    // shows on shared edges.
    for (const int f : outlineFaceOrder(5, selectedPart, highlightedPlane)) {
        if (picking)
            glPushName(static_cast<GLuint>(f));
        setOutlineColour(f == selectedPart || f == highlightedPlane);
        wedge.getPolygon(f, vertices, outlineInset, isPrism());
        glBegin(GL_POLYGON);
        for (const Vec3& v : vertices)
            glVertex3f(v[0], v[1], v[2]);
        glEnd();
        if (picking)
            glPopName();
    }
    glPopAttrib();
}

int GlCuttingWedge::getType() const
{
    // Maps constraint 0 and 1 to the menu types; any other value throws std::logic_error.
    if (constraint == 0)
        return cuttingWedge;
    if (constraint == 1)
        return cuttingPrism;
    throw std::logic_error("GlCuttingWedge::getType() : unexpecetd value for constraint.");
}

void GlCuttingWedge::movePlaneIncr(int plane, float delta)
{
    // For example, X 1, Y 2 and delta 0.5 give atan2(1.5, 2), so X becomes 1.5 if that angle is
    // within the limits.
    const float X = wedge.frontBottom[0];
    const float Y = wedge.frontBottom[1];
    switch (plane) {
    case 0:
    case 1:
        // The angle at which the front half-width grows by delta.
        movePlaneTo(plane, std::atan2(X + delta, Y));
        break;
    case 2:
        movePlaneTo(2, wedge.zTop + delta);
        break;
    case 3:
        // The bottom moves down by delta.
        movePlaneTo(3, wedge.frontBottom[2] - delta);
        break;
    case 4:
        movePlaneTo(4, Y + delta);
        break;
    default:
        throw std::logic_error("GlCuttingWedge::movePlaneIncr(): unexpected value for plane index.");
    }
}

void GlCuttingWedge::takeExtentsFrom(const GlCuttingWedge& other)
{
    // Keeps this shape's own constraint, so a prism taking over a wedge stays a prism, and the
    // reverse.
    const int ownConstraint = constraint;
    *this = other;
    constraint = ownConstraint;
}

void GlCuttingWedge::takeExtentsFrom(const GlCuttingCylinder& other)
{
    copyPose(other);
    float r = 0.0f;
    float base = 0.0f;
    float top = 0.0f;
    other.getExtents(r, base, top);
    // The cylinder's radius serves as both half-width and depth, which is a 45 degree side angle
    // before clamping.
    setClampedExtents(r, r, base, top);
}

void GlCuttingWedge::takeExtentsFrom(const GlCuttingSphere& other)
{
    copyPose(other);
    // The rotation is dropped; r becomes both half-width and depth, and the height runs from -r to
    // r.
    ballController.resetRotation();
    const float r = other.getRadius();
    setClampedExtents(r, r, -r, r);
}

void GlCuttingWedge::takeExtentsFrom(const GlCuttingBox& other)
{
    copyPose(other);
    const CglCube<float> b = other.getBox();
    const float xm = std::max(-b.lbf.x, b.rtb.x);
    const float zm = std::max(-b.lbf.z, b.rtb.z);
    // The half-width comes from the box's farther x face, the depth from its farther z face, and
    // the height from its y range.
    setClampedExtents(xm, zm, b.lbf.y, b.rtb.y);
}

void GlCuttingWedge::resetExtents()
{
    // The depth runs along the volume's z axis and the height along its y
    // axis; a volume one slice thick still gets the minimum height.
    const CglXYZ<float> r = GlVolumeData::getBbox().rtb;
    const float Y = std::max(r.z - 1e-7f, minSize);
    const float halfHeight = std::max(r.y - 0.001f, minSize / 2.0f);
    // For example, rtb (1, 0.5, 0.8) gives a depth just under 0.8, a height from -0.499 to 0.499,
    // and a half-width of depth·tan(resetAngle).
    wedge.frontBottom = Vec3(Y * std::tan(resetAngle), Y, -halfHeight);
    wedge.zTop = halfHeight;
}

void GlCuttingWedge::movePlaneTo(int plane, float value)
{
    if (std::isnan(value))
        return;
    const float D = volumeDiagonal();
    float& X = wedge.frontBottom[0];
    float& Y = wedge.frontBottom[1];
    float& Z = wedge.frontBottom[2];
    float& T = wedge.zTop;
    switch (plane) {
    case 0:
    case 1:
        // Both side planes set the same half-width, since the wedge is symmetric; a prism's plane
        // 1 stays put.
        if (plane == 1 && isPrism())
            return;
        X = Y * std::tan(clampAngle(value));
        break;
    case 2:
        // The top stays in [Z + minSize, D] and the bottom in [-D, T - minSize].
        T = value > D ? D : value < Z + minSize ? Z + minSize : value;
        break;
    case 3:
        Z = value < -D ? -D : value > T - minSize ? T - minSize : value;
        break;
    case 4: {
        // The depth is clamped to [minSize, 2D]. For example, X 1 and Y 2 moved to depth 3 give X
        // 1.5, keeping the angle.
        const float a = value > 2.0f * D ? 2.0f * D : value < minSize ? minSize : value;
        // The angle stays; a front that was not in front of the apex (a
        // loaded archive) takes the nearest angle the limits allow.
        X = Y > 0.0f ? X * (a / Y) : a * std::tan(clampAngle(wedge.getAngle()));
        Y = a;
        break;
    }
    default:
        // Any other plane index leaves the wedge unchanged.
        break;
    }
}

void GlCuttingWedge::setClampedExtents(float x, float y, float bottom, float top)
{
    // Any NaN argument leaves the wedge as it is.
    if (std::isnan(x) || std::isnan(y) || std::isnan(bottom) || std::isnan(top))
        return;
    const float D = volumeDiagonal();
    const float Y = std::max(std::min(y, 2.0f * D), minSize);
    const float angle = std::atan2(x, y);
    // A requested angle within the limits is kept, and X is scaled by the depth clamp: x 1, y 10
    // and 2D = 8 give Y 8 and X 0.8. An angle outside the limits rebuilds X from the clamped angle
    // and Y.
    const float clamped = clampAngle(angle);
    float X = 0.0f;
    if (clamped != angle)
        X = Y * std::tan(clamped);
    else
        X = Y == y ? x : x * (Y / y);
    // The bottom is at most D - minSize, so the top's range [Z + minSize, D] is never empty.
    const float Z = std::max(std::min(bottom, D - minSize), -D);
    wedge.frontBottom = Vec3(X, Y, Z);
    wedge.zTop = std::max(std::min(top, D), Z + minSize);
}

void GlCuttingWedge::drawClosedSurface()
{
    std::vector<Vec3> vertices;
    for (int f = 0; f < 5; ++f) {
        // Draws the full faces without the outline inset; the five of them close the wedge.
        wedge.getPolygon(f, vertices, isPrism());
        glBegin(GL_POLYGON);
        for (const Vec3& v : vertices)
            glVertex3f(v[0], v[1], v[2]);
        glEnd();
    }
}
