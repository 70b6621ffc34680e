/*
 * Declares the sphere cutting shape, whose radius is its only serialized extent and is written
 * after the GlCuttingShape base.
 */
#pragma once
// The sphere cutting shape: one plane, its radius, changed by dragging any
// face of its polyhedral outline in or out. Kept between 0.05 and half the
// volume box's diagonal + 0.001.

#include "GlCuttingShape.h"

#include <boost/serialization/export.hpp>

class GlCuttingSphere : public GlCuttingShapeOf<GlCuttingSphere> {
public:
    static constexpr float minRadius = 0.05f;
    // slices and stacks define the polyhedral outline, and its face count bounds the valid pick
    // parts.
    static constexpr int slices = 16;
    static constexpr int stacks = 8;

    GlCuttingSphere();

    void applyTransform() override;
    bool startSelection(CPoint point, int part) override;
    void dragSelection(CPoint point, CSize viewport) override;
    void endSelection() override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;

    int getType() const override { return cuttingSphere; }
    int getNrMovablePlanes() const override { return 1; }
    void movePlaneIncr(int plane, float delta) override;
    void takeExtentsFrom(const GlCuttingWedge& other) override;
    void takeExtentsFrom(const GlCuttingCylinder& other) override;
    void takeExtentsFrom(const GlCuttingSphere& other) override;
    void takeExtentsFrom(const GlCuttingBox& other) override;
    void resetExtents() override;
    void movePlaneTo(int plane, float value) override;
    void drawClosedSurface() override;

    // Read by the other shapes when they take over this sphere's extents.
    float getRadius() const { return radius; }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("GlCuttingShape",
                                                boost::serialization::base_object<GlCuttingShape>(*this));
        archive& boost::serialization::make_nvp("radius", radius);
    }

private:
    // Stays 0 until resetExtents, takeExtentsFrom or a load sets it.
    float radius = 0.0f;
};

BOOST_CLASS_VERSION(GlCuttingSphere, 0)
BOOST_CLASS_EXPORT_KEY2(GlCuttingSphere, "GlCuttingSphere")
