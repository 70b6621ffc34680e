/*
 * Implements what all cutting shapes share: a factory returning a shape with reset extents and
 * position, placement and dragging in the volume's frame, pose copying between shapes, the outline
 * colour, and the two depth passes behind renderClipDepth.
 */
#include "GlCuttingShape.h"

#include "AppServices.h"
#include "ColourConversion.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"
#include "GlScene.h"
#include "Preferences.h"
#include "VolumeFrame.h"

#include <cmath>
#include <stdexcept>

// A value of -1 means no plane is highlighted; the value is shared by every shape.
int GlCuttingShape::highlightedPlane = -1;

std::unique_ptr<GlCuttingShape> GlCuttingShape::create(int type)
{
    std::unique_ptr<GlCuttingShape> shape;
    switch (type) {
    case cuttingBox:
        shape = std::make_unique<GlCuttingBox>();
        break;
    case cuttingSphere:
        shape = std::make_unique<GlCuttingSphere>();
        break;
    case cuttingCylinder:
        shape = std::make_unique<GlCuttingCylinder>();
        break;
    case cuttingWedge:
        // A prism is a wedge built with constraint 1, and a plain wedge uses 0.
        shape = std::make_unique<GlCuttingWedge>(0);
        break;
    case cuttingPrism:
        shape = std::make_unique<GlCuttingWedge>(1);
        break;
    default:
        throw std::logic_error("GlCuttingShape::create() : unexpected value for type.");
    }
    // Extents are set before the position, so the caller gets a shape fitted to the current volume
    // box.
    shape->resetExtents();
    shape->resetPosition();
    return shape;
}

GlCuttingShape::GlCuttingShape() : GlObject(true, true) {}

void GlCuttingShape::reset()
{
    ballController.resetRotation();
    resetExtents();
    resetPosition();
}

void GlCuttingShape::applyTransform() { applyVolumeFrameTransform(); }

void GlCuttingShape::getRotationReference(Mat4f& m) { m = volumeFrameRotationReference(*scene); }

void GlCuttingShape::translate(CPoint point, bool alongViewAxis) { dragInVolumeFrame(point, alongViewAxis); }

// Just under 2√3, which is about 3.4641.
float GlCuttingShape::getMaxTranslation() const { return 2.0f * std::sqrt(3.0f) - 1e-7f; }

void GlCuttingShape::resetPosition() { translation = CglXYZ<float>(); }

void GlCuttingShape::copyPose(const GlCuttingShape& other)
{
    // Only visibility, translation and rotation are copied; each takeExtentsFrom converts the
    // extents itself.
    setVisible(other.isVisible());
    translation = other.translation;
    ballController.setQuaternion(other.ballController.getQuaternion());
}

void GlCuttingShape::setOutlineColour(bool lit)
{
    if (lit)
        glColor3f(1.0f, 1.0f, 0.0f);
    else if (GlView::isStereoMode())
        glColor3f(0.75f, 0.0f, 0.75f);
    else {
        const RGBtriplet c = colorrefToRGB(appServices().getPreferences().getCuttingShapeColor());
        glColor3f(c.r, c.g, c.b);
    }
    glLineWidth(1.0f);
}

float GlCuttingShape::volumeDiagonal() { return GlVolumeData::getBbox().getDiagonal(); }

void GlCuttingShape::beginClipDepth()
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    // Clearing depth to 0 marks every pixel the surface does not cover. With GL_ALWAYS each
    // fragment drawn overwrites the last, and depth clamping keeps parts beyond the near or far
    // plane from being cut away.
    glClearDepth(0.0);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Culling is switched between front and back faces per pass in clipDepthHalf.
    glEnable(GL_CULL_FACE);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void GlCuttingShape::clipDepthHalf(bool far)
{
    // With the depth test always passing the last fragment wins; a convex
    // shape gives each pixel at most one front and one back fragment.
    glClear(GL_DEPTH_BUFFER_BIT);
    glCullFace(far ? GL_FRONT : GL_BACK);
    drawClosedSurface();
}

void GlCuttingShape::endClipDepth()
{
    glDisable(GL_CULL_FACE);
    glPopAttrib();
    // Depth clamping lies outside the attribute groups pushed.
    glDisable(GL_DEPTH_CLAMP);
}
