/*
 * Declares the box cutting shape on the shared cutting-shape base, typed by itself: it has six
 * movable planes, converts from every other cutting shape, and serializes its base part followed
 * by its corners.
 */
#pragma once
// The box cutting shape: six faces, each dragged along its normal like the
// clipping box's, kept within ±2.001 and at least 0.001 apart.

#include "CglCube.h"
#include "GlCuttingShape.h"

#include <boost/serialization/export.hpp>

class GlCuttingBox : public GlCuttingShapeOf<GlCuttingBox> {
public:
    static constexpr float faceLimit = 2.001f;
    static constexpr float minGap = 0.001f;
    // build draws the outlines this far inside each face, falling back to full corners when the
    // inset is refused.
    static constexpr float outlineInset = 0.02f;

    GlCuttingBox();

    bool startSelection(CPoint point, int part) override;
    void dragSelection(CPoint point, CSize viewport) override;
    void endSelection() override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;

    int getType() const override { return cuttingBox; }
    // Planes 0 to 5: an even number is the high face of axis plane / 2, an odd number the low
    // face.
    int getNrMovablePlanes() const override { return 6; }
    void movePlaneIncr(int plane, float delta) override;
    void takeExtentsFrom(const GlCuttingWedge& other) override;
    void takeExtentsFrom(const GlCuttingCylinder& other) override;
    void takeExtentsFrom(const GlCuttingSphere& other) override;
    void takeExtentsFrom(const GlCuttingBox& other) override;
    void resetPosition() override;
    void resetExtents() override;
    void movePlaneTo(int plane, float value) override;
    void drawClosedSurface() override;

    CglCube<float> getBox() const { return box; }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("GlCuttingShape",
                                                boost::serialization::base_object<GlCuttingShape>(*this));
        archive& boost::serialization::make_nvp("box", box);
    }

private:
    // Assigns the box whole, then brings every axis into the limits.
    void setClampedBox(const CglCube<float>& b);

    // Low corner lbf and high corner rtb in the shape's own frame, at least 0.001 apart on each
    // axis when set through movePlaneTo or setClampedBox.
    CglCube<float> box;
};

// serialize ignores the version number.
BOOST_CLASS_VERSION(GlCuttingBox, 0)
BOOST_CLASS_EXPORT_KEY2(GlCuttingBox, "GlCuttingBox")
