/*
 * Draws and measures the faces of a prism approximating a cylinder mantle. The vertex array is
 * process-wide and rebuilt by buildVertices only when render is given a face count other than the
 * last; getNormal works from the counts alone and needs no vertices. Both entry points reject
 * fewer than 3 faces before doing anything else.
 */
#include "PolyhedralCylinder.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using Veldran::Math::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// The unit mantle, 4 vertices of 3 floats per face, and the face count it was
// built for (-1: none yet).
std::unique_ptr<float[]> g_vertices;
int g_nrFaces = -1;

void buildVertices(std::uint16_t nrFaces) {
    auto vertices = std::make_unique<float[]>(std::size_t(nrFaces) * 12);
    // Each face spans 2π / nrFaces from angle π on; its corners run bottom, next bottom, next top,
    // top, from z = 0 to 1.
    const float step = (kPi / nrFaces) * 2.0f;
    float* v = vertices.get();
    for (int i = 0; i < nrFaces; ++i) {
        const float theta = kPi + static_cast<float>(i) * step;
        const float theta2 = theta + step;
        const float c = std::cos(theta), s = std::sin(theta);
        const float c2 = std::cos(theta2), s2 = std::sin(theta2);
        const float face[12] = {c, s, 0, c2, s2, 0, c2, s2, 1, c, s, 1};
        for (float f : face)
            *v++ = f;
    }
    g_vertices = std::move(vertices);
    g_nrFaces = nrFaces;
}

} // namespace

void PolyhedralCylinder::render(float radius, float height, std::uint16_t nrFaces, bool pickable) {
    if (nrFaces < 3)
        throw std::runtime_error("PolyhedralCylinder::render() : nr of faces below limit.");
    if (nrFaces != g_nrFaces)
        buildVertices(nrFaces);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, g_vertices.get());
    // Pushing the transform bit restores the caller's matrix mode at glPopAttrib; the matrix push
    // and pop undo the scaling.
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(radius, radius, height);
    for (GLuint i = 0; i < nrFaces; ++i) {
        if (pickable)
            glPushName(i);
        glDrawArrays(GL_POLYGON, static_cast<GLint>(4 * i), 4);
        if (pickable)
            glPopName();
    }
    glPopMatrix();
    glPopAttrib();
    glDisableClientState(GL_VERTEX_ARRAY);
}

void PolyhedralCylinder::getNormal(float radius, std::uint16_t nrFaces, std::uint16_t face,
                                   Vec3& normal, float& offset, float& factor) {
    if (nrFaces < 3)
        throw std::runtime_error("PolyhedralCylinder::getNormal() : nr of faces below limit.");
    if (face >= nrFaces)
        throw std::runtime_error("PolyhedralCylinder::getNormal() : face index out of bounds.");
    // The face's plane is at its middle angle, cos(h) of the radius from the axis.
    const float h = kPi / nrFaces;
    // For 4 faces, h = π/4 and face 0 sits at 5π/4: normal (−0.707, −0.707, 0), factor 0.707,
    // offset 0.707 × radius.
    const float theta = kPi + h + static_cast<float>(face) * (2.0f * h);
    normal = Vec3(std::cos(theta), std::sin(theta), 0.0f);
    factor = std::cos(h);
    offset = radius * factor;
}
