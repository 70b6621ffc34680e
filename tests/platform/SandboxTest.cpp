#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test process must run with its settings and temporary files in its
// own sandbox, never in the user's folders.
TEST(Sandbox, SettingsAndTemporaryFilesStayInside) {
    const auto root = dravo::test::sandboxDir().string();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(std::string(std::getenv("DRAVO_CONFIG_DIR")).rfind(root, 0), 0u);
    EXPECT_EQ(std::string(std::getenv("TMPDIR")).rfind(root, 0), 0u);
}
