// The cutting shape's depth pass: its closed surface lands in a near and a
// far depth texture, pixels outside it keep 0, and the pass leaves the
// OpenGL state as it found it.

#include "GlCuttingShape.h"
#include "GlScene.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Two depth-only framebuffers standing in for the renderer's clip-depth
// targets.
class DepthPair {
public:
    // Makes two depth-only framebuffers of the given size, index 0 for near and 1 for far, each
    // with a float depth texture and no colour buffer; draw and read buffers are set to GL_NONE so
    // that a framebuffer without a colour attachment counts as complete.
    DepthPair(int width, int height) : w(width), h(height)
    {
        glGenTextures(2, textures.data());
        glGenFramebuffers(2, fbos.data());
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(i)]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, fbos[static_cast<std::size_t>(i)]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                   textures[static_cast<std::size_t>(i)], 0);
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        // Leaves the default framebuffer and no texture bound, so the test starts from there.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Copying is deleted so that each pair of GL names is freed only once.
    ~DepthPair()
    {
        glDeleteFramebuffers(2, fbos.data());
        glDeleteTextures(2, textures.data());
    }
    DepthPair(const DepthPair&) = delete;
    DepthPair& operator=(const DepthPair&) = delete;

    // Either unbind returns to framebuffer 0, whichever of the pair was bound.
    void bindNearDepth() { glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]); }
    void unbindNearDepth() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }
    void bindFarDepth() { glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]); }
    void unbindFarDepth() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

    // Reads one depth value of framebuffer which (0 near, 1 far) at (x, y) and binds framebuffer 0
    // again; d starts at -1 so a read that writes nothing cannot pass for a cleared 0.
    float depthAt(int which, int x, int y)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[static_cast<std::size_t>(which)]);
        float d = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return d;
    }

private:
    int w;
    int h;
    std::array<GLuint, 2> textures{};
    std::array<GLuint, 2> fbos{};
};

class CuttingShapeDepthTest : public dravo::test::GlTest {
protected:
    dravo::test::FakeAppServices app;
};

TEST_F(CuttingShapeDepthTest, EveryShapeFillsNearAndFarDepthInsideItsOutlineOnly)
{
    GlScene& scene = app.getScene();
    scene.resize(kWidth, kHeight);
    DepthPair target(kWidth, kHeight);
    // Types 0 to 4 each go through the same checks; SCOPED_TRACE names the type in any failure.
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        scene.setCuttingShapeType(type);
        GlCuttingShape* shape = scene.getCuttingShape();
        // Around the volume's origin, where the view looks.
        // The wedges open toward the eye from an apex edge behind that
        // origin; the prism lies on one side of its symmetry plane.
        if (type == cuttingWedge)
            shape->setTranslation({0.0f, 0.0f, -0.5f});
        else if (type == cuttingPrism)
            shape->setTranslation({0.2f, 0.0f, -0.5f});
        else
            shape->setTranslation({});

        // A known depth function and line-mode polygons are set before the pass, so the checks
        // below see whether it put both back; GL_LINE differs from the default fill mode.
        glDepthFunc(GL_LESS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        // The view's projection and transform come first; glPushMatrix keeps the shape's own
        // transform off the view matrix for the next type.
        scene.getView().setProjection();
        scene.getView().applyTransform(0.0f);
        glPushMatrix();
        shape->applyTransform();
        shape->renderClipDepth(target);
        glPopMatrix();

        // The centre pixel lies inside every shape: its near depth is written (above 0) and lies
        // in front of its far depth, while corner (0, 0) lies outside and keeps 0 in both
        // textures.
        const float nearCentre = target.depthAt(0, kWidth / 2, kHeight / 2);
        const float farCentre = target.depthAt(1, kWidth / 2, kHeight / 2);
        EXPECT_GT(nearCentre, 0.0f);
        EXPECT_LT(nearCentre, farCentre);
        EXPECT_EQ(target.depthAt(0, 0, 0), 0.0f);
        EXPECT_EQ(target.depthAt(1, 0, 0), 0.0f);

        // The pass must leave depth clamping and culling off, the depth function and polygon mode
        // as set above, and no GL error pending.
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_CLAMP));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        EXPECT_EQ(depthFunc, GL_LESS);
        GLint polygonMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        EXPECT_EQ(polygonMode[0], GL_LINE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Puts fill mode back for the tests that follow.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

} // namespace
