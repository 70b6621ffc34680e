#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingShape.h"
#include "GlCuttingWedge.h"
#include "GlFloatRenderTarget.h"
#include "GlScene.h"
#include "GlTest.h"
#include "GlVolume.h"
#include "IPlgProgress.h"
#include "UnitQuaternion.h"
#include "MatrixOps.h"
#include "RenderContext.h"
#include "ShaderSetup.h"
#include "Vec3.h"
#include "VolumeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using dravo::test::channelStore;
using dravo::test::volumeInfo;

namespace {

constexpr int kDim = 32;

// Voxel value of a sphere of radius 0.6 (in units of the half-extent)
// around the centre: inside, 0 outside.
std::vector<std::uint8_t> sphereBytes(std::uint8_t inside)
{
    std::vector<std::uint8_t> bytes(kDim * kDim * kDim, 0);
    for (int z = 0; z < kDim; ++z)
        for (int y = 0; y < kDim; ++y)
            for (int x = 0; x < kDim; ++x) {
                auto c = [](int i) { return (i + 0.5f) / kDim * 2.0f - 1.0f; };
                const float r2 = c(x) * c(x) + c(y) * c(y) + c(z) * c(z);
                if (r2 < 0.36f)
                    bytes[(static_cast<std::size_t>(z) * kDim + y) * kDim + x] = inside;
            }
    return bytes;
}

// A transfer function that maps every value v to grey (g, g, g) with
// opacity a(v).
std::vector<std::uint8_t> table(std::function<std::array<std::uint8_t, 4>(int)> entry)
{
    std::vector<std::uint8_t> t(256 * 4);
    for (int i = 0; i < 256; ++i) {
        const auto e = entry(i);
        std::memcpy(&t[static_cast<std::size_t>(i) * 4], e.data(), 4);
    }
    return t;
}

class CountingProgress final : public IPlgProgress {
public:
    int SetStep(int) override { return 0; }
    int StepIt() override { return ++steps; }
    int SetPos(int) override { return 0; }
    void SetRange(int, int) override {}
    void SetText(const wchar_t*) override {}
    int IsCancelled() override { return asked++ >= cancelAfter ? 1 : 0; }
    int steps = 0;
    int asked = 0;
    int cancelAfter = 1 << 30;
};

class VolumeDrawingTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        rc = RenderContext::getInstance();
        rc->updateViewport();
        app = std::make_unique<dravo::test::FakeAppServices>();
        app->background.setBckgrndType(0);
        app->background.setBckgrndColor(0);
        app->scene.resize(kWidth, kHeight);
        ASSERT_TRUE(GlVolumeData::initTransFunctTextures());
    }
    void TearDown() override
    {
        stores.clear();
        GlVolumeData::dropAllSets();
        GlVolumeData::releaseGlResources();
        app.reset();
        RenderContext::destroyInstance();
    }

    // One set of one channel per entry of bytes, all of kDim³ voxels.
    void load(const std::vector<std::vector<std::uint8_t>>& channels, int bytesPerVoxel = 1)
    {
        std::vector<MemMngr*> raw;
        for (const auto& bytes : channels) {
            stores.push_back(channelStore(bytes));
            raw.push_back(stores.back().get());
        }
        const VolumeGeometryInfo info = volumeInfo(kDim, kDim, kDim, bytesPerVoxel);
        ASSERT_EQ(GlVolumeData::appendSet(info, raw), 0);
        std::vector<std::int32_t> modes(channels.size(), 0);
        VolChannelMngr mngr = dravo::test::makeChannels({{bytesPerVoxel, modes}});
        mngr.getSet(0).getVolumeGeometryInfo() = info;
        app->mngr = mngr;
        GlVolumeData::updateGeometry(app->mngr);
    }

    void setTable(int channel, const std::vector<std::uint8_t>& t)
    {
        GlVolumeData::updateTransFunctTex(app->mngr, channel, t.data());
    }

    void draw(std::int32_t blendMode, IllumMode illum = IllumMode())
    {
        GlVolume& volume = app->scene.getVolume();
        volume.setBlendMode(blendMode);
        volume.setIllumMode(illum);
        ShaderOptions options;
        options.illumMode = illum;
        rc->getShaderSetup().updatePrograms(app->mngr, GlVolumeData::getVolTexs(), options);
        app->scene.render();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    std::array<int, 4> pixel(int x, int y)
    {
        GLubyte p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    // Turns the scene's directional light so that it lies towards
    // towardsLight (world coordinates).
    void pointLight(const Vector& towardsLight)
    {
        GlLightSource& light = app->scene.getLightSource();
        light.setSpotLight(false);
        light.getBallController().resetRotation();
        const Vector initial = light.getDirection();
        light.getBallController().setQuaternion(UnitQuaternion(towardsLight, initial));
        const Vector d = light.getDirection();
        ASSERT_NEAR(d.getX() * towardsLight.getX() + d.getY() * towardsLight.getY() + d.getZ() * towardsLight.getZ(),
                    1.0f, 1e-4f);
    }

    LightingSettings& lighting() { return app->scene.getLightingSettings(); }

    std::vector<GLubyte> image()
    {
        std::vector<GLubyte> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    RenderContext* rc = nullptr;
    std::unique_ptr<dravo::test::FakeAppServices> app;
    std::vector<std::unique_ptr<MemMngr>> stores;
};

TEST_F(VolumeDrawingTest, MaximumIntensityProjectionOfASphereShowsItsValueInsideAndNothingOutside)
{
    load({sphereBytes(200)});
    // Opacity equals the value; the projection shows the largest opacity.
    setTable(0, table([](int v) { return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v)}; }));
    draw(blendMaxIntensity);
    EXPECT_NEAR(pixel(kWidth / 2, kHeight / 2)[0], 200, 4);
    EXPECT_EQ(pixel(1, 1)[0], 0);
    // The sphere covers a disc: a pixel a little off the centre is still
    // inside, one near the rim of the image is not.
    EXPECT_NEAR(pixel(kWidth / 2 + 3, kHeight / 2)[0], 200, 4);
    EXPECT_EQ(pixel(kWidth / 2 + 28, kHeight / 2)[0], 0);

    // The minimum over a white background shows the lowest opacity along
    // the ray: 0 outside the sphere is met by every ray.
    app->background.setBckgrndColor(0xffffff);
    draw(blendMinIntensity);
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2)[0], 0);
}

// The same sphere as 8- or 16-bit data in one to four channels with equal
// weights: each channel's opacity counts with its share 1 / n, and the
// shares combine as 1 - (1 - a / n)^n.
TEST_F(VolumeDrawingTest, MaximumIntensityProjectionCombinesChannelsOfEitherDepth)
{
    const struct {
        int channels;
        int bytesPerVoxel;
    } cases[] = {{1, 1}, {2, 1}, {4, 1}, {1, 2}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels of " << c.bytesPerVoxel << " bytes");
        std::vector<std::uint8_t> sphere = sphereBytes(200);
        if (c.bytesPerVoxel == 2) {
            // 200 * 257: the same share of the word range as 200 of a byte.
            std::vector<std::uint8_t> words(sphere.size() * 2);
            for (std::size_t i = 0; i < sphere.size(); ++i)
                words[2 * i] = words[2 * i + 1] = sphere[i];
            sphere = std::move(words);
        }
        load(std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(c.channels), sphere), c.bytesPerVoxel);
        const int len = VolChannelSet::getSizeTransFunctMap(c.bytesPerVoxel);
        std::vector<std::uint8_t> t(static_cast<std::size_t>(len) * 4, 255);
        for (int i = 0; i < len; ++i)
            t[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(std::lround(255.0 * i / (len - 1)));
        for (int j = 0; j < c.channels; ++j)
            setTable(j, t);
        draw(blendMaxIntensity);
        const double a = 200.0 / 255.0 / c.channels;
        const double expected = 255.0 * (1.0 - std::pow(1.0 - a, c.channels));
        EXPECT_NEAR(pixel(kWidth / 2, kHeight / 2)[0], expected, 5.0);
        EXPECT_EQ(pixel(kWidth / 2 + 28, kHeight / 2)[0], 0);
        stores.clear();
        GlVolumeData::dropAllSets();
    }
}

TEST_F(VolumeDrawingTest, AttenuationOfASlabSumsToFiveTimesItsOpacityAlongTheChord)
{
    // A slab of the middle half of x; the view turns only about x, so the
    // central ray runs through the slab along the whole chord. Drawn into a
    // float target: an 8-bit buffer would round every slice's share.
    std::vector<std::uint8_t> slab(kDim * kDim * kDim, 0);
    for (std::size_t i = 0; i < slab.size(); ++i) {
        const std::size_t x = i % kDim;
        if (x >= kDim / 4 && x < 3 * kDim / 4)
            slab[i] = 100;
    }
    load({slab});
    GlFloatRenderTarget target;
    ASSERT_TRUE(target.create(kWidth, kHeight));
    for (const int opacity : {10, 40}) {
        SCOPED_TRACE(opacity);
        setTable(0, table([opacity](int v) {
            // Flat around the value: the table is sampled between entries.
            return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v > 90 && v < 110 ? opacity : 0)};
        }));
        target.begin();
        draw(blendAttenuation);
        float centre[4] = {};
        float side[4] = {};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_FLOAT, centre);
        glReadPixels(1, kHeight / 2, 1, 1, GL_RGBA, GL_FLOAT, side);
        target.end();
        // 5 * opacity along the whole chord, whatever the slice count.
        EXPECT_NEAR(centre[0], 5.0f * opacity / 255.0f, 0.04f * 5.0f * opacity / 255.0f);
        EXPECT_EQ(side[0], 0.0f) << "beside the slab nothing is added";
    }
}

TEST_F(VolumeDrawingTest, EmissionAbsorptionDarkensAWhiteBackgroundMoreWithMoreOpacity)
{
    app->background.setBckgrndColor(0xffffff);
    load({sphereBytes(200)});
    int previous = 256;
    for (const int opacity : {0, 4, 16, 64}) {
        SCOPED_TRACE(opacity);
        setTable(0, table([opacity](int v) {
            return std::array<std::uint8_t, 4>{0, 0, 0, std::uint8_t(v > 190 && v < 210 ? opacity : 0)};
        }));
        draw(blendEmAbs);
        const int centre = pixel(kWidth / 2, kHeight / 2)[0];
        EXPECT_LT(centre, previous);
        previous = centre;
        EXPECT_EQ(pixel(1, 1)[0], 255) << "outside the sphere the background stays";
    }
    EXPECT_LT(previous, 40) << "a nearly opaque sphere hides the background";
}

TEST_F(VolumeDrawingTest, NothingIsDrawnWithoutAnActiveChannel)
{
    load({sphereBytes(200)});
    setTable(0, table([](int v) { return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v)}; }));
    app->mngr.setAllActive(false);
    draw(blendMaxIntensity);
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2)[0], 0);
}

TEST_F(VolumeDrawingTest, ChannelsWithoutContributionAndFlatNeighbourhoodsGiveNoNaN)
{
    // Rendered into a float target, where a NaN would survive the blending.
    GlFloatRenderTarget target;
    ASSERT_TRUE(target.create(kWidth, kHeight));
    load({std::vector<std::uint8_t>(kDim * kDim * kDim, 100), std::vector<std::uint8_t>(kDim * kDim * kDim, 100)});
    const auto transparent = table([](int) { return std::array<std::uint8_t, 4>{255, 255, 255, 0}; });
    setTable(0, transparent);
    setTable(1, transparent);
    lighting().getMaterialProperties().setKAmbient(0.3f);
    lighting().getMaterialProperties().setKDiffuse(0.7f);

    struct Case {
        const char* name;
        bool secondActive;
        IllumMode illum;
        std::vector<std::uint8_t> firstTable;
    };
    const auto opaqueGrey = table([](int) { return std::array<std::uint8_t, 4>{128, 128, 128, 128}; });
    const Case cases[] = {
        {"two channels, neither contributes", true, IllumMode(), transparent},
        {"surface lighting of a uniform block", false, IllumMode(1u << illumSurface), opaqueGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->mngr.getVolChannel(1).setActive(c.secondActive);
        setTable(0, c.firstTable);
        target.begin();
        draw(blendEmAbs, c.illum);
        std::vector<float> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, pixels.data());
        target.end();
        int nans = 0;
        for (float v : pixels)
            nans += std::isnan(v) ? 1 : 0;
        EXPECT_EQ(nans, 0);
        EXPECT_GE(pixels[(kHeight / 2 * kWidth + kWidth / 2) * 4 + 3], 0.0f);
    }
}

TEST_F(VolumeDrawingTest, SurfaceLightingAndShadowsChangeTheSphereButNotTheBackground)
{
    load({sphereBytes(200)});
    setTable(0, table([](int v) {
        return std::array<std::uint8_t, 4>{200, 200, 200, std::uint8_t(v > 190 && v < 210 ? 60 : 0)};
    }));
    lighting().getMaterialProperties().setKAmbient(0.2f);
    lighting().getMaterialProperties().setKDiffuse(0.8f);
    lighting().setLightColor(CglRGB<float>(1.0f, 1.0f, 1.0f));
    pointLight(Vector(1.0f, 0.0f, 0.0f));
    draw(blendEmAbs);
    const std::vector<GLubyte> plain = image();

    struct Case {
        const char* name;
        IllumMode illum;
    };
    for (const Case& c : {Case{"surface", IllumMode(1u << illumSurface)},
                          Case{"shadows", IllumMode(1u << illumShadows)},
                          Case{"both", IllumMode((1u << illumSurface) | (1u << illumShadows))}}) {
        SCOPED_TRACE(c.name);
        draw(blendEmAbs, c.illum);
        const std::vector<GLubyte> lit = image();
        int changedInside = 0;
        int changedOutside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                const bool differs = std::abs(int(lit[i]) - int(plain[i])) > 2;
                // Half-angle slices sample the rim at other places, so
                // the sphere's footprint is taken with a margin.
                bool nearSphere = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = std::clamp(x + dx, 0, kWidth - 1);
                        const int ny = std::clamp(y + dy, 0, kHeight - 1);
                        nearSphere = nearSphere || plain[(static_cast<std::size_t>(ny) * kWidth + nx) * 4 + 3] > 0;
                    }
                (nearSphere ? changedInside : changedOutside) += differs ? 1 : 0;
            }
        EXPECT_GT(changedInside, 20);
        EXPECT_EQ(changedOutside, 0);
    }

}

// Only the sphere's rim, where the values fall from 200 to 0, is opaque:
// every sample seen has a gradient, and the diffuse term makes the half
// facing the light brighter than the other.
TEST_F(VolumeDrawingTest, SurfaceLightingBrightensTheSideFacingTheLight)
{
    load({sphereBytes(200)});
    setTable(0, table([](int v) {
        return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v >= 20 && v <= 180 ? 255 : 0)};
    }));
    // No emission and no highlight: the image is ambient plus diffuse.
    LightingMaterialProperties& material = lighting().getMaterialProperties();
    material.setKEmission(0.0f);
    material.setKSpecular(0.0f);
    material.setKAmbient(0.1f);
    material.setKDiffuse(0.9f);
    lighting().setLightColor(CglRGB<float>(1.0f, 1.0f, 1.0f));
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "light on the right" : "light on the left");
        pointLight(Vector(side, 0.0f, 0.0f));
        draw(blendEmAbs, IllumMode(1u << illumSurface));
        const std::vector<GLubyte> shaded = image();
        long right = 0, left = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int dx = 1; dx < kWidth / 2; ++dx) {
                right += shaded[(static_cast<std::size_t>(y) * kWidth + kWidth / 2 + dx) * 4];
                left += shaded[(static_cast<std::size_t>(y) * kWidth + kWidth / 2 - dx) * 4];
            }
        const long lit = side > 0 ? right : left, far = side > 0 ? left : right;
        EXPECT_GT(2 * lit, 3 * far) << "lit side " << lit << ", far side " << far;
    }
}

TEST_F(VolumeDrawingTest, ShadowsDarkenTheSideAwayFromTheLight)
{
    load({sphereBytes(200)});
    setTable(0, table([](int v) {
        return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v > 190 && v < 210 ? 40 : 0)};
    }));
    lighting().setShadowIntensity(1.0f);
    lighting().setLightColor(CglRGB<float>(1.0f, 1.0f, 1.0f));
    // The volume is tilted only about x: a light along the world x axis
    // shines from the right side of the image towards the left.
    pointLight(Vector(1.0f, 0.0f, 0.0f));
    draw(blendEmAbs, IllumMode(1u << illumShadows));
    const int lit = pixel(kWidth / 2 + 6, kHeight / 2)[0];
    const int shaded = pixel(kWidth / 2 - 6, kHeight / 2)[0];
    EXPECT_GT(lit, shaded + 10);
}

TEST_F(VolumeDrawingTest, HalfAngleAndThicknessFollowTheViewAndTheLight)
{
    load({sphereBytes(200)});
    GlVolume& volume = app->scene.getVolume();
    volume.getBallController().resetRotation();
    const CglXYZ<float> v = volume.getViewDir();
    struct Case {
        const char* name;
        Vector towardsLight; // world
        float halfAngleDegrees;
        bool flipped;
    };
    // The camera looks along -z: a light towards +z shines along the view.
    for (const Case& c : {Case{"along the view", {0, 0, 1}, 0.0f, false},
                          Case{"towards the viewer", {0, 0, -1}, 0.0f, true},
                          Case{"perpendicular", {1, 0, 0}, 45.0f, false}}) {
        SCOPED_TRACE(c.name);
        pointLight(c.towardsLight);
        CglXYZ<float> h;
        float halfAngle = -1.0f;
        bool flipped = !c.flipped;
        volume.getHalfAngleDir(h, halfAngle, flipped);
        EXPECT_NEAR(halfAngle * 180.0f / 3.14159265f, c.halfAngleDegrees, 0.05f);
        EXPECT_EQ(flipped, c.flipped);
        EXPECT_NEAR(std::sqrt(dot(h, h)), 1.0f, 1e-5f);
        if (c.halfAngleDegrees == 0.0f) {
            EXPECT_NEAR(dot(h, v) * (c.flipped ? -1.0f : 1.0f), 1.0f, 1e-5f);
        }
    }

    // The volume box of a cube reaches from -1 to 1; along x the chord is 2,
    // and a clipping box that keeps the half x > 0.5 leaves 0.5.
    const CglCube<float> box = GlVolumeData::getBbox();
    EXPECT_NEAR(GlVolumeData::getThickness(box, CglXYZ<float>(1, 0, 0)), 2.0f, 1e-5f);
    EXPECT_NEAR(GlVolumeData::getThickness(box, CglXYZ<float>(1, 1, 0)), 2.0f * std::sqrt(2.0f), 1e-4f);
    const CglCube<float> half(CglXYZ<float>(0.5f, -1, -1), CglXYZ<float>(1, 1, 1));
    EXPECT_NEAR(GlVolumeData::getThickness(half, CglXYZ<float>(-1, 0, 0)), 0.5f, 1e-5f);
    const CglCube<float> beside(CglXYZ<float>(3, 3, 3), CglXYZ<float>(4, 4, 4));
    EXPECT_EQ(GlVolumeData::getThickness(beside, CglXYZ<float>(1, 0, 0)), 0.0f);
}

TEST_F(VolumeDrawingTest, ADirectionalLightStraightDownTheYAxisLooksWithTheXAxisUp)
{
    load({sphereBytes(200)});
    GlVolume& volume = app->scene.getVolume();
    volume.getBallController().resetRotation();
    pointLight(Vector(0, 1, 0));
    const CglXYZ<float> l = volume.getLightDir();
    EXPECT_NEAR(l.y, -1.0f, 1e-6f);
    float p[16];
    float m[16];
    volume.getLightMatrices(p, m, nullptr);
    // Object point (1, 0, 0) is "up" in the light's view: positive eye y.
    const CglXYZ<float> up = transformPoint(m, CglXYZ<float>(1, 0, 0));
    EXPECT_GT(up.y, 0.5f);
    for (float x : m)
        EXPECT_TRUE(std::isfinite(x));
    // A spot light shines from its position towards the volume's centre.
    app->scene.getLightSource().setSpotLight(true);
    const CglXYZ<float> pos = volume.getLightPos();
    const CglXYZ<float> dir = volume.getLightDir();
    EXPECT_NEAR(dot(pos, dir), -std::sqrt(dot(pos, pos)), 1e-4f);
    volume.getLightMatrices(p, m, nullptr);
    for (float x : p)
        EXPECT_TRUE(std::isfinite(x));
}

// Export: three channels of a 4 × 4 × 4 ramp pattern, averaged over 2 × 2 × 2
// blocks from an offset.
TEST_F(VolumeDrawingTest, ExportResamplingReturnsExactBoxAveragesAndHonoursCancel)
{
    auto value = [](int channel, int x, int y, int z) { return (x * 7 + y * 13 + z * 29 + channel * 40) % 256; };
    std::vector<std::vector<std::uint8_t>> channels(3, std::vector<std::uint8_t>(kDim * kDim * kDim));
    for (int c = 0; c < 3; ++c)
        for (int z = 0; z < kDim; ++z)
            for (int y = 0; y < kDim; ++y)
                for (int x = 0; x < kDim; ++x)
                    channels[c][(static_cast<std::size_t>(z) * kDim + y) * kDim + x] =
                        static_cast<std::uint8_t>(value(c, x, y, z));
    load(channels);
    constexpr int w = 8, h = 6, d = 5;
    const int offset[3] = {2, 4, 6};
    GlFloatRenderTarget target;
    ASSERT_TRUE(target.create(w, h));
    const std::vector<std::pair<std::int32_t, std::int32_t>> pairs{{0, 2}, {0, 0}, {0, 1}};
    std::vector<float> out(static_cast<std::size_t>(w) * h * d * 3, -1.0f);
    CountingProgress progress;
    EXPECT_EQ(GlVolumeData::resampleVolDataForExport(out.data(), target, pairs, w, h, d, offset[0], offset[1],
                                                 offset[2], 2, 2, 2, progress),
              0);
    EXPECT_EQ(progress.steps, d);
    for (int slice = 0; slice < d; ++slice) {
        const int z = d - 1 - slice; // the first slice read is the last one
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    double sum = 0;
                    for (int dz = 0; dz < 2; ++dz)
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx)
                                sum += value(pairs[k].second, offset[0] + 2 * x + dx, offset[1] + 2 * y + dy,
                                             offset[2] + 2 * z + dz);
                    const float got = out[((static_cast<std::size_t>(slice) * h + y) * w + x) * 3 + k];
                    ASSERT_NEAR(got, sum / 8.0 / 255.0, 1e-5) << x << ',' << y << ',' << z << ':' << k;
                }
    }

    // Cancelled after two slices: those stay, nothing after them is written.
    std::fill(out.begin(), out.end(), -1.0f);
    CountingProgress cancelling;
    cancelling.cancelAfter = 2;
    EXPECT_EQ(GlVolumeData::resampleVolDataForExport(out.data(), target, pairs, w, h, d, 0, 0, 0, 1, 1, 1, cancelling),
              1);
    EXPECT_EQ(cancelling.steps, 2);
    EXPECT_NE(out[0], -1.0f);
    EXPECT_EQ(out[static_cast<std::size_t>(2) * w * h * 3], -1.0f);
    cancelling = CountingProgress();
    cancelling.cancelAfter = 0;
    std::fill(out.begin(), out.end(), -1.0f);
    EXPECT_EQ(GlVolumeData::resampleVolDataForExport(out.data(), target, pairs, w, h, d, 0, 0, 0, 1, 1, 1, cancelling),
              1);
    EXPECT_EQ(out[0], -1.0f);

    const std::vector<std::pair<std::int32_t, std::int32_t>> none;
    EXPECT_THROW(GlVolumeData::resampleVolDataForExport(out.data(), target, none, w, h, d, 0, 0, 0, 1, 1, 1, progress),
                 std::logic_error);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VolumeDrawingTest, ExportOfSixteenBitDataAveragesTheNormalisedWords)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kDim) * kDim * kDim * 2);
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        const std::uint16_t v = static_cast<std::uint16_t>(i * 37 % 65536);
        std::memcpy(&bytes[i * 2], &v, 2);
    }
    load({bytes}, 2);
    GlFloatRenderTarget target;
    ASSERT_TRUE(target.create(4, 4));
    std::vector<float> out(4 * 4 * 2);
    CountingProgress progress;
    ASSERT_EQ(GlVolumeData::resampleVolDataForExport(out.data(), target, {{0, 0}}, 4, 4, 2, 0, 0, 0, 1, 2, 1, progress),
              0);
    // Slice z = 1 comes first; each output averages rows 2y and 2y + 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto word = [](int vx, int vy, int vz) {
                return static_cast<double>(static_cast<std::uint16_t>(
                    (static_cast<std::size_t>(vz) * kDim * kDim + static_cast<std::size_t>(vy) * kDim + vx) * 37 %
                    65536));
            };
            const double expected = (word(x, 2 * y, 1) + word(x, 2 * y + 1, 1)) / 2.0 / 65535.0;
            EXPECT_NEAR(out[static_cast<std::size_t>(y) * 4 + x], expected, 2e-5) << x << ',' << y;
        }
}

} // namespace

namespace {

// Attenuation of a uniform block, read from a float target: the sum along a
// ray is proportional to the length of the ray that survives clipping and
// cutting.
class VolumeCuttingTest : public VolumeDrawingTest {
protected:
    void SetUp() override
    {
        VolumeDrawingTest::SetUp();
        load({std::vector<std::uint8_t>(kDim * kDim * kDim, 100)});
        setTable(0, table([](int v) {
            return std::array<std::uint8_t, 4>{255, 255, 255, std::uint8_t(v > 90 && v < 110 ? 20 : 0)};
        }));
        app->scene.getClipPlanes().setVisible(false);
        ASSERT_TRUE(target.create(kWidth, kHeight));
    }

    std::vector<float> attenuation()
    {
        target.begin();
        draw(blendAttenuation);
        std::vector<float> red(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, red.data());
        target.end();
        return red;
    }

    static float at(const std::vector<float>& image, int x, int y)
    {
        return image[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    }

    GlFloatRenderTarget target;
};

TEST_F(VolumeCuttingTest, TheClippingBoxRemovesWhatLiesBeyondItsPlanes)
{
    const std::vector<float> whole = attenuation();
    // The +x face moved to the centre: the right half of the image empties.
    app->scene.getClipPlanes().movePlaneTo(0, 0.0f);
    const std::vector<float> clipped = attenuation();
    const int y = kHeight / 2;
    EXPECT_GT(at(whole, kWidth / 2 + 8, y), 0.1f);
    EXPECT_EQ(at(clipped, kWidth / 2 + 8, y), 0.0f);
    EXPECT_NEAR(at(clipped, kWidth / 2 - 8, y), at(whole, kWidth / 2 - 8, y), 0.02f);
}

TEST_F(VolumeCuttingTest, ACuttingSphereRemovesItsInsideOrEverythingElse)
{
    app->scene.setCuttingShapeType(1);
    GlCuttingShape* shape = app->scene.getCuttingShape();
    ASSERT_NE(shape, nullptr);
    shape->resetExtents();
    shape->movePlaneTo(0, 0.5f);
    shape->setTranslation({});
    const std::vector<float> whole = attenuation();
    const int c = kWidth / 2;
    // Off the centre by more than the sphere's image but inside the block.
    const int beside = c + 24;
    ASSERT_GT(at(whole, beside, c), 0.1f);

    struct Case {
        std::int32_t mode;
        const char* name;
    };
    for (const Case& k : {Case{1, "cut away the inside"}, Case{2, "keep only the inside"}}) {
        SCOPED_TRACE(k.name);
        app->mngr.getVolChannel(0).setCuttingMode(k.mode);
        const std::vector<float> cut = attenuation();
        const float centreShare = at(cut, c, c) / at(whole, c, c);
        if (k.mode == 1) {
            // A chord of 2 / cos 20° loses the sphere's diameter.
            EXPECT_NEAR(centreShare, 1.0f - 1.0f / 2.128f, 0.08f);
            EXPECT_NEAR(at(cut, beside, c), at(whole, beside, c), 0.02f);
        } else {
            EXPECT_NEAR(centreShare, 1.0f / 2.128f, 0.08f);
            EXPECT_EQ(at(cut, beside, c), 0.0f);
        }
    }
    app->mngr.getVolChannel(0).setCuttingMode(0);
}

// Cutting away a shape's inside and keeping only its inside split the
// volume in two: per pixel the two attenuations add up to the whole one,
// and each removes a part of the image. The shapes sit off centre so that
// both parts show.
// The part of a ray, from t0 to t1 along it, that lies inside a convex set.
struct Span {
    float t0 = -1e9f;
    float t1 = 1e9f;
    float length() const { return std::max(0.0f, t1 - t0); }
};

// Narrows the span to the side n · p <= offset of a plane.
void clipSpan(Span& s, const Veldran::Math::Vec3& o, const Veldran::Math::Vec3& d, const Veldran::Math::Vec3& n,
              float offset)
{
    const float dn = d.dot(n);
    const float on = o.dot(n);
    if (std::fabs(dn) < 1e-9f) {
        if (on > offset)
            s.t1 = s.t0;
        return;
    }
    const float t = (offset - on) / dn;
    if (dn > 0.0f)
        s.t1 = std::min(s.t1, t);
    else
        s.t0 = std::max(s.t0, t);
}

// Where the ray under a window point runs inside the cutting shape, worked
// out from the shape's own extents in its own frame; both rays start on the
// near plane, and the placements are rigid, so their t are one measure.
Span shapeSpan(GlCuttingShape& shape, CPoint point)
{
    using Veldran::Math::Vec3;
    const GlObject::PickRay ray = shape.getPickRay(point);
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    Span s;
    if (const auto* wedge = dynamic_cast<const GlCuttingWedge*>(&shape)) {
        for (int face = 0; face < 5; ++face) {
            Vec3 n;
            float offset = 0.0f;
            wedge->getWedge().getNormal(face, n, offset, wedge->getConstraint() == 1);
            clipSpan(s, o, d, n, offset);
        }
        return s;
    }
    const auto* cylinder = dynamic_cast<const GlCuttingCylinder*>(&shape);
    if (!cylinder) {
        ADD_FAILURE() << "a shape of type " << shape.getType();
        return Span{0, 0};
    }
    float r = 0, base = 0, top = 0;
    cylinder->getExtents(r, base, top);
    clipSpan(s, o, d, Vec3(0, 0, 1), top);
    clipSpan(s, o, d, Vec3(0, 0, -1), -base);
    // (o + t d)² in x and y at most r².
    const float a = d[0] * d[0] + d[1] * d[1];
    const float b = 2.0f * (o[0] * d[0] + o[1] * d[1]);
    const float c = o[0] * o[0] + o[1] * o[1] - r * r;
    const float disc = b * b - 4.0f * a * c;
    if (a < 1e-9f || disc < 0.0f) {
        if (c > 0.0f)
            s.t1 = s.t0;
        return s;
    }
    s.t0 = std::max(s.t0, (-b - std::sqrt(disc)) / (2.0f * a));
    s.t1 = std::min(s.t1, (-b + std::sqrt(disc)) / (2.0f * a));
    return s;
}

// The shape switched, moved and reset as a user does it from the menu, at
// every step taking from the volume just what lies inside the shape: with
// "keep only the inside" each pixel keeps the share of its ray through the
// block that runs inside the shape, and cutting the inside away leaves the
// rest. The shapes come out of one another without a reset in between,
// so that a switch that reached the renderer wrongly would show.
TEST_F(VolumeCuttingTest, EveryShapeOfASwitchSequenceCutsWhereItLies)
{
    using Veldran::Math::Vec3;
    GlScene& scene = app->scene;
    const std::vector<float> whole = attenuation();
    const CglCube<float> block = GlVolumeData::getBbox();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"cylinder from the box",
         [&] {
             scene.setCuttingShapeType(cuttingCylinder);
             // Where a drag would have left it: off the axis, inside the
             // block.
             scene.getCuttingShape()->setTranslation({0.3f, 0.2f, 0.4f});
         }},
        {"wedge from the moved cylinder", [&] { scene.setCuttingShapeType(cuttingWedge); }},
        {"prism from that wedge", [&] { scene.setCuttingShapeType(cuttingPrism); }},
        {"prism reset", [&] { scene.getCuttingShape()->reset(); }},
        {"wedge from the reset prism", [&] { scene.setCuttingShapeType(cuttingWedge); }},
        {"cylinder from that wedge", [&] { scene.setCuttingShapeType(cuttingCylinder); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        GlCuttingShape& shape = *scene.getCuttingShape();
        app->mngr.getVolChannel(0).setCuttingMode(2);
        const std::vector<float> inside = attenuation();
        app->mngr.getVolChannel(0).setCuttingMode(1);
        const std::vector<float> outside = attenuation();
        app->mngr.getVolChannel(0).setCuttingMode(0);

        scene.resize(kWidth, kHeight);
        scene.getView().setProjection();
        int sampled = 0;
        int throughShape = 0;
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float w = at(whole, x, y);
                if (w < 0.1f)
                    continue;
                const CPoint point(x, kHeight - y);
                const GlObject::PickRay ray = scene.getVolume().getPickRay(point);
                Span inBlock;
                const float high[3] = {block.rtb.x, block.rtb.y, block.rtb.z};
                const float low[3] = {block.lbf.x, block.lbf.y, block.lbf.z};
                for (int axis = 0; axis < 3; ++axis) {
                    Vec3 n(0, 0, 0);
                    n[axis] = 1.0f;
                    clipSpan(inBlock, ray.origin, ray.direction, n, high[axis]);
                    n[axis] = -1.0f;
                    clipSpan(inBlock, ray.origin, ray.direction, n, -low[axis]);
                }
                if (inBlock.length() < 0.2f)
                    continue;
                Span both = shapeSpan(shape, point);
                both.t0 = std::max(both.t0, inBlock.t0);
                both.t1 = std::min(both.t1, inBlock.t1);
                const float share = both.length() / inBlock.length();
                ++sampled;
                throughShape += share > 0.2f ? 1 : 0;
                if (std::fabs(at(inside, x, y) / w - share) > 0.15f ||
                    std::fabs(at(outside, x, y) / w - (1.0f - share)) > 0.15f)
                    ++wrong;
            }
        ASSERT_GT(sampled, kWidth * kHeight / 4);
        // The shape takes a fair part of the picture: a fifth of the ray or
        // more runs inside it at many pixels.
        EXPECT_GT(throughShape, sampled / 50);
        EXPECT_LE(wrong, sampled / 25) << sampled;
    }
}

TEST_F(VolumeCuttingTest, EveryShapeSplitsTheVolumeBetweenItsTwoModes)
{
    const std::vector<float> whole = attenuation();
    for (int type : {cuttingBox, cuttingSphere, cuttingCylinder, cuttingWedge, cuttingPrism}) {
        SCOPED_TRACE(testing::Message() << "shape " << type);
        app->scene.setCuttingShapeType(type);
        GlCuttingShape* shape = app->scene.getCuttingShape();
        ASSERT_NE(shape, nullptr);
        shape->resetExtents();
        shape->setTranslation({0.9f, 0.0f, 0.0f});
        app->mngr.getVolChannel(0).setCuttingMode(1);
        const std::vector<float> outside = attenuation();
        app->mngr.getVolChannel(0).setCuttingMode(2);
        const std::vector<float> inside = attenuation();
        int cutByOne = 0;
        int cutByOther = 0;
        int badSums = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float w = at(whole, x, y);
                if (std::fabs(at(outside, x, y) + at(inside, x, y) - w) > 0.06f)
                    ++badSums;
                if (w > 0.1f && at(outside, x, y) < 0.5f * w)
                    ++cutByOne;
                if (w > 0.1f && at(inside, x, y) < 0.5f * w)
                    ++cutByOther;
            }
        EXPECT_LE(badSums, kWidth * kHeight / 50);
        EXPECT_GT(cutByOne, 40);
        EXPECT_GT(cutByOther, 40);
    }
    app->mngr.getVolChannel(0).setCuttingMode(0);
}

} // namespace
