/*
 * Tests the polyhedral cylinder and sphere renderers: their error messages for bad counts, the
 * vertex arrays they leave bound, their per-face normals, and that each face is drawn under its
 * own selection name. The fixture's select draws in GL_SELECT mode through an orthographic camera
 * and parses the hit records. pickNearest reduces those records to the name of the nearest face on
 * the view axis, and allNames to the set of names seen from a fixed eye. The picking tests put the
 * eye along a normal from getNormal and expect that face back, so normals, vertices and names must
 * agree.
 */
#include "GlTest.h"
#include "PolyhedralCylinder.h"
#include "PolyhedralSphere.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using Veldran::Math::Vec3;

namespace {

// One selection record: zMin is the record's minimum depth, and names is the name stack at the
// time of the hit.
struct Hit {
    GLuint zMin;
    std::vector<GLuint> names;
};

// Returns the message of a std::runtime_error, or "no exception". Any other exception type
// propagates out of the test.
std::string runtimeErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Returns the vertex array pointer most recently set, as floats.
const float* currentVertexArray() {
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    return static_cast<const float*>(pointer);
}

class PolyhedralShapesTest : public dravo::test::GlTest {
protected:
    // Draws in selection mode, looking from eye at centre through an
    // orthographic view of 4 × 4 units, and returns the hit records. A pick
    // region of one pixel at the centre sees only what lies on the view
    // axis; without one the whole view counts.
    std::vector<Hit> select(const std::function<void()>& draw, const Vec3& eye, const Vec3& centre,
                            bool centrePixelOnly) {
        std::vector<GLuint> buffer(4096);
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (centrePixelOnly) {
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            // The pick matrix must go onto the projection before glOrtho so that it narrows that
            // view to the one central pixel.
            gluPickMatrix(kWidth / 2.0, kHeight / 2.0, 1, 1, viewport);
        }
        // The near and far planes at 0.5 and 20 take in the unit shapes seen from 5 units away in
        // the picking tests, and from √14 ≈ 3.74 units in allNames.
        glOrtho(-2, 2, -2, 2, 0.5, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const Vec3 view = centre - eye;
        // gluLookAt needs an up vector that is not parallel to the view. Up is y when more than 90
        // % of the view runs along z, and z otherwise. For example, an eye at (0, 0, 5) gives a
        // view of (0, 0, −5); since 5 > 4.5, up is (0, 1, 0).
        const bool alongZ = std::fabs(view[2]) > 0.9f * view.length();
        gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0, alongZ ? 1 : 0,
                  alongZ ? 0 : 1);
        draw();
        // Leaving selection mode returns the number of hit records written to the buffer.
        const GLint count = glRenderMode(GL_RENDER);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        std::vector<Hit> hits;
        EXPECT_GE(count, 0) << "selection buffer overflow";
        std::size_t at = 0;
        // Each record is laid out as the number of names, zMin, zMax and then the names, so the
        // next record starts 3 + nrNames entries further on.
        for (GLint i = 0; i < count; ++i) {
            const GLuint nrNames = buffer[at];
            Hit hit{buffer[at + 1], {}};
            hit.names.assign(buffer.begin() + at + 3, buffer.begin() + at + 3 + nrNames);
            hits.push_back(hit);
            at += 3 + nrNames;
        }
        return hits;
    }

    // The name of the nearest face on the view axis.
    GLuint pickNearest(const std::function<void()>& draw, const Vec3& eye, const Vec3& centre) {
        const std::vector<Hit> hits = select(draw, eye, centre, true);
        const Hit* nearest = nullptr;
        // Keeps the hit with the smallest zMin. On a tie, the earlier hit is kept.
        for (const Hit& hit : hits)
            if (!nearest || hit.zMin < nearest->zMin)
                nearest = &hit;
        if (!nearest || nearest->names.size() != 1) {
            ADD_FAILURE() << "no single named face under the cursor";
            // ~0u stands for "no face"; it is larger than any face index used in these tests.
            return ~0u;
        }
        return nearest->names[0];
    }

    std::set<GLuint> allNames(const std::function<void()>& draw) {
        std::set<GLuint> names;
        // Looks from (1, 2, 3) at the origin with no pick region, so the whole 4 × 4 view counts.
        // Every hit must carry exactly one name.
        for (const Hit& hit : select(draw, Vec3(1, 2, 3), Vec3(0, 0, 0), false)) {
            EXPECT_EQ(hit.names.size(), 1u);
            names.insert(hit.names.begin(), hit.names.end());
        }
        return names;
    }
};

TEST_F(PolyhedralShapesTest, CylinderFaceCountsAndCornerOrder) {
    // Two faces are rejected while three are accepted, and those three are named 0, 1 and 2.
    EXPECT_EQ(runtimeErrorOf([] { PolyhedralCylinder::render(1, 1, 2, true); }),
              "PolyhedralCylinder::render() : nr of faces below limit.");
    EXPECT_EQ(allNames([] { PolyhedralCylinder::render(1, 1, 3, true); }),
              (std::set<GLuint>{0, 1, 2}));

    PolyhedralCylinder::render(0.5f, 2, 4, false);
    const float* v = currentVertexArray();
    ASSERT_NE(v, nullptr);
    // The expected corners are at unit distance and between z = 0 and z = 1, even though the call
    // passes radius 0.5 and height 2. The bound array therefore holds a unit cylinder. Face 0
    // lists its two bottom corners and then the top corners in reverse order.
    const float faceZero[12] = {-1, 0, 0, 0, -1, 0, 0, -1, 1, -1, 0, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(v[i], faceZero[i], 1e-6f) << "float " << i;
}

TEST_F(PolyhedralShapesTest, CylinderVerticesAreBuiltOncePerFaceCount) {
    // The array is kept per face count. A different radius, height or naming flag reuses it (261),
    // while a new count replaces it, so returning to 12 faces gives a fresh array (266).
    PolyhedralCylinder::render(1, 1, 12, false);
    const float* twelve = currentVertexArray();
    PolyhedralCylinder::render(2, 3, 12, true);
    EXPECT_EQ(currentVertexArray(), twelve) << "same count, same array";
    PolyhedralCylinder::render(1, 1, 6, false);
    const float* six = currentVertexArray();
    EXPECT_NE(six, twelve);
    PolyhedralCylinder::render(1, 1, 12, false);
    EXPECT_NE(currentVertexArray(), six);
    EXPECT_EQ(allNames([] { PolyhedralCylinder::render(1, 1, 12, true); }).size(), 12u);
}

TEST(PolyhedralCylinder, NormalsOfTheFaces) {
    Vec3 normal;
    float offset = 0, factor = 0;
    // With 4 faces at radius 2, face 0's normal points to (−√½, −√½). The face plane lies at 2 ·
    // cos 45° = 2√½ from the axis, and that value is offset = radius × factor.
    PolyhedralCylinder::getNormal(2, 4, 0, normal, offset, factor);
    expectNear(normal, Vec3(-0.70710678f, -0.70710678f, 0));
    EXPECT_NEAR(factor, 0.70710678f, 1e-6f);
    EXPECT_NEAR(offset, 2 * 0.70710678f, 1e-6f);
    PolyhedralCylinder::getNormal(1, 4, 3, normal, offset, factor);
    expectNear(normal, Vec3(-0.70710678f, 0.70710678f, 0));

    struct Case { std::uint16_t nrFaces, face; const char* error; };
    // A count of 2 is reported before the face index, even when face 7 is out of range as well.
    // For the index check, face == nrFaces is already rejected.
    const Case cases[] = {
        {2, 0, "PolyhedralCylinder::getNormal() : nr of faces below limit."},
        {2, 7, "PolyhedralCylinder::getNormal() : nr of faces below limit."},
        {4, 4, "PolyhedralCylinder::getNormal() : face index out of bounds."},
        {12, 65535, "PolyhedralCylinder::getNormal() : face index out of bounds."},
    };
    for (const Case& c : cases) {
        // A sentinel value that shows getNormal writes nothing when it throws.
        normal = Vec3(9, 9, 9);
        EXPECT_EQ(runtimeErrorOf([&] { PolyhedralCylinder::getNormal(1, c.nrFaces, c.face, normal, offset, factor); }),
                  c.error);
        EXPECT_EQ(normal, Vec3(9, 9, 9)) << "nothing written on failure";
    }
}

// Looking at the cylinder against a face's normal, the face under the cursor
// is that face: names, vertices and normals agree.
TEST_F(PolyhedralShapesTest, PicksTheCylinderFaceFacingTheViewer) {
    const float height = 1.5f;
    for (std::uint16_t face : {0, 3, 7, 11}) {
        SCOPED_TRACE(face);
        Vec3 normal;
        float offset, factor;
        // Only the normal is used. The eye sits 5 units along it from the middle of the cylinder's
        // height.
        PolyhedralCylinder::getNormal(1, 12, face, normal, offset, factor);
        const Vec3 centre(0, 0, height / 2);
        EXPECT_EQ(pickNearest([&] { PolyhedralCylinder::render(1, height, 12, true); },
                              centre + normal * 5, centre),
                  face);
    }
}

TEST_F(PolyhedralShapesTest, SphereCountsAndNames) {
    struct Case { std::uint16_t slices, stacks; const char* what; };
    // Three slices or three stacks are too few. When both counts are zero, the slices are reported
    // first. Each of the three functions puts its own name in front of the shared message.
    const Case bad[] = {{3, 8, "slices"}, {16, 3, "stacks"}, {0, 0, "slices"}};
    for (const Case& c : bad) {
        const std::string suffix = std::string("() : nr of ") + c.what + " below limit.";
        EXPECT_EQ(runtimeErrorOf([&] { PolyhedralSphere::render(1, c.slices, c.stacks, true); }),
                  "PolyhedralSphere::render" + suffix);
        EXPECT_EQ(runtimeErrorOf([&] { PolyhedralSphere::getNrFaces(c.slices, c.stacks); }),
                  "PolyhedralSphere::getNrFaces" + suffix);
        Vec3 normal;
        float offset, factor;
        EXPECT_EQ(runtimeErrorOf([&] { PolyhedralSphere::getNormal(1, c.slices, c.stacks, 0, normal, offset, factor); }),
                  "PolyhedralSphere::getNormal" + suffix);
    }
    // Face counts for 16 × 8: slices × (stacks − 2) = 96 quads plus 2 × 16 = 32 cap triangles
    // gives 128.
    EXPECT_EQ(PolyhedralSphere::getNrFaces(16, 8), 128u);
    EXPECT_EQ(PolyhedralSphere::getNrQuadFaces(16, 8), 96u);
    EXPECT_EQ(PolyhedralSphere::getNrCapFaces(16), 32u);
    // 65535² = 4294836225 still fits in 32 bits unsigned.
    EXPECT_EQ(PolyhedralSphere::getNrFaces(65535, 65535), 4294836225u);

    std::set<GLuint> expected;
    for (GLuint i = 0; i < 16; ++i)
        expected.insert(i);
    EXPECT_EQ(allNames([] { PolyhedralSphere::render(1, 4, 4, true); }), expected);
}

TEST_F(PolyhedralShapesTest, SphereCapTrianglesGoAroundTheRingBackwards) {
    // Each cap triangle takes 9 floats. A ring point at polar angle φ and slice angle θ is (sin φ
    // sin θ, sin φ cos θ, cos φ). Triangle 0 is the north pole, then ring 1 at slice 0, then ring
    // 1 at slice 15.
    PolyhedralSphere::render(1, 16, 8, false);
    // The vertex pointer is left on the cap triangles; triangle 0 is face 96.
    const float* v = currentVertexArray();
    ASSERT_NE(v, nullptr);
    const float sinPhi1 = std::sin(3.1415927f / 8), cosPhi1 = std::cos(3.1415927f / 8);
    const float theta15 = 6.2831855f / 16 * 15;
    const float expected[9] = {0, 0, 1,
                               0, sinPhi1, cosPhi1,
                               sinPhi1 * std::sin(theta15), sinPhi1 * std::cos(theta15), cosPhi1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(v[i], expected[i], 1e-6f) << "float " << i;
    // The last triangle (face 127) closes the bottom cap at P(7, 15), P(7, 0).
    const float* last = v + 31 * 9;
    EXPECT_EQ(last[2], -1.0f);
    EXPECT_NEAR(last[7], sinPhi1, 1e-6f);
    EXPECT_NEAR(last[8], -cosPhi1, 1e-6f);
}

TEST_F(PolyhedralShapesTest, PicksTheSphereFaceFacingTheViewer) {
    struct Case { std::uint16_t slices, stacks; std::vector<std::uint32_t> faces; };
    const Case cases[] = {
        {16, 8, {0, 5, 17, 50, 95, 96, 100, 111, 112, 127}},
        {4, 4, {0, 7, 8, 11, 12, 15}},
    };
    for (const Case& c : cases)
        for (std::uint32_t face : c.faces) {
            SCOPED_TRACE(testing::Message() << c.slices << "x" << c.stacks << " face " << face);
            Vec3 normal;
            float offset, factor;
            // Draws without names first. getNormal must not rely on this, as the last test checks.
            PolyhedralSphere::render(1, c.slices, c.stacks, false);
            PolyhedralSphere::getNormal(1, c.slices, c.stacks, face, normal, offset, factor);
            // For these counts, factor always lies strictly between 0.5 and 1.
            EXPECT_NEAR(normal.length(), 1.0f, 1e-6f);
            EXPECT_GT(factor, 0.5f);
            EXPECT_LT(factor, 1.0f);
            EXPECT_EQ(pickNearest([&] { PolyhedralSphere::render(1, c.slices, c.stacks, true); },
                                  normal * 5, Vec3(0, 0, 0)),
                      face);
        }
}

TEST(PolyhedralSphere, NormalOfAQuadByHand) {
    // Quad 0 of the 4 × 4 sphere: P(2,0) = (0,1,0), P(1,0), P(1,1), P(2,1) = (1,0,0);
    // its vertex centroid is (a, a, b) with a = (1 + √½) / 4 and b = √½ / 2.
    const float a = (1 + 0.70710678f) / 4, b = 0.70710678f / 2;
    // c is the distance of the quad's centroid from the centre. The normal is the centroid divided
    // by c, the offset is radius × c, and factor equals the normal's x component.
    const float c = std::sqrt(2 * a * a + b * b);
    Vec3 normal;
    float offset, factor;
    PolyhedralSphere::getNormal(3, 4, 4, 0, normal, offset, factor);
    expectNear(normal, Vec3(a / c, a / c, b / c));
    EXPECT_NEAR(offset, 3 * c, 1e-5f);
    EXPECT_NEAR(factor, a / c, 1e-6f);

    // The cached result scales with the radius only.
    Vec3 again;
    float offset2, factor2;
    // Halving the radius from 3 to 1.5 halves the offset and leaves the normal and factor
    // bit-identical.
    PolyhedralSphere::getNormal(1.5f, 4, 4, 0, again, offset2, factor2);
    EXPECT_EQ(again, normal);
    EXPECT_EQ(factor2, factor);
    EXPECT_FLOAT_EQ(offset2, offset / 2);

    // 4 × 4 gives 16 faces, so index 16 is the first one out of range.
    EXPECT_EQ(runtimeErrorOf([&] { PolyhedralSphere::getNormal(1, 4, 4, 16, again, offset2, factor2); }),
              "PolyhedralSphere::getNormal() : face index out of bounds.");
}

// getNormal must describe the sphere of the counts it is given, whatever was
// drawn last; reading arrays built for other counts would give another face
// or read past their end.
TEST_F(PolyhedralShapesTest, SphereNormalsDoNotDependOnWhatWasDrawnBefore) {
    struct Key { std::uint16_t slices, stacks; std::uint32_t face; };
    // The keys include the last face of each count: 49 of 10 × 5 = 50 and 127 of 128.
    const Key keys[] = {{10, 5, 49}, {16, 8, 127}, {4, 4, 3}, {10, 5, 0}};
    std::vector<Vec3> before;
    for (const Key& k : keys) {
        // Every normal in this first pass is computed while the 4 × 4 arrays were drawn last.
        PolyhedralSphere::render(1, 4, 4, false); // smaller arrays than any key but the 4 × 4
        Vec3 normal;
        float offset, factor;
        PolyhedralSphere::getNormal(1, k.slices, k.stacks, k.face, normal, offset, factor);
        before.push_back(normal);
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const Key& k = keys[i];
        SCOPED_TRACE(i);
        PolyhedralSphere::render(1, k.slices, k.stacks, false);
        Vec3 other;
        float offset, factor;
        // The neighbouring face is computed first so that any state it leaves behind is in place
        // before the key face is read again.
        PolyhedralSphere::getNormal(1, k.slices, k.stacks, (k.face + 1) % (k.slices * k.stacks), other,
                                    offset, factor);
        Vec3 normal;
        PolyhedralSphere::getNormal(1, k.slices, k.stacks, k.face, normal, offset, factor);
        EXPECT_EQ(normal, before[i]);
        // Picking along the normal must also return the key face.
        EXPECT_EQ(pickNearest([&] { PolyhedralSphere::render(1, k.slices, k.stacks, true); },
                              normal * 5, Vec3(0, 0, 0)),
                  k.face);
    }
}

} // namespace
