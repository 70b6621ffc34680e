#include "RectHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr LONG kMin = std::numeric_limits<LONG>::min();
constexpr LONG kMax = std::numeric_limits<LONG>::max();

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RectHelpers, IntersectsTheMovedRectangleWithTheArea) {
    const RECT untouched{-7, -7, -7, -7};
    struct Case {
        RECT rect;
        CSize area;
        RECT margins;
        bool expected;
        RECT out;
    };
    const Case cases[] = {
        // Enlarged by two on every side, then cut at the area's right edge.
        {{10, 10, 50, 30}, {40, 100}, {-2, -2, 2, 2}, true, {8, 8, 40, 32}},
        // Shrunk by margins of the other sign.
        {{10, 10, 50, 30}, {100, 100}, {3, 1, -5, -4}, true, {13, 11, 45, 26}},
        // Margins that empty the rectangle: false, however large the area.
        {{10, 10, 50, 30}, {1000, 1000}, {30, 0, -10, 0}, false, untouched},
        {{10, 10, 50, 30}, {1000, 1000}, {0, 0, 0, -20}, false, untouched},
        // Outside the area: false, and the result is emptied.
        {{50, 10, 80, 30}, {40, 100}, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
        {{-30, 10, -5, 30}, {40, 100}, {0, 0, 4, 0}, false, {0, 0, 0, 0}},
        // An empty area meets nothing.
        {{0, 0, 10, 10}, {0, 50}, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
        // Margins at the ends of the range neither wrap nor overflow.
        {{10, 10, 50, 30}, {40, 100}, {kMin, kMin, kMax, kMax}, true, {0, 0, 40, 100}},
        {{10, 10, 50, 30}, {40, 100}, {kMax, 0, 0, 0}, false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.margins.left << "," << c.margins.right);
        RECT out = untouched;
        EXPECT_EQ(intersectMarginRect(c.rect, c.area, c.margins, out), c.expected);
        EXPECT_TRUE(same(out, c.out)) << out.left << " " << out.top << " " << out.right << " " << out.bottom;
    }
}

} // namespace
