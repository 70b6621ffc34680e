#include "RenderViewPrintImage.h"

#include "PageLayoutSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderViewPrintImage, PlacementFollowsThePageLayoutCutTowardZero)
{
    const dravo::test::FreshRegistry registry;
    PageLayoutSettings layout;
    const struct {
        int left, top, size;
        int dpiX, dpiY, width, height;
        PrintPlacement expected;
    } cases[] = {
        // The defaults at 600 dpi with an 800 × 600 frame.
        {25, 25, 140, 600, 600, 800, 600, {590, 590, 3307, 2480}},
        // Margins of 0 start at the printable area's corner; a size wider
        // than any paper is not clipped.
        {0, 0, 1000, 300, 300, 400, 100, {0, 0, 11811, 2952}},
        // Each axis at its own resolution.
        {10, 20, 100, 100, 200, 200, 100, {39, 157, 393, 393}},
    };
    for (const auto& c : cases) {
        layout.m_leftMargin = c.left;
        layout.m_topMargin = c.top;
        layout.m_imageSize = c.size;
        const PrintPlacement p = placePrintImage(layout, c.dpiX, c.dpiY, c.width, c.height);
        EXPECT_EQ(p.left, c.expected.left);
        EXPECT_EQ(p.top, c.expected.top);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
    }
}

} // namespace
