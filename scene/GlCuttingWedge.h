#pragma once
// The wedge cutting shape and its half, the prism, whose second side lies
// on the symmetry plane. Placed so that its height runs along the volume's
// y axis and its depth (apex to front) along z. Planes: 0 and 1 the sides
// (a half opening angle, 5 to 85 degrees), 2 the top, 3 the bottom,
// 4 the front; the prism's plane 1 does not move.

#include "GlCuttingShape.h"
#include "SymmetricWedge.h"

#include <boost/serialization/export.hpp>

class GlCuttingWedge : public GlCuttingShapeOf<GlCuttingWedge> {
public:
    static constexpr float minAngle = 0.08726647f;
    static constexpr float maxAngle = 1.4835298f;
    static constexpr float minSize = 0.08f;
    static constexpr float outlineInset = 0.02f;
    static constexpr float resetAngle = 0.5235988f;
    static constexpr float roundShapeAngle = 0.7853982f;

    // 0 the symmetric wedge, 1 the prism.
    explicit GlCuttingWedge(int constraint = 0);

    void applyTransform() override;
    bool startSelection(CPoint point, int part) override;
    void dragSelection(CPoint point, CSize viewport) override;
    void endSelection() override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;

    int getType() const override;
    int getNrMovablePlanes() const override { return 5; }
    void movePlaneIncr(int plane, float delta) override;
    void takeExtentsFrom(const GlCuttingWedge& other) override;
    void takeExtentsFrom(const GlCuttingCylinder& other) override;
    void takeExtentsFrom(const GlCuttingSphere& other) override;
    void takeExtentsFrom(const GlCuttingBox& other) override;
    void resetExtents() override;
    void movePlaneTo(int plane, float value) override;
    void drawClosedSurface() override;

    SymmetricWedge getWedge() const { return wedge; }
    int getConstraint() const { return constraint; }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("GlCuttingShape",
                                                boost::serialization::base_object<GlCuttingShape>(*this));
        archive& boost::serialization::make_nvp("wedge", wedge);
        archive& boost::serialization::make_nvp("constraint", constraint);
    }

private:
    bool isPrism() const { return constraint == 1; }
    // Assigns front half-width x, depth y, bottom and top, then brings
    // depth, angle and height into the limits.
    void setClampedExtents(float x, float y, float bottom, float top);

    SymmetricWedge wedge;
    int constraint;
};

BOOST_CLASS_VERSION(GlCuttingWedge, 0)
BOOST_CLASS_EXPORT_KEY2(GlCuttingWedge, "GlCuttingWedge")
