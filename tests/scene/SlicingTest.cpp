#include "GlVolume.h"
#include "MatrixOps.h"

#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace {

CglXYZ<float> normalised(float x, float y, float z)
{
    const float len = std::sqrt(x * x + y * y + z * z);
    return {x / len, y / len, z / len};
}

int distinctVertices(const SlicePolygon& polygon)
{
    std::set<std::tuple<float, float, float>> distinct;
    for (const CglXYZ<float>& v : polygon.vertices)
        distinct.emplace(v.x, v.y, v.z);
    return static_cast<int>(distinct.size());
}

class SlicingTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A box of (2, 1, 1.5) in object units.
        dravo::test::SetSpec spec{1, {0}};
        VolChannelMngr mngr = dravo::test::makeChannels({spec});
        VolumeGeometryInfo& info = mngr.getSet(0).getVolumeGeometryInfo();
        info.dims = CglXYZ<std::int32_t>(41, 31, 21);
        GlVolumeData::updateGeometry(mngr);
    }
    void TearDown() override
    {
        GlVolumeData::updateGeometry(VolChannelMngr());
        GlVolumeData::releaseGlResources();
    }
    dravo::test::FakeAppServices app;
};

// Every polygon lies in its plane and inside the box; the planes run from
// the smallest projection to the largest, never further apart than asked.
TEST_F(SlicingTest, CutsTheBoxIntoPlanarPolygonsForATableOfDirections)
{
    const CglCube<float> box = GlVolumeData::getBbox();
    ASSERT_FLOAT_EQ(box.rtb.x, 1.0f);
    ASSERT_FLOAT_EQ(box.rtb.y, 0.5f);
    ASSERT_FLOAT_EQ(box.rtb.z, 0.75f);

    struct Case {
        CglXYZ<float> d;
        float spacing;
        int minDistinct;
        int maxDistinct;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.1f, 4, 4},          {{0, 0, -1}, 0.05f, 4, 4},
        {{1, 0, 0}, 0.3f, 4, 4},          {normalised(1, 1, 0), 0.1f, 3, 4},
        {normalised(1, 2, 3), 0.07f, 3, 6}, {normalised(-0.3f, 0.8f, -0.5f), 0.02f, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y << "," << c.d.z << " @ " << c.spacing);
        std::vector<SlicePolygon> slices;
        GlVolumeData::computeSlices(c.d, c.spacing, slices);
        float lo = std::numeric_limits<float>::max();
        float hi = -lo;
        for (const CglXYZ<float>& corner : GlVolumeData::getBboxCorners(box)) {
            lo = std::min(lo, dot(corner, c.d));
            hi = std::max(hi, dot(corner, c.d));
        }
        const int expectedPlanes = static_cast<int>(std::ceil((hi - lo - 0.002f) / c.spacing)) + 1;
        ASSERT_EQ(static_cast<int>(slices.size()), expectedPlanes);
        for (std::size_t k = 0; k < slices.size(); ++k) {
            const SlicePolygon& polygon = slices[k];
            const float plane = dot(polygon.vertices[0], c.d);
            if (k > 0) {
                const float gap = plane - dot(slices[k - 1].vertices[0], c.d);
                EXPECT_GT(gap, 0.0f);
                EXPECT_LE(gap, c.spacing + 1e-5f);
            }
            for (const CglXYZ<float>& v : polygon.vertices) {
                EXPECT_NEAR(dot(v, c.d), plane, 1e-5f);
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GE(v[a], box.lbf[a] - 1e-5f);
                    EXPECT_LE(v[a], box.rtb[a] + 1e-5f);
                }
            }
            const int distinct = distinctVertices(polygon);
            EXPECT_GE(distinct, c.minDistinct);
            EXPECT_LE(distinct, c.maxDistinct);
        }
        EXPECT_NEAR(dot(slices.front().vertices[0], c.d), lo + 0.001f, 1e-5f);
        EXPECT_NEAR(dot(slices.back().vertices[0], c.d), hi - 0.001f, 1e-5f);
    }
}

// With no box edge perpendicular to d, the cut begins and ends at a
// corner: the first and last polygons are triangles. Along this diagonal
// the middle cuts of the (2, 1, 1.5) box are hexagons.
TEST_F(SlicingTest, AGeneralDirectionStartsAndEndsWithTriangles)
{
    std::vector<SlicePolygon> slices;
    GlVolumeData::computeSlices(normalised(1, 1, 1), 0.05f, slices);
    ASSERT_GT(slices.size(), 2u);
    EXPECT_EQ(distinctVertices(slices.front()), 3);
    EXPECT_EQ(distinctVertices(slices.back()), 3);
    int hexagons = 0;
    for (const SlicePolygon& p : slices)
        hexagons += distinctVertices(p) == 6;
    EXPECT_GT(hexagons, 0);
}

TEST_F(SlicingTest, SpacingDecidesThePlaneCount)
{
    const CglXYZ<float> d(0, 0, 1);
    std::vector<SlicePolygon> slices;
    // Wider than the box: only the first and last plane.
    GlVolumeData::computeSlices(d, 10.0f, slices);
    EXPECT_EQ(slices.size(), 2u);
    GlVolumeData::computeSlices(d, 0.1f, slices);
    const std::size_t coarse = slices.size();
    GlVolumeData::computeSlices(d, 0.05f, slices);
    EXPECT_NEAR(static_cast<double>(slices.size()), 2.0 * static_cast<double>(coarse), 2.0);

    // No slices for a spacing that is not positive, nor for absurdly many.
    for (float bad : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 1e-9f}) {
        slices.assign(3, SlicePolygon{});
        GlVolumeData::computeSlices(d, bad, slices);
        EXPECT_TRUE(slices.empty()) << bad;
    }
    // Nor for a direction along which the box is flat.
    GlVolumeData::computeSlices(CglXYZ<float>(0, 0, 0), 0.1f, slices);
    EXPECT_TRUE(slices.empty());
}

// Looking along +z the front corner is 4 and the cut edges are the four
// edges along z: every polygon is the box's x-y rectangle.
TEST_F(SlicingTest, AlongZEveryPolygonIsTheFaceRectangle)
{
    std::vector<SlicePolygon> slices;
    GlVolumeData::computeSlices(CglXYZ<float>(0, 0, 1), 0.5f, slices);
    ASSERT_FALSE(slices.empty());
    for (const SlicePolygon& p : slices) {
        std::set<std::pair<float, float>> xy;
        for (const CglXYZ<float>& v : p.vertices)
            xy.emplace(v.x, v.y);
        EXPECT_EQ(xy, (std::set<std::pair<float, float>>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}));
    }
}

TEST_F(SlicingTest, TheCacheRebuildsOnlyOnAChange)
{
    SliceCache& cache = GlVolumeData::getViewSlices();
    const CglXYZ<float> d = normalised(1, 1, 1);
    EXPECT_TRUE(GlVolumeData::updateSliceCache(cache, d, 0.1f, true));
    const GLuint list = cache.list;
    EXPECT_TRUE(glIsList(list));
    EXPECT_FALSE(GlVolumeData::updateSliceCache(cache, d, 0.1f, true));
    EXPECT_TRUE(GlVolumeData::updateSliceCache(cache, d, 0.2f, true));
    EXPECT_TRUE(GlVolumeData::updateSliceCache(cache, normalised(1, 1, 1.01f), 0.2f, true));
    EXPECT_TRUE(glIsList(cache.list));

    // A new geometry empties the cache, so the next draw rebuilds it.
    GlVolumeData::updateGeometry(VolChannelMngr());
    EXPECT_TRUE(cache.slices.empty());
    EXPECT_EQ(cache.list, 0u);
    EXPECT_TRUE(GlVolumeData::updateSliceCache(cache, normalised(1, 1, 1.01f), 0.2f, false));
    EXPECT_EQ(cache.list, 0u);
}

// The view direction in the volume's frame: the camera looks down -z, and
// the volume's own rotation turns that the other way.
TEST_F(SlicingTest, ViewDirectionIsTakenIntoTheVolumesFrame)
{
    GlVolume& volume = app.getScene().getVolume();
    volume.getBallController().resetRotation();
    CglXYZ<float> d = volume.getViewDir();
    EXPECT_NEAR(d.x, 0, 1e-6f);
    EXPECT_NEAR(d.y, 0, 1e-6f);
    EXPECT_NEAR(d.z, -1, 1e-6f);

    // Tilted 20 degrees about x: the direction leaves the z axis by that
    // angle, and the volume's rotation carries it back onto the camera's.
    volume.reset();
    d = volume.getViewDir();
    EXPECT_NEAR(d.x, 0, 1e-6f);
    EXPECT_NEAR(std::fabs(d.y), std::sin(20.0f * 0.017453292f), 1e-5f);
    const CglXYZ<float> world = transformPoint(volume.getBallController().getRotationMatrix(), d);
    EXPECT_NEAR(world.x, 0, 1e-5f);
    EXPECT_NEAR(world.y, 0, 1e-5f);
    EXPECT_NEAR(world.z, -1, 1e-5f);
    EXPECT_NEAR(GlVolumeData::getBaseSliceSpacing(), 2.0f / 40.0f, 1e-6f);
}

} // namespace

namespace {

// Seen along the slicing axis, the compiled list covers exactly the box's
// cross-section: inside pixels are drawn, outside ones are not.
TEST_F(SlicingTest, TheDisplayListFillsTheCrossSection)
{
    SliceCache& cache = GlVolumeData::getViewSlices();
    GlVolumeData::updateSliceCache(cache, CglXYZ<float>(0, 0, 1), 0.25f, true);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glCallList(cache.list);
    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The box spans x in [-1, 1] and y in [-0.5, 0.5]: pixels 16..47 by 24..39.
    auto lit = [&](int x, int y) { return pixels[static_cast<std::size_t>((y * kWidth + x) * 4)] > 0; };
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const bool inside = x >= 17 && x <= 46 && y >= 25 && y <= 38;
            const bool outside = x < 15 || x > 48 || y < 23 || y > 40;
            if (inside) {
                EXPECT_TRUE(lit(x, y)) << x << "," << y;
            } else if (outside) {
                EXPECT_FALSE(lit(x, y)) << x << "," << y;
            }
        }
}

} // namespace
