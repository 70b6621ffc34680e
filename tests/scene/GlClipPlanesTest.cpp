// The clipping box: face clamps and steps, its plane equations, the marker
// spacing rule, and, drawn headless, the clip planes cutting a quad.

#include "GlClipPlanes.h"
#include "GlScene.h"

#include "FakeAppServices.h"
#include "GlTest.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using P = CglXYZ<float>;

TEST(ClipPlanes, ResetFollowsTheVolumeBoxAndPlanesFollowTheBox)
{
    GlClipPlanes clip;
    const CglCube<float> box = clip.getBox();
    EXPECT_FLOAT_EQ(box.lbf.x, -1.002f);
    EXPECT_FLOAT_EQ(box.rtb.z, 1.002f);
    const GlClipPlanes::Plane& p0 = clip.getPlanes()[0];
    EXPECT_EQ(p0.normal[0], -1.0f);
    EXPECT_EQ(p0.normal[1], 0.0f);
    EXPECT_FLOAT_EQ(p0.offset, 1.002f);

    // Every plane keeps the box's inside: its centre is inside by the half
    // size, each face lies on its own plane.
    clip.movePlaneTo(3, -0.25f);
    const CglCube<float> moved = clip.getBox();
    for (int f = 0; f < 6; ++f) {
        const GlClipPlanes::Plane& p = clip.getPlanes()[static_cast<std::size_t>(f)];
        const P c = moved.getFaceCenter(f);
        EXPECT_FLOAT_EQ(p.normal[0] * c.x + p.normal[1] * c.y + p.normal[2] * c.z + p.offset, 0.0f) << f;
    }
}

TEST(ClipPlanes, FacesAreClampedAndStepOutwardForPositiveDeltas)
{
    GlClipPlanes clip;
    clip.movePlaneTo(0, 5);
    EXPECT_FLOAT_EQ(clip.getBox().rtb.x, 1.001f);
    clip.movePlaneTo(0, clip.getBox().lbf.x - 3);
    EXPECT_FLOAT_EQ(clip.getBox().rtb.x, -1.002f + 0.001f);
    clip.movePlaneTo(1, -5);
    EXPECT_FLOAT_EQ(clip.getBox().lbf.x, -1.001f);

    clip.movePlaneTo(0, 1);
    clip.movePlaneTo(1, -0.5f);
    clip.movePlaneIncr(1, 0.1f);
    EXPECT_FLOAT_EQ(clip.getBox().lbf.x, -0.6f);
    clip.movePlaneIncr(1, -0.2f);
    EXPECT_FLOAT_EQ(clip.getBox().lbf.x, -0.4f);
    clip.movePlaneTo(1, -1);
    clip.movePlaneIncr(1, 0.1f);
    EXPECT_FLOAT_EQ(clip.getBox().lbf.x, -1.001f);
    clip.movePlaneIncr(4, -0.5f);
    EXPECT_FLOAT_EQ(clip.getBox().rtb.z, 0.502f);

    const CglCube<float> before = clip.getBox();
    clip.movePlaneTo(2, std::numeric_limits<float>::quiet_NaN());
    clip.movePlaneTo(6, 0.0f);
    EXPECT_EQ(clip.getBox().rtb, before.rtb);
    EXPECT_EQ(clip.getBox().lbf, before.lbf);
    EXPECT_FLOAT_EQ(clip.getPlanes()[2].offset, before.rtb.y);
}

TEST(ClipPlanes, InterpolatesTheBoxLinearlyAndRebuildsThePlanes)
{
    GlClipPlanes a;
    GlClipPlanes b;
    b.movePlaneTo(0, 0.002f);
    b.movePlaneTo(5, -0.002f);
    a.interpolate(b, 0.5f, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a.getBox().rtb.x, 0.502f);
    EXPECT_FLOAT_EQ(a.getBox().lbf.z, -0.502f);
    EXPECT_FLOAT_EQ(a.getPlanes()[0].offset, 0.502f);
}

TEST(ClipPlanes, MarkerSpacingGivesAtLeastEightMarkersOverTheMeanExtent)
{
    const struct {
        std::int32_t x, y, z;
        float voxel;
        bool scaled;
        float spacing;
        float boxUnits;
    } cases[] = {
        // 2 × 2 × 2 box at 50 mm per unit: mean extent 1.92 → 96 mm.
        {101, 101, 101, 1.0f, true, 10.0f, 0.2f},
        // The same box without a physical scale: 1.92 units.
        {101, 101, 101, 1.0f, false, -0.1f, 0.1f},
        // Two axes below the threshold leave the mean to the third.
        {101, 5, 5, 1.0f, true, 10.0f, 0.2f},
        {101, 5, 5, 0.01f, true, 0.1f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << "x" << c.z << " voxel " << c.voxel);
        std::unique_ptr<dravo::test::VolumeBoxScope> volume;
        if (c.scaled)
            volume = std::make_unique<dravo::test::VolumeBoxScope>(c.x, c.y, c.z, c.voxel);
        GlClipPlanes::updateScaleMarkerSpacing();
        EXPECT_NEAR(GlClipPlanes::getScaleMarkerSpacing(), c.spacing, std::fabs(c.spacing) * 1e-5f);
        EXPECT_NEAR(GlClipPlanes::getScaleMarkerSpacingInBoxUnits(), c.boxUnits, 1e-5f);
    }
}

class GlClipPlanesTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        dravo::test::GlTest::SetUp();
        glViewport(0, 0, kWidth, kHeight);
        GlClipPlanes::setShowScaleMarkers(false);
        GlClipPlanes::resetHighlightedPlane();
    }
    void TearDown() override { GlScene::releaseGlResources(); }

    // Grey level of the pixel at object coordinates (x, y) of the -2..2
    // orthographic view used below.
    static int grey(const std::vector<std::uint8_t>& pixels, float x, float y)
    {
        const int px = static_cast<int>((x + 2.0f) / 4.0f * kWidth);
        const int py = static_cast<int>((y + 2.0f) / 4.0f * kHeight);
        return pixels[static_cast<std::size_t>(4 * (py * kWidth + px))];
    }
    static std::vector<std::uint8_t> readPixels()
    {
        std::vector<std::uint8_t> pixels(4 * kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    dravo::test::FakeAppServices app;
};

TEST_F(GlClipPlanesTest, PlanesCutAwayWhatLiesOutsideTheBox)
{
    GlScene& scene = app.getScene();
    GlClipPlanes& clip = scene.getClipPlanes();
    clip.movePlaneTo(0, 0.0f);
    clip.movePlaneTo(3, -0.5f);
    clip.setVisible(false);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The planes are loaded on every draw, also while the box is hidden.
    clip.render();
    for (int i = 0; i < 6; ++i)
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1.8f, -1.8f, 0);
    glVertex3f(1.8f, -1.8f, 0);
    glVertex3f(1.8f, 1.8f, 0);
    glVertex3f(-1.8f, 1.8f, 0);
    glEnd();
    for (int i = 0; i < 6; ++i)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));

    const std::vector<std::uint8_t> pixels = readPixels();
    EXPECT_EQ(grey(pixels, -0.5f, 0.5f), 255);   // inside
    EXPECT_EQ(grey(pixels, -0.5f, -0.2f), 255);  // inside, above the raised bottom
    EXPECT_EQ(grey(pixels, 0.5f, 0.5f), 0);      // right of the moved +x face
    EXPECT_EQ(grey(pixels, -0.5f, -0.8f), 0);    // below the raised bottom
    EXPECT_EQ(grey(pixels, -1.5f, 0.5f), 0);     // left of the -x face
    EXPECT_EQ(grey(pixels, -0.5f, 1.5f), 0);     // above the +y face
}

// Ticks, at the spacing of the default volume, add to the outline of the
// box's faces. (Beads are too small to count at this size.)
TEST_F(GlClipPlanesTest, TicksAddToTheOutline)
{
    GlScene& scene = app.getScene();
    scene.resize(kWidth, kHeight);
    app.background.setBckgrndColor(0);
    GlClipPlanes::updateScaleMarkerSpacing();
    auto litPixels = [&] {
        scene.render();
        const std::vector<std::uint8_t> pixels = readPixels();
        int lit = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0 ? 1 : 0;
        return lit;
    };
    const int outline = litPixels();
    EXPECT_GT(outline, 0);
    GlClipPlanes::setShowScaleMarkers(true);
    app.preferences.setTickStyle(0);
    EXPECT_GT(litPixels(), outline);
    GlClipPlanes::setShowScaleMarkers(false);
}

TEST_F(GlClipPlanesTest, MarkersDrawOnlyOutsideSelectionAndRefuseUnknownStyles)
{
    GlScene& scene = app.getScene();
    GlClipPlanes::updateScaleMarkerSpacing();
    GlClipPlanes::setShowScaleMarkers(true);
    for (int style : {0, 1}) {
        app.preferences.setTickStyle(style);
        EXPECT_NO_THROW(scene.render()) << style;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << style;
    }
    app.preferences.setTickStyle(2);
    EXPECT_THROW(scene.render(), std::logic_error);
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    // Picking draws no markers, so no style is looked at.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_NO_THROW(scene.pick({kWidth / 2, kHeight / 2}));
    GlClipPlanes::setShowScaleMarkers(false);
}

} // namespace
