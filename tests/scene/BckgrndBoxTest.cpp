/*
 * Tests the background box, whose face textures and visibility belong to the class rather than to
 * one box. The tests cover loading from compiled-in images or from files named by a base name
 * under the app folder, drawing a shaded colour cube or nothing, and sharing visibility. The
 * fixture gives each test a viewport and a fake application whose scene matches the test window.
 * TearDown frees the textures, makes boxes visible again for later tests and destroys the context.
 */
#include "FakeAppServices.h"
#include "GlBckgrndBox.h"
#include "GlTest.h"
#include "ImageUtils.h"
#include "RenderContext.h"
#include "TestSupport.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

class BckgrndBoxTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        RenderContext::getInstance()->updateViewport();
        app = std::make_unique<dravo::test::FakeAppServices>();
        app->scene.resize(kWidth, kHeight);
    }
    void TearDown() override
    {
        GlBckgrndBox::releaseGlResources();
        // Visibility is shared by every box, so a temporary box resets it for the next test.
        GlBckgrndBox box;
        box.setVisible(true);
        app.reset();
        RenderContext::destroyInstance();
    }

    // The RGB bytes of the texture's texel (x, y) of level 0.
    static std::array<int, 3> texel(GLuint texture, int x, int y)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<GLubyte> pixels(static_cast<std::size_t>(w) * h * 3);
        // Pack alignment 1 matches the tightly packed w × 3 rows; the default of 4 would pad rows
        // whose width × 3 is not a multiple of four.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::array<int, 3> centrePixel()
    {
        GLubyte p[4] = {};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<dravo::test::FakeAppServices> app;
};

TEST_F(BckgrndBoxTest, EachFaceLoadsItsOwnCompiledInImage)
{
    // An empty base name makes the load use the compiled-in images.
    app->background.setCubeImagesBaseFilename(L"");
    ASSERT_TRUE(GlBckgrndBox::loadTextures());
    for (int face = 0; face < GlBckgrndBox::nrFaces; ++face) {
        SCOPED_TRACE(face);
        const GLuint texture = GlBckgrndBox::getFaceTexture(face);
        ASSERT_NE(texture, 0u);
        int id = GlBckgrndBox::faceResources[static_cast<std::size_t>(face)];
        ImagePixels* image = loadBitmapResourcePixels(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 256);
        EXPECT_EQ(image->height, 256);
        // Bottom-up BGR rows of 768 bytes; the centre texel of the texture.
        const unsigned char* p = image->pixels + 128 * 768 + 128 * 3;
        const std::array<int, 3> expected{p[2], p[1], p[0]};
        EXPECT_EQ(texel(texture, 128, 128), expected);
        std::free(image->pixels);
        std::free(image);
    }
    // Two faces differ at the centre, so the faces did not all get the same image.
    EXPECT_NE(texel(GlBckgrndBox::getFaceTexture(0), 128, 128), texel(GlBckgrndBox::getFaceTexture(2), 128, 128));
    // Face indices outside 0 to 5 are refused.
    EXPECT_FALSE(GlBckgrndBox::loadTexture(6));
    EXPECT_FALSE(GlBckgrndBox::loadTexture(-1));
}

TEST_F(BckgrndBoxTest, ABaseNameWithAFolderLoadsFromThatFolderAndOneMissingFaceFailsThemAll)
{
    const std::filesystem::path dir = std::filesystem::path(dravo::test::sandboxDir()) / "app";
    std::filesystem::create_directories(dir / "cube");
    // The trailing slash lets the base name be appended, and the base name's backslash must still
    // reach the cube folder.
    app->appDir = dir.wstring() + L"/";
    app->background.setCubeImagesBaseFilename(L"cube\\sky_");
    for (int face = 0; face < GlBckgrndBox::nrFaces; ++face) {
        QImage image(8, 8, QImage::Format_RGB888);
        // Each face gets its own colour: face 0 is (0, 255, 100) and face 5 is (200, 55, 100), as
        // checked below.
        image.fill(QColor(face * 40, 255 - face * 40, 100));
        const std::wstring name = std::wstring(L"sky_") + GlBckgrndBox::faceFileNames[static_cast<std::size_t>(face)];
        ASSERT_TRUE(image.save(QString::fromStdWString((dir / "cube" / name).wstring()), "BMP"));
    }
    ASSERT_TRUE(GlBckgrndBox::loadTextures());
    EXPECT_EQ(texel(GlBckgrndBox::getFaceTexture(0), 4, 4), (std::array<int, 3>{0, 255, 100}));
    EXPECT_EQ(texel(GlBckgrndBox::getFaceTexture(5), 4, 4), (std::array<int, 3>{200, 55, 100}));

    // Removing one face fails the whole load and leaves every face texture at 0.
    std::filesystem::remove(dir / "cube" / "sky_top.bmp");
    EXPECT_FALSE(GlBckgrndBox::loadTextures());
    for (int face = 0; face < GlBckgrndBox::nrFaces; ++face)
        EXPECT_EQ(GlBckgrndBox::getFaceTexture(face), 0u) << face;
}

// The image cube as start-up loads it is seen in the running program
// (tests/app).
TEST_F(BckgrndBoxTest, TheColourCubeShowsTheShadedFaceAheadAndTheColourFillNothing)
{
    app->background.setCubeColor(0x00C86420); // r 0x20, g 0x64, b 0xC8
    app->background.setBckgrndType(1);
    app->scene.render();
    // The camera looks along -z at the front face: 0.6 of the cube colour.
    const std::array<int, 3> front = centrePixel();
    // 0.6 × 0xC8 is 120; a tolerance of 1.5 allows for rounding each channel.
    EXPECT_NEAR(front[0], 0.6 * 0x20, 1.5);
    EXPECT_NEAR(front[1], 0.6 * 0x64, 1.5);
    EXPECT_NEAR(front[2], 0.6 * 0xC8, 1.5);

    // Type 0 draws nothing: the clear colour stays.
    app->background.setBckgrndColor(0x000000FF);
    app->background.setBckgrndType(0);
    app->scene.render();
    EXPECT_EQ(centrePixel(), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BckgrndBoxTest, VisibilityIsSharedByEveryBoxAndTheBoxCannotBeMoved)
{
    GlBckgrndBox a;
    GlBckgrndBox b;
    a.setVisible(false);
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(app->scene.getBckgrndBox().isVisible());
    EXPECT_FALSE(b.isPickable());
    // The box is not pickable, any translate throws, and it is the first of the scene's objects.
    EXPECT_THROW(b.translate(CPoint{1, 1}, false), std::logic_error);
    EXPECT_EQ(app->scene.getObjects().front(), &app->scene.getBckgrndBox());
}

} // namespace
