#include "Control.h"
#include "GuiTestSupport.h"
#include "InputTranslation.h"

#include <gtest/gtest.h>

namespace {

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

    // The tip shown after the mouse moved to client point (x, y) of the
    // parent and rested there.
    std::wstring tipAt(int x, int y) {
        POINT p{x, y};
        ClientToScreen(parent, &p);
        platform::mouseInput(p, platform::MouseAction::Move, platform::MouseButton::None);
        guitest::pump();
        guitest::pumpFor(80);
        return platform::tooltipShownText(tip);
    }

    HWND parent = nullptr;
    HWND child = nullptr;
    HWND tip = nullptr;
};

TEST_F(SubclassTooltip, ShowsTheToolsTextsFromTheirWindowsOwnMouseMessages) {
    EXPECT_EQ(tipAt(20, 20), L"child tip");
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(tipAt(150, 50), L"area tip");
    EXPECT_EQ(tipAt(250, 150), L"") << "off every tool the tip goes";
    EXPECT_FALSE(IsWindowVisible(tip));

    EXPECT_EQ(tipAt(150, 60), L"area tip");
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
    EXPECT_EQ(tipAt(20, 20), L"");
    EXPECT_EQ(tipAt(150, 50), L"area tip");

    // A tool without TTF_SUBCLASS needs its messages relayed.
    info.uId = 1;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    addTool(0, 2, {100, 0, 200, 100}, const_cast<LPWSTR>(L"relayed"));
    EXPECT_EQ(tipAt(160, 50), L"");

    DestroyWindow(tip);
    EXPECT_EQ(tipAt(20, 20), L"");
    EXPECT_TRUE(IsWindow(parent));
}

} // namespace
