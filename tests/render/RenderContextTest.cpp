#include "RenderContext.h"
#include "VolChannelSet.h"

#include "GlTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class RenderContextTest : public dravo::test::GlTest {};

TEST_F(RenderContextTest, AnswersTheContextsLimitsToTheDataLayer)
{
    RenderContext* rc = RenderContext::getInstance();
    EXPECT_EQ(RenderContext::getInstance(), rc);
    GLint expected = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &expected);
    ASSERT_GE(expected, 1024);
    EXPECT_EQ(rc->getMaxTextureSize(), expected);
    EXPECT_EQ(GlLimits::installed(), rc);
    EXPECT_EQ(VolChannelSet::getSizeTransFunctMap(2), std::min(4096, expected));
    EXPECT_EQ(VolChannelSet::getSizeTransFunctMap(1), 256);
}

} // namespace
