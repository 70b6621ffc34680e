// The progress bar painted on a static control, and the plain message pump
// of the progress objects.

#include "CProgress.h"
#include "MessageRecorder.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBar = RGB(0, 0, 255);

struct BarCase {
    const char* name;
    int vertical;
    int lower;
    int upper;
    int position;
    // The expected share filled, in quarters of the bar's length.
    int quarters;
};

class ProgressBarPaint : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarPaint, FillsTheShareOfThePositionFromTheBottomOrFromTheLeft) {
    const BarCase& c = GetParam();
    CProgress bar;
    ASSERT_TRUE(bar.Create(L"", WS_VISIBLE | SS_SIMPLE, CRect(0, 0, 80, 40), &uitest::parentWindow(), 1566));
    bar.setVertical(c.vertical);
    bar.setBarColor(kBar);
    // The colours start as the system's; the background is painted first.
    ASSERT_NE(GetSysColor(COLOR_MENU), kBar);
    const COLORREF back = GetSysColor(COLOR_MENU);
    bar.SetRange(c.lower, c.upper);
    EXPECT_EQ(bar.SetPos(c.position), c.position);
    // Sample across the fill direction, half a pixel-step inside each quarter.
    for (int q = 0; q < 4; ++q) {
        const bool filled = q < c.quarters;
        const COLORREF pixel = c.vertical ? uitest::clientPixel(bar.m_hWnd, 40, 40 - (q * 10 + 5))
                                          : uitest::clientPixel(bar.m_hWnd, q * 20 + 10, 20);
        EXPECT_EQ(pixel, filled ? kBar : back) << "quarter " << q;
    }
    bar.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarPaint,
    ::testing::Values(BarCase{"vertical", 1, 0, 4, 3, 3}, BarCase{"horizontal", 0, 0, 4, 3, 3},
                      BarCase{"equalBounds", 0, 5, 5, 3, 0}, BarCase{"pastTheEnd", 0, 0, 4, 9, 4},
                      BarCase{"beforeTheStart", 1, 0, 4, -2, 0},
                      // The lower bound is not taken off the position.
                      BarCase{"lowerBoundIgnored", 0, 2, 6, 2, 2},
                      // Width × position does not fit 32 bits.
                      BarCase{"hugeRange", 0, 0, 2000000000, 1500000000, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressBar, DrawsItsTextCentredOverTheBarAndForgetsANullText) {
    CProgress bar;
    ASSERT_TRUE(bar.Create(L"", WS_VISIBLE | SS_SIMPLE, CRect(0, 0, 120, 30), &uitest::parentWindow(), 1566));
    bar.setVertical(0);
    auto textPixels = [&] {
        int count = 0;
        const COLORREF text = GetSysColor(COLOR_MENUTEXT);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                count += uitest::clientPixel(bar.m_hWnd, x, y) == text;
        return count;
    };
    bar.SetText(L"WWWW");
    const int drawn = textPixels();
    EXPECT_GT(drawn, 0);
    bar.SetText(nullptr);
    EXPECT_EQ(textPixels(), 0);
    bar.DestroyWindow();
}

// A job steps the bar hundreds of times: a step that leaves the filled part
// on the same pixel and the text as it was must not paint again (a mark
// scribbled on the bar shows whether it did), and every visible change must.
TEST(ProgressBar, RepaintsOnlyWhenTheFilledPartOrTheTextChanges) {
    CProgress bar;
    ASSERT_TRUE(bar.Create(L"", WS_VISIBLE | SS_SIMPLE, CRect(0, 0, 100, 20), &uitest::parentWindow(), 1566));
    bar.setVertical(0);
    bar.SetRange(0, 1000);
    bar.SetStep(1);
    bar.SetText(L"A");
    constexpr COLORREF kMark = RGB(255, 0, 255);
    const auto scribble = [&] {
        const HDC dc = ::GetDC(bar.m_hWnd);
        ::SetPixel(dc, 99, 0, kMark);
        ::ReleaseDC(bar.m_hWnd, dc);
        ASSERT_EQ(uitest::clientPixel(bar.m_hWnd, 99, 0), kMark);
    };
    const auto repainted = [&] { return uitest::clientPixel(bar.m_hWnd, 99, 0) != kMark; };
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool visible;
    };
    const std::vector<Change> changes{
        {"a position short of the next pixel", [&] { bar.SetPos(9); }, false},
        {"a step onto the next pixel", [&] { bar.StepIt(); }, true},
        {"the same text", [&] { bar.SetText(L"A"); }, false},
        {"a step onto the same pixel", [&] { bar.StepIt(); }, false},
        {"another text", [&] { bar.SetText(L"B"); }, true},
        {"no text", [&] { bar.SetText(nullptr); }, true},
        {"a range that moves the filled part", [&] { bar.SetRange(0, 100); bar.SetPos(11); }, true},
        {"a position back onto the same pixel", [&] { bar.SetPos(11); }, false},
        {"a step and a text at once", [&] { bar.showStep(12, L"C"); }, true},
        {"the same step and text", [&] { bar.showStep(12, L"C"); }, false},
    };
    for (const Change& change : changes) {
        scribble();
        change.apply();
        EXPECT_EQ(repainted(), change.visible) << change.what;
    }
    bar.DestroyWindow();
}

TEST(ProgressBar, ItsCancelTestDispatchesEverythingWaitingAndNeverCancels) {
    CProgress bar;
    progresstest::MessageRecorder recorder;
    // Timer messages too: only the progress dialog drops them.
    recorder.PostMessage(WM_TIMER, 7);
    recorder.PostMessage(WM_APP);
    EXPECT_FALSE(bar.IsCancelled());
    EXPECT_EQ(recorder.posted(), (std::vector<UINT>{WM_TIMER, WM_APP}));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(ProgressPump, LeavesAQuitForTheApplicationLoop) {
    CProgress bar;
    PostQuitMessage(3);
    EXPECT_FALSE(bar.IsCancelled());
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

} // namespace
