/*
 * Checks an offscreen OpenGL context. The fixture's context must report a compatibility profile of
 * 3.2 or newer with GLEW-loaded entry points, render to the back buffer of framebuffer zero, and
 * draw with the fixed-function pipeline. The last two tests build contexts directly: each
 * successful create leaves that context current, so clears go to whichever context was created or
 * made current last. A failed create with a zero or negative size leaves the object invalid and
 * sets error text, which a later successful create clears.
 */
#include "GlTest.h"
#include "HeadlessGlContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Reads from the current context's read buffer; y counts up from the bottom row.
Rgba pixelAt(int x, int y) {
    Rgba pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

class HeadlessGlContextTest : public dravo::test::GlTest {};

TEST_F(HeadlessGlContextTest, IsCompatibilityProfileOfAtLeast32) {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Packs the version as major*100+minor, so 3.2 gives 302 and 4.6 gives 406.
    EXPECT_GE(major * 100 + minor, 302);
    EXPECT_NE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    // An rfind at position 0 returning 0 means glVersion() starts with "major.minor", e.g. "4.6"
    // for major 4 and minor 6.
    EXPECT_EQ(m_gl.glVersion().rfind(std::to_string(major) + "." + std::to_string(minor), 0), 0u)
        << m_gl.glVersion();
    // Entry points beyond OpenGL 1.1 come from GLEW.
    EXPECT_NE(glGenFramebuffers, nullptr);
    EXPECT_NE(glCreateShader, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HeadlessGlContextTest, BackBufferIsFramebufferZero) {
    GLint drawBuffer = 0, readBuffer = 0, framebuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);
    EXPECT_EQ(readBuffer, GL_BACK);
    EXPECT_EQ(framebuffer, 0);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}), (Rgba{0, 255, 0, 255}))
            << "pixel " << i / 4;
}

// The fixed-function pipeline: matrix stack, immediate mode, attribute stack.
TEST_F(HeadlessGlContextTest, DrawsWithTheFixedFunctionPipeline) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at bottom left, so the quad from (0,0) to (32,64) covers
    // pixel (10,10) but not (50,10).
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Saves the current colour so that glPopAttrib restores it, which the check of
    // GL_CURRENT_COLOR below relies on.
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(32, 64);
    glVertex2f(0, 64);
    glEnd();
    glPopAttrib();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(pixelAt(10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(50, 10), (Rgba{0, 0, 0, 255}));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f); // popped back to the default white
    EXPECT_EQ(colour[1], 1.0f);
}

TEST(HeadlessGlContext, ContextsAreIndependentAndSwitchable) {
    platform::HeadlessGlContext a, b;
    ASSERT_TRUE(a.create(8, 8)) << a.errorText();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Creating b makes it current, so the blue clear fills b's 16×4 buffer; (15,3) is its
    // top-right pixel.
    ASSERT_TRUE(b.create(16, 4)) << b.errorText();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(15, 3), (Rgba{0, 0, 255, 255}));

    ASSERT_TRUE(a.makeCurrent());
    // a's red is still there after b's clear, so the two contexts keep separate framebuffers.
    EXPECT_EQ(pixelAt(7, 7), (Rgba{255, 0, 0, 255}));
    b.destroy();
    EXPECT_FALSE(b.isValid());
    EXPECT_TRUE(b.glVersion().empty());
    EXPECT_FALSE(b.makeCurrent());
    // The failed makeCurrent on b leaves a current with its pixels unchanged.
    EXPECT_EQ(pixelAt(0, 0), (Rgba{255, 0, 0, 255}));
}

TEST(HeadlessGlContext, RefusesAnEmptyFramebuffer) {
    platform::HeadlessGlContext gl;
    for (auto [w, h] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{-1, -1}}) {
        EXPECT_FALSE(gl.create(w, h));
        EXPECT_FALSE(gl.isValid());
        EXPECT_FALSE(gl.errorText().empty());
    }
    ASSERT_TRUE(gl.create(2, 2)) << gl.errorText();
    EXPECT_TRUE(gl.errorText().empty());
    EXPECT_EQ(gl.width(), 2);
}

} // namespace
