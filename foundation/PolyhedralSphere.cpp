/*
 * Builds, draws and measures the faces of a polyhedral sphere. buildVertices fills two
 * process-wide arrays, quads and cap triangles, for one pair of counts, and ensureVertices
 * rebuilds them only when the counts change, so render and getNormal share them. render names
 * faces with one counter running through both arrays, matching the face index getNormal takes.
 * getNormal keeps its last answer in g_normalCache, keyed on the counts and the face but not the
 * radius, which is applied afterwards.
 */
#include "PolyhedralSphere.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veldran::Math::Vec3;

namespace {

// The unit sphere: quads of 4 and cap triangles of 3 vertices, 3 floats each,
// and the counts they were built for (-1: none yet).
std::unique_ptr<float[]> g_quads;
std::unique_ptr<float[]> g_triangles;
int g_slices = -1;
int g_stacks = -1;

// The last getNormal result, for the repeated calls of a drag.
struct NormalCache {
    bool valid = false;
    std::uint16_t slices = 0;
    std::uint16_t stacks = 0;
    std::uint32_t face = 0;
    Vec3 normal;
    float centroidDistance = 0.0f;
    float factor = 0.0f;
};
NormalCache g_normalCache;

void checkCounts(const char* operation, std::uint16_t slices, std::uint16_t stacks) {
    const std::string prefix = std::string("PolyhedralSphere::") + operation + "() : ";
    // Both counts must exceed 3; stacks 4 leaves two quad bands besides the caps.
    if (slices <= 3)
        throw std::runtime_error(prefix + "nr of slices below limit.");
    if (stacks <= 3)
        throw std::runtime_error(prefix + "nr of stacks below limit.");
}

void put(float*& out, float x, float y, float z) {
    *out++ = x;
    *out++ = y;
    *out++ = z;
}

void buildVertices(std::uint16_t slices, std::uint16_t stacks) {
    std::vector<float> sinTheta(slices + 1u), cosTheta(slices + 1u);
    // The azimuth tables have slices + 1 entries, the last a copy of the first, so k + 1 at the
    // seam returns to the start without a modulo.
    const float dTheta = 6.2831855f / slices;
    for (int k = 0; k < slices; ++k) {
        sinTheta[k] = std::sin(dTheta * static_cast<float>(k));
        cosTheta[k] = std::cos(dTheta * static_cast<float>(k));
    }
    sinTheta[slices] = sinTheta[0];
    cosTheta[slices] = cosTheta[0];

    // Polar angles only for the inner rings 1 to stacks − 1; entry 0 stays zero and is never read,
    // as the poles are written directly.
    std::vector<float> sinPhi(stacks), cosPhi(stacks);
    const float dPhi = 3.1415927f / stacks;
    for (int j = 1; j < stacks; ++j) {
        sinPhi[j] = std::sin(dPhi * static_cast<float>(j));
        cosPhi[j] = std::cos(dPhi * static_cast<float>(j));
    }

    // Ring j at polar angle phi_j from +z; x takes the sine of the azimuth.
    auto ringPoint = [&](float*& out, int j, int k) {
        put(out, sinPhi[j] * sinTheta[k], sinPhi[j] * cosTheta[k], cosPhi[j]);
    };

    const std::size_t nrQuads = PolyhedralSphere::getNrQuadFaces(slices, stacks);
    auto quads = std::make_unique<float[]>(nrQuads * 12);
    float* q = quads.get();
    // Band j joins ring j to ring j + 1 for j from 1 to stacks − 2, giving the (stacks − 2) ×
    // slices quads that getNrQuadFaces counts.
    for (int j = 1; j <= stacks - 2; ++j)
        for (int k = 0; k < slices; ++k) {
            ringPoint(q, j + 1, k);
            ringPoint(q, j, k);
            ringPoint(q, j, k + 1);
            ringPoint(q, j + 1, k + 1);
        }

    auto triangles = std::make_unique<float[]>(std::size_t(PolyhedralSphere::getNrCapFaces(slices)) * 9);
    float* t = triangles.get();
    for (int k = 0; k < slices; ++k) {
        // The top cap walks the azimuth downward, from slices to 0, where the bottom cap below
        // walks it upward.
        put(t, 0, 0, 1);
        ringPoint(t, 1, slices - k);
        ringPoint(t, 1, slices - k - 1);
    }
    for (int k = 0; k < slices; ++k) {
        put(t, 0, 0, -1);
        ringPoint(t, stacks - 1, k);
        ringPoint(t, stacks - 1, k + 1);
    }

    // The arrays and counts are replaced together only after both buffers exist, so a failed
    // allocation leaves the previous set in place.
    g_quads = std::move(quads);
    g_triangles = std::move(triangles);
    g_slices = slices;
    g_stacks = stacks;
}

void ensureVertices(std::uint16_t slices, std::uint16_t stacks) {
    if (slices != g_slices || stacks != g_stacks)
        buildVertices(slices, stacks);
}

} // namespace

std::uint32_t PolyhedralSphere::getNrFaces(std::uint16_t slices, std::uint16_t stacks) {
    checkCounts("getNrFaces", slices, stacks);
    return std::uint32_t(slices) * stacks;
}

std::uint32_t PolyhedralSphere::getNrQuadFaces(std::uint16_t slices, std::uint16_t stacks) {
    return (std::uint32_t(stacks) - 2u) * slices;
}

std::uint32_t PolyhedralSphere::getNrCapFaces(std::uint16_t slices) {
    return 2u * slices;
}

void PolyhedralSphere::render(float radius, std::uint16_t slices, std::uint16_t stacks,
                              bool pickable) {
    checkCounts("render", slices, stacks);
    ensureVertices(slices, stacks);

    glEnableClientState(GL_VERTEX_ARRAY);
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(radius, radius, radius);

    // With slices 8 and stacks 6, the quads are named 0 to 31 and the cap triangles 32 to 47.
    GLuint name = 0;
    auto drawFaces = [&](const float* vertices, std::uint32_t count, GLsizei corners) {
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        for (std::uint32_t i = 0; i < count; ++i, ++name) {
            if (pickable)
                glPushName(name);
            // Face i of a kind starts at vertex i × corners, matching the 4- and 3-vertex records
            // of buildVertices.
            glDrawArrays(GL_POLYGON, static_cast<GLint>(i * corners), corners);
            if (pickable)
                glPopName();
        }
    };
    drawFaces(g_quads.get(), getNrQuadFaces(slices, stacks), 4);
    drawFaces(g_triangles.get(), getNrCapFaces(slices), 3);

    glPopMatrix();
    glPopAttrib();
    glDisableClientState(GL_VERTEX_ARRAY);
}

void PolyhedralSphere::getNormal(float radius, std::uint16_t slices, std::uint16_t stacks,
                                 std::uint32_t face, Vec3& normal, float& offset, float& factor) {
    checkCounts("getNormal", slices, stacks);
    if (face >= getNrFaces(slices, stacks))
        throw std::runtime_error("PolyhedralSphere::getNormal() : face index out of bounds.");

    NormalCache& cache = g_normalCache;
    if (!(cache.valid && cache.slices == slices && cache.stacks == stacks && cache.face == face)) {
        // The vertices may have been built for other counts, or not at all,
        // when the sphere was not drawn with these counts first.
        ensureVertices(slices, stacks);
        const std::uint32_t nrQuads = getNrQuadFaces(slices, stacks);
        // Indices below the quad count address the quad array at 12 floats a face; the rest
        // address the triangles at 9, top cap first.
        const int corners = face < nrQuads ? 4 : 3;
        const float* v = face < nrQuads ? g_quads.get() + std::size_t(face) * 12
                                        : g_triangles.get() + std::size_t(face - nrQuads) * 9;
        Vec3 sum;
        for (int i = 0; i < corners; ++i)
            sum = sum + Vec3(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        const float n = static_cast<float>(corners);
        Vec3 centroid(sum[0] / n, sum[1] / n, sum[2] / n);
        Vec3 first(v[0], v[1], v[2]);
        first.normalize();

        // The centroid's length is taken on the unit sphere and scaled by the radius on each call,
        // so one cache entry serves every radius.
        cache.centroidDistance = centroid.length();
        centroid.normalize();
        cache.normal = centroid;
        cache.factor = centroid.dot(first);
        cache.slices = slices;
        cache.stacks = stacks;
        cache.face = face;
        cache.valid = true;
    }
    normal = cache.normal;
    offset = cache.centroidDistance * radius;
    factor = cache.factor;
}
