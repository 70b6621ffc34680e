/*
 * Computes the wedge's face polygons and face planes from frontBottom and zTop. Corners are
 * written out directly per face, and x0 places the second side either on the mirrored corner or,
 * in the half form, on the z axis. The margin form insets those corners using the opening angle.
 * It falls back to the plain polygon when the inset face would be too small. Unknown face numbers
 * reach badFace, which throws.
 */
#include "SymmetricWedge.h"

#include <cmath>
#include <stdexcept>

using Veldran::Math::Vec3;

namespace {

[[noreturn]] void badFace(const char* operation) {
    throw std::runtime_error(std::string("SymmetricWedge::") + operation
                             + "() : unexpected value for face.");
}

} // namespace

// Default wedge: front plane y = 1, half width 0.5, running from z = -1 up to 1.
SymmetricWedge::SymmetricWedge() : frontBottom(0.5f, 1.0f, -1.0f), zTop(1.0f) {}

// atan2(x, y) measures from +y toward +x; the default wedge gives atan2(0.5, 1) ≈ 0.4636 rad.
float SymmetricWedge::getAngle() const { return std::atan2(frontBottom[0], frontBottom[1]); }

void SymmetricWedge::getPolygon(int face, std::vector<Vec3>& vertices, bool half) const {
    const float fx = frontBottom[0];
    const float fy = frontBottom[1];
    const float fz = frontBottom[2];
    const float t = zTop;
    const float x0 = half ? 0.0f : -fx;
    // Cleared first, so an unknown face leaves the vector empty when the exception propagates.
    vertices.clear();
    switch (face) {
    case 0: vertices = {{0, 0, t}, {0, 0, fz}, {fx, fy, fz}, {fx, fy, t}}; break;
    case 1: vertices = {{0, 0, fz}, {0, 0, t}, {x0, fy, t}, {x0, fy, fz}}; break;
    case 2: vertices = {{0, 0, t}, {fx, fy, t}, {x0, fy, t}}; break;
    case 3: vertices = {{0, 0, fz}, {x0, fy, fz}, {fx, fy, fz}}; break;
    case 4: vertices = {{x0, fy, t}, {fx, fy, t}, {fx, fy, fz}, {x0, fy, fz}}; break;
    default: badFace("getPolygon");
    }
}

void SymmetricWedge::getPolygon(int face, std::vector<Vec3>& vertices, float margin,
                                bool half) const {
    const float fx = frontBottom[0];
    const float fy = frontBottom[1];
    const float fz = frontBottom[2];
    const float t = zTop;
    const float x0 = half ? 0.0f : -fx;
    const float m = margin;
    const float smallest = 3.0f * m + 0.001f;
    const float a = getAngle();
    const float sinA = std::sin(a);
    const float cosA = std::cos(a);
    const float a1 = half ? 0.0f : a;
    const float sinA1 = std::sin(a1);
    const float cosA1 = std::cos(a1);

    // Inset of the top and bottom triangles: k along x at the first side's
    // front corner, e at the second side's, and (u, w) for the apex corner.
    const float k = m * (sinA + 1.0f) / cosA;
    const float e = half ? m : k;
    const float u = half ? m : 0.0f;
    // Apex corner: in the full form the sides meet at 2a, so the corner at distance m from both
    // lies m / sin a up the axis. In the half form the corner (m, w) is m from x = 0 and from the
    // first side, where w sin a - m cos a = m.
    const float w = half ? m * (cosA + 1.0f) / sinA : m / sinA;

    // Side and front faces lose m at the top and at the bottom; the default wedge with m = 0.1
    // gives 0.9 - (-0.9) = 1.8.
    const float height = (t - m) - (fz + m);
    float width1 = 0.0f;
    float width2 = 0.0f;
    switch (face) {
    // The slant length fy / cos a less m: the default wedge with m = 0.1 gives 1 / 0.894 - 0.1 ≈
    // 1.018. In the half form a1 is 0, so face 1 gives fy - m.
    case 0: width1 = (fy - m * cosA) / cosA; width2 = height; break;
    case 1: width1 = (fy - m * cosA1) / cosA1; width2 = height; break;
    case 2:
    // Top and bottom: the depth from the inset apex corner to the inset front edge, and the length
    // of that front edge between its two corners.
    case 3: width1 = (fy - m) - w; width2 = (fx - k) - (x0 + e); break;
    case 4: width1 = (fx - m) - (x0 + m); width2 = height; break;
    default: badFace("getPolygon");
    }
    // A degenerate wedge (zero width or depth) makes some of these NaN or
    // infinite; such a face is too small as well, never a polygon of NaNs.
    if (!(width1 >= smallest) || !(width2 >= smallest)) {
        getPolygon(face, vertices, half);
        return;
    }

    switch (face) {
    case 0: {
        // The front corner slides m along the side toward the axis, which insets the front edge by
        // m within the face's own plane.
        const float x = fx - m * sinA;
        const float y = fy - m * cosA;
        vertices = {{0, 0, t - m}, {0, 0, fz + m}, {x, y, fz + m}, {x, y, t - m}};
        break;
    }
    case 1: {
        const float x = x0 + m * sinA1;
        const float y = fy - m * cosA1;
        vertices = {{0, 0, fz + m}, {0, 0, t - m}, {x, y, t - m}, {x, y, fz + m}};
        break;
    }
    // The inset triangles stay in the top and bottom planes; only their three edges move inward.
    case 2: vertices = {{u, w, t}, {fx - k, fy - m, t}, {x0 + e, fy - m, t}}; break;
    case 3: vertices = {{u, w, fz}, {x0 + e, fy - m, fz}, {fx - k, fy - m, fz}}; break;
    default:
        // Only face 4, the front, reaches this branch, because every other number was rejected in
        // the width switch.
        vertices = {{x0 + m, fy, t - m}, {fx - m, fy, t - m}, {fx - m, fy, fz + m},
                    {x0 + m, fy, fz + m}};
        break;
    }
}

void SymmetricWedge::getNormal(int face, Vec3& normal, float& offset, bool half) const {
    // Set before the switch, so a bad face leaves a zero normal and offset when the exception
    // propagates.
    normal = Vec3(0, 0, 0);
    offset = 0.0f;
    const float a = getAngle();
    switch (face) {
    // (cos a, -sin a) is perpendicular to the side's direction (sin a, cos a) and points away from
    // the interior. The plane contains the z axis, so offset stays 0.
    case 0: normal = Vec3(std::cos(a), -std::sin(a), 0); break;
    case 1: normal = half ? Vec3(-1, 0, 0) : Vec3(-std::cos(a), -std::sin(a), 0); break;
    case 2: normal = Vec3(0, 0, 1); offset = zTop; break;
    case 3: normal = Vec3(0, 0, -1); offset = -frontBottom[2]; break;
    // Front plane y = fy, so the default wedge has offset 1.
    case 4: normal = Vec3(0, 1, 0); offset = frontBottom[1]; break;
    default: badFace("getNormal");
    }
}
