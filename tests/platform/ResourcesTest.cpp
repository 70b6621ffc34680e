/*
 * Checks that embedded resources are looked up by both type and numeric id: the blob yields its
 * exact bytes, the empty one is found but holds nothing, and a wrong type or an unknown id finds
 * nothing.
 */
#include "Resources.h"
#include "WinKernel.h"

#include <gtest/gtest.h>

#include <string>

// The test executable embeds data/blob.bin as RCDATA 4711 and
// data/empty.bin as BITMAP 4712 (tests/platform/CMakeLists.txt).
TEST(Resources, EmbeddedBlobsAreFoundByTypeAndId) {
    const auto blob = platform::findResourceBlob(RT_RCDATA, 4711);
    ASSERT_TRUE(blob);
    const std::string bytes(reinterpret_cast<const char*>(blob->data()), blob->size());
    EXPECT_EQ(bytes, std::string("PNG\0\x01\xFF\r\nend\n", 12));

    const auto empty = platform::findResourceBlob(RT_BITMAP, 4712);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(platform::findResourceBlob(RT_BITMAP, 4711)) << "the type is part of the key";
    EXPECT_FALSE(platform::findResourceBlob(RT_RCDATA, 1));
}
