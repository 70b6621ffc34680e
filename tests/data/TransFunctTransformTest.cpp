/*
 * Tests TransFunctTransform, a curve of knots over x from 0 to 1, evaluated either as straight
 * segments (model 0) or as a spline (model 1). Knot edits return 0 on success and a nonzero code
 * on refusal, and a refused edit leaves the curve as it was. Results are clamped to 0..1, and
 * sampling clamps its bounds to 0..1 before spacing points evenly. A cached sampled curve must
 * follow each knot change.
 */
#include "TransFunctTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Knot = TransFunctTransform::Knot;
const float nan = std::numeric_limits<float>::quiet_NaN();

// Fails the current test, without stopping it, if the knots are refused.
TransFunctTransform curve(int model, std::vector<Knot> knots)
{
    TransFunctTransform c(model);
    EXPECT_EQ(c.setKnots(knots), 0);
    return c;
}

TEST(TransFunctTransform, NewCurveIsTheIdentityInBothModels)
{
    for (int model : {0, 1}) {
        TransFunctTransform c(model);
        EXPECT_EQ(c.getKnots(), (std::vector<Knot>{{0.f, 0.f}, {1.f, 1.f}}));
        // 0.25 maps to 0.25 in both models, so the spline through two knots is a straight line.
        EXPECT_FLOAT_EQ(c.getY(0.25f), 0.25f);
    }
}

TEST(TransFunctTransform, KnotEditingResults)
{
    struct Case {
        const char* what;
        int op; // 0 insert, 1 set, 2 remove
        std::uint32_t i;
        Knot knot;
        int result;
        std::uint32_t knotsAfter;
    };
    // Each case runs on a fresh model 1 identity curve with knots (0,0) and (1,1). Insert places
    // the knot after knot i, so i = 1, the last knot, is refused. A gap of 0.001 from a neighbour
    // is allowed, while 0.0005 and 0.0009 give 2. Set with an index past the end gives 1 before
    // its values are checked, while bad values at a valid index give 2. Removing either end knot
    // gives 2.
    const Case cases[] = {
        {"insert inside", 0, 0, {0.5f, 0.8f}, 0, 3},
        {"insert too close to left", 0, 0, {0.0005f, 0.3f}, 2, 2},
        {"insert at exactly the minimum distance", 0, 0, {0.001f, 0.3f}, 0, 3},
        {"insert just under the minimum distance", 0, 0, {0.0009f, 0.3f}, 2, 2},
        {"insert y above 1", 0, 0, {0.5f, 1.2f}, 1, 2},
        {"insert NaN x", 0, 0, {nan, 0.5f}, 1, 2},
        {"insert NaN y", 0, 0, {0.5f, nan}, 1, 2},
        {"insert after the last knot", 0, 1, {0.5f, 0.5f}, 1, 2},
        {"set index past the end, out of range too", 1, 2, {2.f, 2.f}, 1, 2},
        {"set y below 0", 1, 1, {0.5f, -0.1f}, 2, 2},
        {"set NaN", 1, 1, {nan, 0.5f}, 2, 2},
        {"set inside", 1, 1, {1.f, 0.5f}, 0, 2},
        {"remove first", 2, 0, {}, 2, 2},
        {"remove last", 2, 1, {}, 2, 2},
        {"remove past the end", 2, 2, {}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransFunctTransform t(1);
        int r = -1;
        if (c.op == 0)
            r = t.insertKnot(c.i, c.knot);
        else if (c.op == 1)
            r = t.setKnot(c.i, c.knot);
        else
            r = t.removeKnot(c.i);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(t.getNrKnots(), c.knotsAfter);
        if (r != 0) {
            // A refused edit must leave the curve equal to a new one, so no partial change
            // survives.
            EXPECT_TRUE(t == TransFunctTransform(1));
        }
    }
}

TEST(TransFunctTransform, InsertedKnotLandsAfterKnotIAndRemovesAgain)
{
    TransFunctTransform t(0);
    // Each insert goes after knot i: first after (0,0) at index 1, then after that new knot at
    // index 2.
    ASSERT_EQ(t.insertKnot(0, {0.5f, 0.8f}), 0);
    ASSERT_EQ(t.insertKnot(1, {0.75f, 0.1f}), 0);
    EXPECT_EQ(t.getKnots(), (std::vector<Knot>{{0.f, 0.f}, {0.5f, 0.8f}, {0.75f, 0.1f}, {1.f, 1.f}}));
    EXPECT_EQ(t.removeKnot(1), 0);
    EXPECT_EQ(t.getKnots(), (std::vector<Knot>{{0.f, 0.f}, {0.75f, 0.1f}, {1.f, 1.f}}));
}

TEST(TransFunctTransform, CurveNeverHoldsMoreKnotsThanTheFileFormatCarries)
{
    TransFunctTransform t(1);
    // Starting from two knots, each insert puts (i + 1) / 40 after knot i, rising from 0.025 and
    // staying below 1 until maxNrKnots is reached.
    for (std::uint32_t i = 0; t.getNrKnots() < TransFunctTransform::maxNrKnots; ++i)
        ASSERT_EQ(t.insertKnot(i, {(i + 1) / 40.0f, 0.5f}), 0);
    const auto full = t.getKnots();
    // A full curve refuses an insert with code 2, the same code as a knot placed too close.
    EXPECT_EQ(t.insertKnot(30, {0.99f, 0.5f}), 2);
    EXPECT_EQ(t.getKnots(), full);

    std::vector<Knot> tooMany(33);
    for (std::size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i] = {i / 32.0f, 0.f};
    // setKnots refuses too many knots, a single knot and a NaN y, each with code 1, and keeps the
    // full set it had.
    EXPECT_EQ(t.setKnots(tooMany), 1);
    EXPECT_EQ(t.setKnots({{0.f, 0.f}}), 1);
    EXPECT_EQ(t.setKnots({{0.f, 0.f}, {1.f, nan}}), 1);
    EXPECT_EQ(t.getKnots(), full);
}

TEST(TransFunctTransform, SplineOvershootIsClampedPolylineIsExact)
{
    TransFunctTransform up = curve(1, {{0.f, 0.f}, {0.25f, 1.f}, {1.f, 1.f}});
    // The spline through (0.25,1) and (1,1) bulges above 1 between them; the result is clamped to
    // exactly 1, hence EXPECT_EQ.
    EXPECT_EQ(up.getY(0.6f), 1.0f);
    up.setModel(0);
    EXPECT_FLOAT_EQ(up.getY(0.6f), 1.0f);
    // As a polyline, 0.125 is halfway along the segment from (0,0) to (0.25,1), giving 0.5.
    EXPECT_FLOAT_EQ(up.getY(0.125f), 0.5f);

    TransFunctTransform down = curve(1, {{0.f, 1.f}, {0.25f, 0.f}, {1.f, 0.f}});
    EXPECT_EQ(down.getY(0.6f), 0.0f);
}

TEST(TransFunctTransform, NaturalSplineMatchesHandComputedValue)
{
    // Knots (0,0) (0.5,1) (1,0): d1 = 6 * (0 - 2 + 0) / 0.25 / 4 = -12, so at
    // x = 0.25, a = b = 0.5, y = 0.5 + (-0.375 * -12) * 0.25 / 6 = 0.6875.
    TransFunctTransform hat = curve(1, {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}});
    EXPECT_FLOAT_EQ(hat.getY(0.25f), 0.6875f);
    // The spline passes exactly through its knots.
    EXPECT_FLOAT_EQ(hat.getY(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(hat.getY(1.0f), 0.0f);
}

TEST(TransFunctTransform, SamplingGrid)
{
    TransFunctTransform t(0);
    std::vector<float> v(256);
    // 256 evenly spaced points from 0 to 1 on the identity: point i is at x = i / 255, and the
    // last is exactly 1.
    t.sample(256, v.data(), 0.f, 1.f);
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(v[i], i / 255.0f);
    EXPECT_EQ(v[255], 1.0f);

    std::vector<float> half(3);
    // The lower bound -0.5 is clamped to 0 before spacing, so the points are 0, 0.25 and 0.5, not
    // -0.5, 0 and 0.5.
    t.sample(3, half.data(), -0.5f, 0.5f);
    EXPECT_EQ(half, (std::vector<float>{0.f, 0.25f, 0.5f}));

    std::vector<std::uint8_t> bytes(256);
    t.sampleBytes(256, bytes.data(), 0.f, 1.f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(bytes[i], i);

    std::vector<float> weights(3, 0.5f);
    std::vector<std::uint8_t> weighted(3);
    // Each byte is curve value × weight × 255, rounded: 0, then 63.75 rounds to 64, then 127.5
    // rounds to 128.
    t.sampleWeightedBytes(3, weights.data(), weighted.data(), 0.f, 1.f);
    EXPECT_EQ(weighted, (std::vector<std::uint8_t>{0, 64, 128}));
}

TEST(TransFunctTransform, DegenerateSampleCountsAndNaNBoundsStaySafe)
{
    TransFunctTransform t(1);
    float one = -1.f;
    // A single sample is taken at the lower bound.
    t.sample(1, &one, 0.25f, 1.f);
    EXPECT_FLOAT_EQ(one, 0.25f);
    EXPECT_TRUE(t.getCurve(0, 0.f, 1.f).empty());
    // NaN bounds fall back to the full range from 0 to 1.
    const auto c = t.getCurve(3, nan, nan);
    EXPECT_EQ(c.front().first, 0.f);
    EXPECT_EQ(c.back().first, 1.f);
}

TEST(TransFunctTransform, CurveCacheFollowsChanges)
{
    TransFunctTransform t(1);
    const auto first = t.getCurve(100, 0.f, 1.f);
    EXPECT_EQ(t.getCurve(100, 0.f, 1.f), first);
    // Moving the last knot to y 0.5 must change the cached curve, even though the count and bounds
    // asked for are the same.
    ASSERT_EQ(t.setKnot(1, {1.f, 0.5f}), 0);
    const auto moved = t.getCurve(100, 0.f, 1.f);
    EXPECT_FLOAT_EQ(moved.back().second, 0.5f);
    // A different count gives a curve with that many points.
    EXPECT_EQ(t.getCurve(50, 0.f, 1.f).size(), 50u);
}

TEST(TransFunctTransform, UnsupportedModelThrowsOnEvaluation)
{
    TransFunctTransform t(1);
    // setModel accepts 2, but evaluating that model throws std::logic_error, through getY and
    // through sampleBytes alike.
    t.setModel(2);
    try {
        t.getY(0.5f);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TransFunctTransform::getY(): unsupported model.");
    }
    std::vector<std::uint8_t> b(4);
    EXPECT_THROW(t.sampleBytes(4, b.data(), 0.f, 1.f), std::logic_error);
}

TEST(TransFunctTransform, EqualityIgnoresCachesAndComparesModel)
{
    TransFunctTransform a(1), b(1);
    // Building a's cached curve does not make it unequal to b.
    a.getCurve(10, 0.f, 1.f);
    EXPECT_TRUE(a == b);
    b.setModel(0);
    EXPECT_FALSE(a == b);
    TransFunctTransform copy = a;
    EXPECT_TRUE(copy == a);
}

} // namespace
