// The cutting shape's depth pass: its closed surface lands in a near and a
// far depth texture, pixels outside it keep 0, and the pass leaves the
// OpenGL state as it found it.

#include "GlClipDepthTarget.h"
#include "GlCuttingShape.h"
#include "GlScene.h"

#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>


namespace {

// The depth at a pixel of the near (0) or far (1) texture.
float depthAt(GlClipDepthTarget& target, int which, int x, int y)
{
    which == 0 ? target.bindNearDepth() : target.bindFarDepth();
    float d = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    which == 0 ? target.unbindNearDepth() : target.unbindFarDepth();
    return d;
}

class CuttingShapeDepthTest : public dravo::test::GlTest {
protected:
    dravo::test::FakeAppServices app;
};

TEST_F(CuttingShapeDepthTest, EveryShapeFillsNearAndFarDepthInsideItsOutlineOnly)
{
    GlScene& scene = app.getScene();
    scene.resize(kWidth, kHeight);
    GlClipDepthTarget target;
    ASSERT_TRUE(target.create(kWidth, kHeight));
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

        glDepthFunc(GL_LESS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        scene.getView().setProjection();
        scene.getView().applyTransform(0.0f);
        glPushMatrix();
        shape->applyTransform();
        shape->renderClipDepth(target);
        glPopMatrix();

        const float nearCentre = depthAt(target, 0, kWidth / 2, kHeight / 2);
        const float farCentre = depthAt(target, 1, kWidth / 2, kHeight / 2);
        EXPECT_GT(nearCentre, 0.0f);
        EXPECT_LT(nearCentre, farCentre);
        EXPECT_EQ(depthAt(target, 0, 0, 0), 0.0f);
        EXPECT_EQ(depthAt(target, 1, 0, 0), 0.0f);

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
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

} // namespace
