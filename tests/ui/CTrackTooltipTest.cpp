/*
 * Tests CTrackTooltip, a tip window placed from the cursor. The tests cover its placement below
 * the cursor and inside the screen, the active switch, the mouse capture that keeps it up during a
 * drag, and the thread message hook that hides it when the mouse leaves the owner. The hook tests
 * put a recording hook in front so they can check that every marked message is passed on.
 */
#include "CTrackTooltip.h"
#include "UiTestSupport.h"

#include "CursorApi.h"
#include "IconApi.h"
#include "InputApi.h"
#include "MessageApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class TrackTooltip : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner = uitest::parentWindow().GetSafeHwnd();
        ASSERT_TRUE(m_tip.create(m_owner));
        m_tip.setActive(true);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }

    // The cursor is moved first, because setText places the tip from where the cursor is at that
    // moment.
    RECT shownAt(POINT cursor, const std::wstring& text) {
        SetCursorPos(cursor.x, cursor.y);
        m_tip.setText(text);
        RECT r{};
        m_tip.getWindowRect(&r);
        return r;
    }

    HWND m_owner = nullptr;
    CTrackTooltip m_tip;
};

TEST_F(TrackTooltip, ShowsBelowTheCursorAndStaysOnTheScreen) {
    const int right = GetSystemMetrics(SM_CXFULLSCREEN);
    // The bottom that the tip is kept above is the full-screen height plus one caption height.
    const int bottom = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    const int cursorHeight = GetSystemMetrics(SM_CYCURSOR);

    const RECT plain = shownAt({100, 100}, L"Value 42");
    EXPECT_TRUE(IsWindowVisible(m_tip.window()));
    EXPECT_EQ(plain.left, 100);
    EXPECT_EQ(plain.top, 100 + cursorHeight);  // the arrow's hot spot is its tip
    const SIZE text = m_tip.measureText(L"Value 42");
    // The tip is 8 pixels wider and 4 taller than its text.
    EXPECT_EQ(plain.right - plain.left, text.cx + 8);
    EXPECT_EQ(plain.bottom - plain.top, text.cy + 4);

    // Near the right edge the tip shifts left until its right side meets the edge. Near the bottom
    // it goes above the cursor and ends at the cursor's y.
    const RECT atRight = shownAt({right - 5, 100}, L"A text wider than five pixels");
    EXPECT_EQ(atRight.right, right);
    const RECT atBottom = shownAt({100, bottom - 5}, L"Low");
    EXPECT_EQ(atBottom.bottom, bottom - 5) << "above the cursor";

    const RECT twoLines = shownAt({100, 100}, L"Line one\nLine two");
    EXPECT_EQ(twoLines.bottom - twoLines.top, 2 * text.cy + 4);

    m_tip.setText(std::wstring(600, L'x'));
    // Longer text is cut to 511 characters.
    EXPECT_EQ(m_tip.text().size(), 511u);

    m_tip.setText(L"");
    EXPECT_FALSE(IsWindowVisible(m_tip.window()));
}

TEST_F(TrackTooltip, ShowsNothingUntilActivatedAndHidesOnlyWithoutCapture) {
    m_tip.setActive(false);
    m_tip.setText(L"Quiet");
    EXPECT_FALSE(IsWindowVisible(m_tip.window()));
    m_tip.setActive(true);
    m_tip.setText(L"Shown");
    EXPECT_TRUE(IsWindowVisible(m_tip.window()));

    // A drag holds the capture: an empty text and hide() leave it up.
    SetCapture(m_owner);
    m_tip.setText(L"");
    m_tip.hide();
    EXPECT_TRUE(IsWindowVisible(m_tip.window()));
    ReleaseCapture();
    m_tip.hide();
    EXPECT_FALSE(IsWindowVisible(m_tip.window()));
    // hide() also deactivates the tip; hiding through the hook, in the next test, does not.
    EXPECT_FALSE(m_tip.isActive());
}

constexpr LPARAM kMarker = 0x5A5A;

// A hook installed before the tooltip's, so that it comes after it.
std::vector<UINT> seenByEarlierHook;
HHOOK earlierHook = nullptr;
// Records only messages that carry the marker, so other traffic does not change the count, and
// passes every message on.
LRESULT recordingHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && msg->lParam == kMarker)
        seenByEarlierHook.push_back(msg->message);
    return CallNextHookEx(earlierHook, code, wParam, lParam);
}

TEST(TrackTooltipHook, TheMouseLeavingTheOwnerHidesTheTipAndEveryMessageGoesOn) {
    HWND owner = uitest::parentWindow().GetSafeHwnd();
    earlierHook = SetWindowsHookExW(WH_GETMESSAGE, recordingHook, nullptr, GetCurrentThreadId());
    seenByEarlierHook.clear();
    {
        CTrackTooltip tip;
        ASSERT_TRUE(tip.create(owner));
        tip.setActive(true);
        tip.setText(L"Over the owner");
        ASSERT_TRUE(IsWindowVisible(tip.window()));

        SetCapture(owner);
        // Two marked posts: during the capture the tip stays up, and after the release it hides.
        // Both must reach the earlier hook, hence the count of 2.
        PostMessageW(owner, WM_MOUSELEAVE, 0, kMarker);
        uitest::pump();
        EXPECT_TRUE(IsWindowVisible(tip.window())) << "a drag keeps it";
        ReleaseCapture();

        PostMessageW(owner, WM_MOUSELEAVE, 0, kMarker);
        uitest::pump();
        EXPECT_FALSE(IsWindowVisible(tip.window()));
        EXPECT_TRUE(tip.isActive()) << "the hook only hides";
    }
    // Unhooked only after the tip, and with it the tip's hook, is gone at the end of the block.
    UnhookWindowsHookEx(earlierHook);
    EXPECT_EQ(std::count(seenByEarlierHook.begin(), seenByEarlierHook.end(), UINT{WM_MOUSELEAVE}), 2);
}

TEST(TrackTooltipHook, TheLastTooltipTakesTheHookAway) {
    HWND owner = uitest::parentWindow().GetSafeHwnd();
    auto first = std::make_unique<CTrackTooltip>();
    auto second = std::make_unique<CTrackTooltip>();
    ASSERT_TRUE(first->create(owner));
    ASSERT_TRUE(second->create(owner));
    first.reset();
    second->setActive(true);
    second->setText(L"Still hooked");
    // Destroying the first tip must leave the hook in place while the second lives, so a leave
    // message still hides the second.
    PostMessageW(owner, WM_MOUSELEAVE, 0, 0);
    uitest::pump();
    EXPECT_FALSE(IsWindowVisible(second->window()));
    const HWND window = second->window();
    second.reset();
    // Destroying the last tip also destroys its window.
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
