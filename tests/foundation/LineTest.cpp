/*
 * Tests Line, which stores a point and a direction, and its query for the point nearest a ray. The
 * constructor normalises the direction. A direction too short to normalise is kept as given and
 * reported on stderr, so the tests capture stderr around construction.
 */
#include "Line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Veldran::Math::Line;
using Veldran::Math::Vec3;

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
}

// Written verbatim to stderr, trailing newline included.
const std::string kZeroDirectionError =
    "Veldran::Math::Line::recalc: ERROR: direction was the zero vector (not allowed)\n";

// 1e-4 is long enough to normalise to (1, 0, 0), but 1e-7 is kept and reported just like the zero
// vector. A default line runs along x through the origin and prints nothing.
TEST(Line, NormalisesItsDirectionAndReportsAZeroOne) {
    struct Case { Vec3 direction, stored; std::string error; };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 1}, ""},
        {{3, 0, -4}, {0.6f, 0, -0.8f}, ""},
        {{1e-4f, 0, 0}, {1, 0, 0}, ""},
        {{0, 0, 0}, {0, 0, 0}, kZeroDirectionError},
        {{1e-7f, 0, 0}, {1e-7f, 0, 0}, kZeroDirectionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction[0]);
        testing::internal::CaptureStderr();
        const Line line(c.direction, Vec3(1, 2, 3));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        expectVec(line.getDirection(), c.stored[0], c.stored[1], c.stored[2]);
        expectVec(line.getPoint(), 1, 2, 3);
    }
    testing::internal::CaptureStderr();
    const Line byDefault;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expectVec(byDefault.getDirection(), 1, 0, 0);
    expectVec(byDefault.getPoint(), 0, 0, 0);
}

// closestPointToLine returns true with the line point nearest the ray when that nearest approach
// lies at or ahead of the ray's start. A ray aimed away, a parallel or nearly parallel one, a zero
// line direction or a NaN returns false.
TEST(Line, ClosestPointToARay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 lineDirection, linePoint, rayPoint, rayDirection;
        bool found;
        Vec3 expected;
    };
    const Case cases[] = {
        {"ray toward the line", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {-1, 0, 0}, true, {0, 0, 5}},
        {"ray away from it", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {1, 0, 0}, false, {}},
        {"nearest at the ray's start", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {0, 1, 0}, true, {0, 0, 5}},
        {"skew, long direction", {1, 0, 0}, {0, 0, 0}, {3, 2, 1}, {0, 0, -4}, true, {3, 0, 0}},
        {"skew, behind", {1, 0, 0}, {0, 0, 0}, {3, 2, 1}, {0, 0, 4}, false, {}},
        {"off-origin line", {0, 2, 0}, {1, 1, 1}, {4, 7, 1}, {-1, 0, 0}, true, {1, 7, 1}},
        {"parallel", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {0, 0, 2}, false, {}},
        {"nearly parallel", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {1e-4f, 0, 1}, false, {}},
        {"zero line direction", {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, {-1, 0, 0}, false, {}},
        {"ray of no number", {0, 0, 1}, {0, 0, 0}, {1, 0, 5}, {nan, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const Line line(c.lineDirection, c.linePoint);
        // The constructor's stderr output is discarded here; only the query is under test.
        testing::internal::GetCapturedStderr();
        Vec3 result(-9, -9, -9);
        EXPECT_EQ(line.closestPointToLine(c.rayPoint, c.rayDirection, result), c.found);
        if (c.found)
            expectVec(result, c.expected[0], c.expected[1], c.expected[2]);
        else
            EXPECT_EQ(result, Vec3(-9, -9, -9)) << "a miss leaves the result alone";
    }
}

} // namespace
