#pragma once
// The base of the scene's one cutting shape (box, sphere, cylinder, wedge
// or prism). A channel's cutting mode decides whether the shape removes the
// inside or the outside of the volume; the volume passes learn where the
// shape is from its closed surface drawn into a near and a far depth
// texture. The shape lives in the volume's frame like the clipping box.
//
// Planes are the shape's movable extents in the shape's own numbering;
// the plane buttons, the key commands, the highlighted plane and the drag
// messages all use it. Shapes hand their extents to a shape of another
// type when the user switches: the receiving shape takes them over by
// assigning the converted extents first and clamping the result afterwards.

#include "ArchiveOwnership.h"
#include "GlClipDepthTarget.h"
#include "GlObject.h"

#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <GL/glew.h>

#include <concepts>
#include <memory>

// The shape types of the menus and the archives.
enum CuttingShapeType : int {
    cuttingBox = 0,
    cuttingSphere = 1,
    cuttingCylinder = 2,
    cuttingWedge = 3,
    // A wedge with one side on its symmetry plane.
    cuttingPrism = 4,
};

class GlCuttingBox;
class GlCuttingCylinder;
class GlCuttingSphere;
class GlCuttingWedge;

class GlCuttingShape : public GlObject {
public:
    // A new shape of that type with reset extents and position;
    // std::logic_error for an unknown type.
    static std::unique_ptr<GlCuttingShape> create(int type);

    GlCuttingShape();
    GlCuttingShape(const GlCuttingShape&) = default;
    GlCuttingShape& operator=(const GlCuttingShape&) = default;
    virtual ~GlCuttingShape() = default;

    void reset() override;
    void applyTransform() override;
    void getRotationReference(Mat4f& m) override;
    void translate(CPoint point, bool alongViewAxis) override;
    float getMaxTranslation() const override;

    virtual std::unique_ptr<GlCuttingShape> clone() const = 0;
    virtual int getType() const = 0;
    virtual int getNrMovablePlanes() const = 0;
    // A positive delta always enlarges the shape.
    virtual void movePlaneIncr(int plane, float delta) = 0;
    // Calls the target's takeExtentsFrom for this shape's class.
    virtual void transferExtentsTo(GlCuttingShape& target) const = 0;
    virtual void takeExtentsFrom(const GlCuttingWedge& other) = 0;
    virtual void takeExtentsFrom(const GlCuttingCylinder& other) = 0;
    virtual void takeExtentsFrom(const GlCuttingSphere& other) = 0;
    virtual void takeExtentsFrom(const GlCuttingBox& other) = 0;
    virtual void resetPosition();
    virtual void resetExtents() = 0;
    // Clamps into the shape's limits; a value that is not a number leaves
    // the shape as it is.
    virtual void movePlaneTo(int plane, float value) = 0;
    // The closed surface with outward front faces, for the depth pass.
    virtual void drawClosedSurface() = 0;

    // Draws the closed surface into the target's near and far depth
    // textures: pixels outside the shape keep depth 0 in both. The
    // model-view matrix must hold the view and the shape's placement.
    void renderClipDepth(GlClipDepthTarget& target)
    {
        beginClipDepth();
        target.bindNearDepth();
        clipDepthHalf(false);
        target.unbindNearDepth();
        target.bindFarDepth();
        clipDepthHalf(true);
        target.unbindFarDepth();
        endClipDepth();
    }

    int getCuttingMode() const { return cuttingMode; }
    static int getHighlightedPlane() { return highlightedPlane; }
    static void setHighlightedPlane(int plane) { highlightedPlane = plane; }
    static void resetHighlightedPlane() { highlightedPlane = -1; }

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int version)
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
        if (version == 0)
            archive& boost::serialization::make_nvp("cuttingMode", cuttingMode);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

protected:
    // Takes over visibility, translation and rotation of another shape.
    void copyPose(const GlCuttingShape& other);
    // Yellow when lit, else the stereo or the preference colour; width 1.
    static void setOutlineColour(bool lit);
    // The diagonal of the volume's box, which bounds every extent.
    static float volumeDiagonal();

    int cuttingMode = 0;
    static int highlightedPlane;

private:
    static void beginClipDepth();
    void clipDepthHalf(bool far);
    static void endClipDepth();
};

// What the concrete shapes do alike: a copy of their own class, and the
// hand-over of their extents, by their own class, to the target shape.
template <class Shape>
class GlCuttingShapeOf : public GlCuttingShape {
public:
    std::unique_ptr<GlCuttingShape> clone() const override { return std::make_unique<Shape>(self()); }
    void transferExtentsTo(GlCuttingShape& target) const override { target.takeExtentsFrom(self()); }

private:
    const Shape& self() const { return static_cast<const Shape&>(*this); }
};

BOOST_SERIALIZATION_ASSUME_ABSTRACT(GlCuttingShape)
BOOST_CLASS_VERSION(GlCuttingShape, 1)

namespace boost::serialization {

// A shape read through the scene's pointer starts from its class's default
// constructor and is noted, so that the scene can claim it
// (ArchiveOwnership.h).
template <class Archive, class Shape>
    requires std::derived_from<Shape, GlCuttingShape>
void load_construct_data(Archive& /*archive*/, Shape* shape, const unsigned int /*version*/)
{
    ::new (shape) Shape();
    noteArchiveCreated<GlCuttingShape>(shape);
}

} // namespace boost::serialization
