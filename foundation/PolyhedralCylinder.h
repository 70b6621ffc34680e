#pragma once
// The mantle of a cylinder around the z axis drawn as a flat-faced prism,
// one polygon per face so that picking can tell the faces apart. Face 0
// starts at the -x direction; faces follow counter-clockwise seen from +z.
// The vertices of the unit mantle are built once per face count and scaled
// with the modelview matrix at draw time.

#include "Vec3.h"

#include <cstdint>

class PolyhedralCylinder {
public:
    PolyhedralCylinder() = delete;

    // Draws the mantle from z = 0 to z = height without caps; when pickable,
    // each face carries its number as a name. Throws std::runtime_error for
    // fewer than 3 faces.
    static void render(float radius, float height, std::uint16_t nrFaces, bool pickable);

    // The outward unit normal of a face, the distance of its plane from the
    // axis and the ratio of that distance to the radius. Throws
    // std::runtime_error for fewer than 3 faces or a face not below nrFaces.
    static void getNormal(float radius, std::uint16_t nrFaces, std::uint16_t face,
                          Veldran::Math::Vec3& normal, float& offset, float& factor);
};
