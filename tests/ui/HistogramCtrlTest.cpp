#include "CHistogramCtrl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using uitest::clientPixel;

namespace {

constexpr int kW = 21;
constexpr int kH = 11;

class Histogram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ctrl.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kW, kH),
                                  &uitest::parentWindow(), 1));
    }
    COLORREF at(int x, int y) const { return clientPixel(ctrl, x, y); }
    int columnHeight(int x, COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            n += at(x, y) == colour;
        return n;
    }

    CHistogramCtrl ctrl;
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    const COLORREF line = GetSysColor(COLOR_BTNTEXT);
    const COLORREF window = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF marker = GetSysColor(COLOR_3DDKSHADOW);
};

} // namespace

TEST_F(Histogram, SettersNormaliseTheirArguments) {
    ctrl.setMarkers({10, 20}, false);
    EXPECT_EQ(ctrl.getMarkers(), std::make_pair(20, 10));
    ctrl.setValueRange(100, 0, false);
    EXPECT_EQ(ctrl.valueRange(), std::make_pair(0, 100));
    const int counts[3] = {1, 2, 3};
    ctrl.setData(nullptr, 3, false);
    EXPECT_EQ(ctrl.counts(), nullptr);
    ctrl.setData(counts, 3, false);
    const int* first = ctrl.counts();
    ctrl.setData(counts, 3, false);
    EXPECT_EQ(ctrl.counts(), first);  // same length: reused
    ctrl.setData(counts, 2, false);
    EXPECT_EQ(ctrl.binCount(), 2u);
    EXPECT_EQ(ctrl.counts()[1], 2);
}

TEST_F(Histogram, BackgroundOnlyBeforeDataAndTheInitialWindowAtZero) {
    ctrl.RedrawWindow();
    EXPECT_EQ(at(0, 0), background);
    EXPECT_EQ(at(kW - 1, kH - 1), background);
    const int zeros[kW] = {};
    ctrl.setData(zeros, kW, true);
    EXPECT_EQ(at(0, 5), window);  // markers (0, 0): one pixel wide at x = 0
    EXPECT_EQ(at(1, 5), background);
}

TEST_F(Histogram, LinesRunFromTheBottomAndMarkersChangeThePen) {
    // One bin per pixel column: count i * 10 in a range 0..100 over 11 rows.
    std::vector<int> counts(kW);
    for (int i = 0; i < kW; ++i)
        counts[std::size_t(i)] = i <= 10 ? i * 10 : 0;
    ctrl.setData(counts.data(), kW, false);
    ctrl.setValueRange(0, 100, false);
    ctrl.setMarkers({6, 4}, true);
    EXPECT_EQ(columnHeight(0, line), 0);        // a count at range low draws nothing
    EXPECT_EQ(columnHeight(3, line), 2);        // rows 9 and 10 (trunc(11 - 3) = 8 excluded)
    EXPECT_EQ(columnHeight(5, marker), 4);      // inside the window: the marker pen
    EXPECT_EQ(at(5, 0), window);                // the window's fill over the whole height
    EXPECT_EQ(columnHeight(7, line), 6);        // top trunc(11 - 7) = 4, rows 5..10
    EXPECT_EQ(at(10, 1), background);           // range high ends at row 1, exclusive
    EXPECT_EQ(at(10, 2), line);

    // Style 2 sets the top pixel in the line colour whatever the pen.
    ctrl.setStyle(2, true);
    EXPECT_EQ(at(5, 6), line);
    EXPECT_EQ(columnHeight(5, line), 1);
    // Styles outside 0..3 draw no bins.
    ctrl.setStyle(7, true);
    EXPECT_EQ(columnHeight(10, line), 0);
}

TEST_F(Histogram, MarkersOutsideTheBinsAndTheLogarithmicStyle) {
    std::vector<int> counts(kW, 100);
    ctrl.setData(counts.data(), kW, false);
    ctrl.setValueRange(0, 100, false);
    // Only the upper marker out of range: from the lower one to the end in the marker pen.
    ctrl.setMarkers({500, 15}, true);
    EXPECT_EQ(columnHeight(14, line), 9);
    EXPECT_EQ(columnHeight(20, marker), 9);
    // The lower one out of range: no bin uses the marker pen.
    ctrl.setMarkers({-1, -5}, true);
    EXPECT_EQ(columnHeight(0, marker), 0);
    EXPECT_EQ(columnHeight(0, line), 9);

    // Logarithmic: 100 in 0..100 reaches row 1; counts at or below low draw nothing.
    counts[3] = 0;
    counts[4] = -7;
    counts[5] = 10;
    ctrl.setData(counts.data(), kW, false);
    ctrl.setStyle(3, true);
    EXPECT_EQ(columnHeight(2, line), 9);
    EXPECT_EQ(columnHeight(3, line), 0);
    EXPECT_EQ(columnHeight(4, line), 0);
    EXPECT_EQ(columnHeight(5, line), 4);  // log10(10) = 1: half the scale, top trunc(11 - 5) = 6
}

TEST_F(Histogram, SingleBinsAndManyBinsPerColumn) {
    const int one = 100;
    ctrl.setData(&one, 1, true);
    EXPECT_EQ(columnHeight(0, marker), 9);  // at x = 0, inside the window (0, 0)
    // 65536 bins over 21 columns: every bin is drawn, the last of a column on top.
    std::vector<int> many(65536, 0);
    many.back() = 100;
    ctrl.setMarkers({0, 0}, false);
    ctrl.setData(many.data(), static_cast<unsigned>(many.size()), true);
    EXPECT_EQ(columnHeight(kW - 1, line), 9);
}
