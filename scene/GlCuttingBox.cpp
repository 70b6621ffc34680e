/*
 * Implements the box cutting shape as two corners in the shape's own frame, keeping no plane
 * equations. Face drags go through one file-local planeDrag shared by every cutting box, which
 * reports new positions to movePlaneTo. The takeExtentsFrom overloads copy another shape's pose
 * and fit the corners to its size through setClampedBox. build draws inset outlines, while
 * drawClosedSurface draws the six full faces as a solid.
 */
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "GlCuttingBox.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"
#include "GlScene.h"
#include "Line.h"
#include "VolumeFrame.h"

#include <algorithm>
#include <cmath>

// The archive headers come before this so the export registers the class with the XML archives.
BOOST_CLASS_EXPORT_IMPLEMENT(GlCuttingBox)

using Veldran::Math::Line;
using Veldran::Math::Vec3;

namespace {

// One drag at a time: all cutting boxes share this state.
PlaneDrag planeDrag;

} // namespace

GlCuttingBox::GlCuttingBox() : box(CglXYZ<float>()) {}

bool GlCuttingBox::startSelection(CPoint point, int part)
{
    return planeDrag.startFace(*this, box, point, part) && GlObject::startSelection(point, part);
}

void GlCuttingBox::dragSelection(CPoint point, CSize viewport)
{
    planeDrag.dragFace(*this, point, selectedPart, [this](int face, float value) { movePlaneTo(face, value); });
    GlObject::dragSelection(point, viewport);
}

void GlCuttingBox::endSelection()
{
    PlaneDrag::end(selectedPart, selectedPart);
    GlObject::endSelection();
}

void GlCuttingBox::interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                               const GlObject* after)
{
    const auto* other = dynamic_cast<const GlCuttingBox*>(&target);
    // A target of another type leaves the whole shape, pose included, unchanged.
    if (!other)
        return;
    GlObject::interpolate(target, t, smooth, before, after);
    box.lbf = lerp(box.lbf, other->box.lbf, t);
    box.rtb = lerp(box.rtb, other->box.rtb, t);
}

void GlCuttingBox::build()
{
    const bool picking = GlScene::isInSelectMode();
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, picking ? GL_FILL : GL_LINE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const int f : outlineFaceOrder(6, selectedPart, highlightedPlane)) {
        CglXYZ<float> corners[4];
        if (!box.getInsetFaceCorners(f, corners, outlineInset))
            box.getFaceCorners(f, corners);
        if (picking)
            glPushName(static_cast<GLuint>(f));
        setOutlineColour(f == selectedPart || f == highlightedPlane);
        glBegin(GL_QUADS);
        for (const CglXYZ<float>& c : corners)
            glVertex3f(c.x, c.y, c.z);
        glEnd();
        if (picking)
            glPopName();
    }
    glPopAttrib();
}

void GlCuttingBox::movePlaneIncr(int plane, float delta)
{
    if (plane < 0 || plane > 5)
        return;
    const float coordinate = box.getFaceCoordinate(plane);
    movePlaneTo(plane, plane % 2 == 0 ? coordinate + delta : coordinate - delta);
}

void GlCuttingBox::takeExtentsFrom(const GlCuttingWedge& other)
{
    copyPose(other);
    const SymmetricWedge w = other.getWedge();
    // The wedge's axes are reassigned: x spans ±X, y runs from Z to zTop, z from 0 to Y;
    // constraint 1 stops the right face at 0.
    const float X = w.frontBottom[0];
    const float Y = w.frontBottom[1];
    const float Z = w.frontBottom[2];
    const float rightX = other.getConstraint() == 1 ? 0.0f : X;
    setClampedBox(CglCube<float>(CglXYZ<float>(-X, Z, 0.0f), CglXYZ<float>(rightX, w.zTop, Y)));
}

void GlCuttingBox::takeExtentsFrom(const GlCuttingCylinder& other)
{
    copyPose(other);
    float r = 0.0f;
    float base = 0.0f;
    float top = 0.0f;
    other.getExtents(r, base, top);
    // A square section of half-width r around the y axis, from base to top along y.
    setClampedBox(CglCube<float>(CglXYZ<float>(-r, base, -r), CglXYZ<float>(r, top, r)));
}

void GlCuttingBox::takeExtentsFrom(const GlCuttingSphere& other)
{
    copyPose(other);
    // The sphere's rotation is dropped, and the box becomes a cube of edge 2r around the origin.
    ballController.resetRotation();
    const float r = other.getRadius();
    setClampedBox(CglCube<float>(CglXYZ<float>(-r, -r, -r), CglXYZ<float>(r, r, r)));
}

void GlCuttingBox::takeExtentsFrom(const GlCuttingBox& other) { *this = other; }

void GlCuttingBox::resetPosition() { translation = GlVolumeData::getBbox().rtb; }

void GlCuttingBox::resetExtents()
{
    const CglXYZ<float> r = GlVolumeData::getBbox().rtb;
    // A volume one slice thick still gets a box that can be seen and picked.
    constexpr float minEdge = 2.0f * minGap;
    box = CglCube<float>(std::max(r.x, minEdge), std::max(r.y, minEdge), std::max(r.z, minEdge));
}

void GlCuttingBox::movePlaneTo(int plane, float value)
{
    if (plane < 0 || plane > 5 || std::isnan(value))
        return;
    const int a = plane / 2;
    // Same rule as the clipping box, but within ±2.001: face 4 with value 3 gives rtb.z = 2.001.
    if (plane % 2 == 0)
        box.rtb[a] = value > faceLimit ? faceLimit : std::max(value, box.lbf[a] + minGap);
    else
        box.lbf[a] = value < -faceLimit ? -faceLimit : std::min(value, box.rtb[a] - minGap);
}

void GlCuttingBox::setClampedBox(const CglCube<float>& b)
{
    // Any NaN corner rejects the whole box and keeps the old one.
    if (std::isnan(b.lbf.x) || std::isnan(b.lbf.y) || std::isnan(b.lbf.z) || std::isnan(b.rtb.x) ||
        std::isnan(b.rtb.y) || std::isnan(b.rtb.z))
        return;
    box = b;
    for (int a = 0; a < 3; ++a) {
        // Clamping lbf to at most 2.0 first keeps rtb's range, lbf + 0.001 to 2.001, non-empty, as
        // std::clamp needs. Example: lbf.x = 3 and rtb.x = 1 give 2.0 and 2.001.
        box.lbf[a] = std::clamp(box.lbf[a], -faceLimit, faceLimit - minGap);
        box.rtb[a] = std::clamp(box.rtb[a], box.lbf[a] + minGap, faceLimit);
    }
}

void GlCuttingBox::drawClosedSurface()
{
    glPushAttrib(GL_POLYGON_BIT);
    // The face corners run clockwise seen from outside.
    glFrontFace(GL_CW);
    for (int f = 0; f < 6; ++f) {
        CglXYZ<float> corners[4];
        // Full corners, with no inset and no pick names, unlike build.
        box.getFaceCorners(f, corners);
        glBegin(GL_QUADS);
        for (const CglXYZ<float>& c : corners)
            glVertex3f(c.x, c.y, c.z);
        glEnd();
    }
    glPopAttrib();
}
