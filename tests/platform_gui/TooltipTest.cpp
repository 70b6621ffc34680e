#include "CWnd.h"
#include "Clock.h"
#include "Control.h"
#include "GuiTestSupport.h"
#include "InputTranslation.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// Rests the mouse at screen point p for the delay on the test's clock and
// tells whether the tooltip tip() then shows expected: a tip is waited for
// until it shows; for no tip ("") the clock goes well past the delay in
// which one would have shown.
::testing::AssertionResult restShows(platform::ManualClock& clock, const std::function<HWND()>& tip, POINT p,
                                     const std::wstring& expected, int delay) {
    platform::mouseInput(p, platform::MouseAction::Move, platform::MouseButton::None);
    guitest::pump();
    clock.advance(std::chrono::milliseconds(expected.empty() ? delay + 200 : delay));
    if (expected.empty())
        guitest::pump();
    else
        guitest::pumpUntil([&] { return platform::tooltipShownText(tip()) == expected; });
    const std::wstring shown = platform::tooltipShownText(tip());
    if (shown == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tip shows \"" << QString::fromStdWString(shown).toStdString()
                                         << "\"";
}

// A tooltip over a parent with two tools that the tooltip watches itself:
// a child window by handle whose text comes from TTN_GETDISPINFO, and a
// rectangle of the parent with a fixed text.
class SubclassTooltip : public ::testing::Test {
protected:
    void SetUp() override {
        parent = guitest::createTopLevel(100, 100, 300, 200);
        child = guitest::createChild(parent, 7, 10, 10, 50, 50);
        tip = CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent,
                              nullptr, nullptr, nullptr);
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 10);
        guitest::setHandler([this](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (hwnd == parent && msg == WM_NOTIFY) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                if (info->hdr.code == TTN_GETDISPINFOW && info->hdr.idFrom == reinterpret_cast<UINT_PTR>(child))
                    info->lpszText = const_cast<LPWSTR>(L"child tip");
            }
            return false;
        });
        addTool(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(child), {}, LPSTR_TEXTCALLBACKW);
        addTool(TTF_SUBCLASS, 1, {100, 0, 200, 100}, const_cast<LPWSTR>(L"area tip"));
    }

    void addTool(UINT flags, UINT_PTR id, RECT rect, LPWSTR text) {
        TOOLINFOW info;
        info.uFlags = flags;
        info.hwnd = parent;
        info.uId = id;
        info.rect = rect;
        info.lpszText = text;
        ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
    }

    // Whether the tip shows expected after the mouse moved to client point
    // (x, y) of the parent and rested there.
    ::testing::AssertionResult showsAt(int x, int y, const std::wstring& expected) {
        POINT p{x, y};
        ClientToScreen(parent, &p);
        return restShows(clock, [this] { return tip; }, p, expected, 10);
    }

    platform::ManualClock clock;
    HWND parent = nullptr;
    HWND child = nullptr;
    HWND tip = nullptr;
};

TEST_F(SubclassTooltip, ShowsTheToolsTextsFromTheirWindowsOwnMouseMessages) {
    EXPECT_TRUE(showsAt(20, 20, L"child tip"));
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_TRUE(showsAt(150, 50, L"area tip"));
    EXPECT_TRUE(showsAt(250, 150, L"")) << "off every tool the tip goes";
    EXPECT_FALSE(IsWindowVisible(tip));

    EXPECT_TRUE(showsAt(150, 60, L"area tip"));
    POINT p{150, 60};
    ClientToScreen(parent, &p);
    platform::mouseInput(p, platform::MouseAction::Press, platform::MouseButton::Left);
    guitest::pump();
    EXPECT_EQ(platform::tooltipShownText(tip), L"") << "a click pops the tip";
    platform::mouseInput(p, platform::MouseAction::Release, platform::MouseButton::Left);
}

TEST_F(SubclassTooltip, RemovedToolsAndDestroyedTooltipsWatchNoLonger) {
    TOOLINFOW info;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(child);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(showsAt(20, 20, L""));
    EXPECT_TRUE(showsAt(150, 50, L"area tip"));

    // A tool without TTF_SUBCLASS needs its messages relayed.
    info.uId = 1;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    addTool(0, 2, {100, 0, 200, 100}, const_cast<LPWSTR>(L"relayed"));
    EXPECT_TRUE(showsAt(160, 50, L""));

    DestroyWindow(tip);
    EXPECT_TRUE(showsAt(20, 20, L""));
    EXPECT_TRUE(IsWindow(parent));
}

} // namespace

namespace {

// A window whose left half is one tool, reported only at the second hit
// test over it, with its text asked for; its child button is a tool by the
// default hit test.
class HintWindow : public CWnd {
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override {
        ++hitTests;
        if (point.x >= 100)
            return CWnd::OnToolHitTest(point, info);
        if (!armed) {
            armed = true;
            CancelToolTips(FALSE);
            return -1;
        }
        info->uFlags = 0xC0000101u;
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(m_hWnd);
        info->lpszText = LPSTR_TEXTCALLBACKW;
        return 1;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (info->hdr.code != TTN_NEEDTEXTW)
            return FALSE;
        info->lpszText = const_cast<LPWSTR>(info->hdr.idFrom == reinterpret_cast<UINT_PTR>(m_hWnd) ? L"left half"
                                                                                                 : L"the button");
        tip = info->hdr.hwndFrom;
        SendMessageW(info->hdr.hwndFrom, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
        SendMessageW(info->hdr.hwndFrom, TTM_SETDELAYTIME, TTDT_RESHOW, 10);
        *result = 0;
        return TRUE;
    }
    mutable bool armed = false;
    mutable int hitTests = 0;
    HWND tip = nullptr;  // the tooltip control, once it asked for a text
};

// Whether the window's tip shows expected after the mouse rested at client
// point (x, y) of hwnd; until the window's first text the delay is the
// tooltip's default of 500 ms.
::testing::AssertionResult restsShowing(platform::ManualClock& clock, const HintWindow& window, HWND hwnd, int x,
                                        int y, const std::wstring& expected) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return restShows(clock, [&] { return window.tip; }, p, expected, 500);
}

TEST(FrameworkToolTips, HitTestsChooseTheToolAndItsWindowGivesTheText) {
    platform::ManualClock clock;
    HintWindow window;
    ASSERT_TRUE(window.CreateEx(0, guitest::plainRecorderClass(), L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                nullptr, nullptr));
    HWND button = CreateWindowExW(0, L"Button", L"B", WS_CHILD | WS_VISIBLE, 120, 10, 60, 30, window, 
                                  reinterpret_cast<HMENU>(42), nullptr, nullptr);
    ASSERT_TRUE(window.EnableToolTips(TRUE));

    EXPECT_TRUE(restsShowing(clock, window, window, 20, 20, L"")) << "the first hit test reports no tool";
    EXPECT_TRUE(restsShowing(clock, window, window, 21, 20, L"left half"));
    EXPECT_TRUE(restsShowing(clock, window, window, 150, 80, L"")) << "off every tool";
    EXPECT_TRUE(restsShowing(clock, window, button, 10, 10, L"the button"));
    EXPECT_TRUE(restsShowing(clock, window, window, 22, 20, L"left half"));
    window.CancelToolTips();
    EXPECT_EQ(platform::tooltipShownText(window.tip), L"");

    const int before = window.hitTests;
    window.EnableToolTips(FALSE);
    EXPECT_TRUE(restsShowing(clock, window, window, 30, 30, L""));
    EXPECT_EQ(window.hitTests, before);
    window.DestroyWindow();
}

} // namespace
