/*
 * Tests the framebuffer targets the renderer draws into: offscreen, float, clip-depth and
 * ping-pong. Each begin or bind switches to its framebuffer with a viewport sized to its drawn
 * block, and the matching end or unbind restores the enclosing one, so passes can nest. TearDown
 * checks that GlFramebufferObject's binding depth is back at zero and that no GL error is left. A
 * quality factor shrinks the drawn block to the size divided by the factor, and copies or draws
 * stretch only that block over the destination.
 */
#include "GlClipDepthTarget.h"
#include "GlFloatRenderTarget.h"
#include "GlOffscreenTarget.h"
#include "GlPingPongTarget.h"
#include "RenderContext.h"
#include "ShaderSetup.h"

#include "GlTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

GLint binding()
{
    // Returns 0 when the window's framebuffer is bound.
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// The pixel of the bound read framebuffer.
Rgb pixelAt(int x, int y)
{
    std::array<std::uint8_t, 4> p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
}

void expectNear(const Rgb& actual, const Rgb& expected, const std::string& where)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 8) << where << " channel " << c;
}

// Fills the current viewport: its left half with one colour, its right half
// with another, through identity matrices.
void drawHalves(const Rgb& left, const Rgb& right)
{
    // Identity matrices make the quads span clip space from -1 to 1, so the split at x = 0 falls
    // in the viewport's middle.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor3ub(GLubyte(left[0]), GLubyte(left[1]), GLubyte(left[2]));
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glColor3ub(GLubyte(right[0]), GLubyte(right[1]), GLubyte(right[2]));
    glVertex2f(0, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
}

constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

class RenderTargetTest : public dravo::test::GlTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(GlFramebufferObject::getBindingDepth(), 0) << "binds and unbinds did not pair up";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

TEST_F(RenderTargetTest, NestedPassesRestoreTheFramebufferAndViewport)
{
    // An offset window viewport that must come back exactly after the nested passes.
    glViewport(3, 4, 50, 40);
    GlOffscreenTarget outer;
    ASSERT_TRUE(outer.create(32, 16));
    outer.setQualityFactor(2.0f);
    GlFloatRenderTarget inner;
    ASSERT_TRUE(inner.create(8, 6));
    GlClipDepthTarget depth;
    ASSERT_TRUE(depth.create(20, 10));
    depth.setScale(4.0f);

    outer.begin();
    EXPECT_EQ(static_cast<GLuint>(binding()), outer.getFramebufferId());
    // 32 × 16 at factor 2 draws into a 16 × 8 block at the origin.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 16, 8}));
    inner.begin();
    EXPECT_EQ(static_cast<GLuint>(binding()), inner.getFramebufferId());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 8, 6}));
    depth.bindNearDepth();
    // 20 × 10 at scale 4 gives 5 × 2.5, and the 2.5 becomes 3.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 5, 3}));
    depth.unbindNearDepth();
    EXPECT_EQ(static_cast<GLuint>(binding()), inner.getFramebufferId());
    inner.end();
    EXPECT_EQ(static_cast<GLuint>(binding()), outer.getFramebufferId());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 16, 8}));
    outer.end();
    EXPECT_EQ(binding(), 0);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{3, 4, 50, 40}));
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Back on the window, the draw buffer is GL_BACK again.
    EXPECT_EQ(drawBuffer, GL_BACK);

    // An unbind without a bind returns to the window.
    GLuint stray = 0;
    glGenFramebuffers(1, &stray);
    glBindFramebuffer(GL_FRAMEBUFFER, stray);
    // An unbind at depth zero binds framebuffer 0 instead of leaving the stray one bound.
    GlFramebufferObject::unbind();
    EXPECT_EQ(binding(), 0);
    glDeleteFramebuffers(1, &stray);
}

TEST_F(RenderTargetTest, AnIncompleteTargetIsReportedAsAFailure)
{
    // One past the renderbuffer limit makes creation fail; stderr is captured to find both the
    // size message and the completeness report.
    const int tooWide = GlRenderBuffer::getMaxSize() + 1;
    GlOffscreenTarget offscreen;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(offscreen.create(tooWide, 8));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("GlRenderBuffer::set() ERROR:\n\tSize too big (" + std::to_string(tooWide) + ", 8)\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("GlFramebufferObject::isValid() ERROR:"), std::string::npos) << errors;

    GlFloatRenderTarget empty;
    testing::internal::CaptureStderr();
    // A zero-size target is reported as incomplete.
    EXPECT_FALSE(empty.create(0, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("incomplete"), std::string::npos);

    GlPingPongTarget pingPong;
    EXPECT_TRUE(pingPong.createLightBuffer(16, 8));
    EXPECT_TRUE(pingPong.createEyeBuffer(16, 8));
}

TEST_F(RenderTargetTest, ReducedQualityDrawsABlockThatTheCopyStretches)
{
    GlOffscreenTarget never;
    never.resize(10, 10);
    // Resizing a target that was never created does nothing.
    EXPECT_FALSE(never.isCreated()) << "resize only re-creates";

    GlOffscreenTarget reduced, full;
    ASSERT_TRUE(reduced.create(64, 48));
    ASSERT_TRUE(full.create(64, 48));
    reduced.setQualityFactor(4.0f);
    // 64 × 48 at factor 4 draws a 16 × 12 block.
    EXPECT_EQ(reduced.getDrawnWidth(), 16);
    EXPECT_EQ(reduced.getDrawnHeight(), 12);

    reduced.begin();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawHalves(red, green);
    reduced.end();
    reduced.blitTo(nullptr, GL_NEAREST);
    // The copy stretches only the 16 × 12 block over 64 × 48, so the blue cleared outside it never
    // reaches full; column 30 is still left of the middle and 34 right of it.
    reduced.blitTo(&full, GL_NEAREST);

    full.begin();
    expectNear(pixelAt(2, 2), red, "lower left");
    expectNear(pixelAt(30, 46), red, "upper middle left");
    expectNear(pixelAt(34, 2), green, "lower middle right");
    expectNear(pixelAt(63, 47), green, "upper right");
    full.end();

    // Onto the window over the current viewport.
    glViewport(0, 0, kWidth, kHeight);
    // The copy fills the current viewport, here the whole window.
    full.blitToWindow(GL_NEAREST);
    expectNear(pixelAt(1, 1), red, "window lower left");
    expectNear(pixelAt(62, 62), green, "window upper right");
}

TEST_F(RenderTargetTest, TheEyeBufferIsShownFromItsUsedBlockOnly)
{
    RenderContext* rc = RenderContext::getInstance();
    // The ping-pong target is the context's own, and the fixed programs are built before it is
    // used.
    rc->getShaderSetup().buildFixedPrograms();
    GlPingPongTarget& pingPong = rc->getPingPongTarget();
    ASSERT_TRUE(pingPong.createEyeBuffer(kWidth, kHeight));
    pingPong.setEyeQualityFactor(2.0f);
    pingPong.clearEyeBuffer({0, 0, 1, 1});
    pingPong.beginEye();
    // 64 × 64 at factor 2 leaves a 32 × 32 used block.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 32, 32}));
    drawHalves(red, green);
    pingPong.endEye();

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    pingPong.drawEyeBuffer();
    // The blue outside the used block never shows.
    expectNear(pixelAt(2, 2), red, "lower left");
    expectNear(pixelAt(28, 60), red, "upper left");
    expectNear(pixelAt(36, 2), green, "lower right");
    expectNear(pixelAt(60, 60), green, "upper right");
    RenderContext::destroyInstance();
}

TEST_F(RenderTargetTest, ClipDepthPassesWriteDepthInsideAnotherPass)
{
    GlOffscreenTarget scene;
    ASSERT_TRUE(scene.create(16, 16));
    GlClipDepthTarget depth;
    ASSERT_TRUE(depth.create(16, 16));
    scene.begin();
    // The far-depth pass binds inside scene's pass, and its unbind returns to scene, not to the
    // window.
    depth.bindFarDepth();
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS); // z = 0 in clip space is depth 0.5
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glDisable(GL_DEPTH_TEST);
    depth.unbindFarDepth();
    EXPECT_EQ(static_cast<GLuint>(binding()), scene.getFramebufferId());
    scene.end();

    std::vector<std::uint16_t> depths(16 * 16);
    glBindTexture(GL_TEXTURE_RECTANGLE, depth.getFarDepthTex());
    glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
    glBindTexture(GL_TEXTURE_RECTANGLE, 0);
    // Depth 0.5 reads as about 32767 of 65535 in 16 bits, at both corners, so the whole target was
    // written.
    EXPECT_NEAR(depths.front(), 32767, 2);
    EXPECT_NEAR(depths.back(), 32767, 2);
}

} // namespace
