#include "CVolRenderApp.h"

#include <gtest/gtest.h>

TEST(CVolRenderApp, SettingTheCurrentInteractionModeChangesNothing)
{
    CVolRenderApp app;
    EXPECT_EQ(app.getInteractionMode(), 1);
    EXPECT_FALSE(app.setInteractionMode(1));
    EXPECT_TRUE(app.setInteractionMode(0));
    EXPECT_EQ(app.getInteractionMode(), 0);
}
