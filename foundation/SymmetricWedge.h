#pragma once
// The geometry of the wedge cutting shape: a prism whose cross-section is a
// triangle with its apex on the z axis. The apex edge runs along the z axis
// from frontBottom.z to zTop; the front face lies in the plane
// y = frontBottom.y and runs in x from -frontBottom.x to frontBottom.x, or
// from 0 in the half form, whose second side face lies in the plane x = 0.
//
// Faces: 0 first side (through the z axis and x = frontBottom.x), 1 second
// side, 2 top, 3 bottom, 4 front. Polygons run counter-clockwise seen from
// outside; a face number outside 0 to 4 throws std::runtime_error.

#include "Vec3.h"

#include <boost/serialization/nvp.hpp>

#include <vector>

struct SymmetricWedge {
    Veldran::Math::Vec3 frontBottom;
    float zTop;

    SymmetricWedge();

    // Angle between +y and the first side face, half the opening of the
    // symmetric form: atan2(frontBottom.x, frontBottom.y).
    float getAngle() const;

    void getPolygon(int face, std::vector<Veldran::Math::Vec3>& vertices, bool half) const;
    // The face with every edge moved inward by margin, except the apex edge
    // of the side faces, which stays on the z axis. When that leaves the face
    // narrower than 3 margin + 0.001 either way, the full face instead.
    void getPolygon(int face, std::vector<Veldran::Math::Vec3>& vertices, float margin,
                    bool half) const;
    // The unit outward normal n and the offset d of the face's plane n·p = d.
    void getNormal(int face, Veldran::Math::Vec3& normal, float& offset, bool half) const;

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("frontBottom", frontBottom);
        archive& boost::serialization::make_nvp("zTop", zTop);
    }
};
