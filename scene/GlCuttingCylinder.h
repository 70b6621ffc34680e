#pragma once
// The cylinder cutting shape, upright in the volume (its own z axis on the
// volume's y axis). Planes: 0 the side (radius), 1 the base, 2 the top.
// Pick parts: 0 to 11 the side's faces, 12 the base disk, 13 the top disk.

#include "GlCuttingShape.h"

#include <boost/serialization/export.hpp>

class GlCuttingCylinder : public GlCuttingShapeOf<GlCuttingCylinder> {
public:
    static constexpr float minRadius = 0.08f;
    static constexpr float minHeight = 0.16f;
    static constexpr float outlineInset = 0.02f;
    static constexpr int sideFaces = 12;

    GlCuttingCylinder();

    void applyTransform() override;
    bool startSelection(CPoint point, int part) override;
    void dragSelection(CPoint point, CSize viewport) override;
    void endSelection() override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;

    int getType() const override { return cuttingCylinder; }
    int getNrMovablePlanes() const override { return 3; }
    void movePlaneIncr(int plane, float delta) override;
    void takeExtentsFrom(const GlCuttingWedge& other) override;
    void takeExtentsFrom(const GlCuttingCylinder& other) override;
    void takeExtentsFrom(const GlCuttingSphere& other) override;
    void takeExtentsFrom(const GlCuttingBox& other) override;
    void resetExtents() override;
    void movePlaneTo(int plane, float value) override;
    void drawClosedSurface() override;

    void getExtents(float& outRadius, float& outBase, float& outTop) const;
    static int getPlaneIndex(int part);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("GlCuttingShape",
                                                boost::serialization::base_object<GlCuttingShape>(*this));
        archive& boost::serialization::make_nvp("radius", radius);
        archive& boost::serialization::make_nvp("zBase", zBase);
        archive& boost::serialization::make_nvp("zTop", zTop);
    }

private:
    void setPlaneColour(int plane) const;
    // Assigns the three extents, then brings them into the limits.
    void setClampedExtents(float newRadius, float newBase, float newTop);

    float radius = 0.0f;
    float zBase = 0.0f;
    float zTop = 0.0f;
};

BOOST_CLASS_VERSION(GlCuttingCylinder, 0)
BOOST_CLASS_EXPORT_KEY2(GlCuttingCylinder, "GlCuttingCylinder")
