#pragma once
// A sphere drawn as a flat-faced polyhedron of slices × stacks faces, one
// polygon per face so that picking can tell the faces apart: first the
// (stacks - 2) × slices quads, band by band from the top, then the slices
// triangles around the top pole, then those around the bottom pole. The
// vertices of the unit sphere are built once per pair of counts and scaled
// with the modelview matrix at draw time.

#include "Vec3.h"

#include <cstdint>

class PolyhedralSphere {
public:
    PolyhedralSphere() = delete;

    // slices × stacks; throws std::runtime_error unless both exceed 3.
    static std::uint32_t getNrFaces(std::uint16_t slices, std::uint16_t stacks);
    // Unchecked: (stacks - 2) × slices and 2 × slices.
    static std::uint32_t getNrQuadFaces(std::uint16_t slices, std::uint16_t stacks);
    static std::uint32_t getNrCapFaces(std::uint16_t slices);

    // Draws the sphere around the origin; when pickable, each face carries
    // its number as a name. Throws std::runtime_error unless both counts
    // exceed 3.
    static void render(float radius, std::uint16_t slices, std::uint16_t stacks, bool pickable);

    // The outward unit normal of a face (its centroid's direction), the
    // distance of its plane's centroid from the centre and the cosine between
    // the normal and the direction of the face's first vertex. The last
    // result is kept, so the repeated calls of a drag are a lookup. Throws
    // std::runtime_error for counts not above 3 or a face out of range.
    static void getNormal(float radius, std::uint16_t slices, std::uint16_t stacks,
                          std::uint32_t face, Veldran::Math::Vec3& normal, float& offset,
                          float& factor);
};
