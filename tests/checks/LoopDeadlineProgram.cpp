// The tests' deadline of the loops they run (tests/support/gui/LoopDeadline),
// tried on loops that never end: a modal dialog nobody answers, a bar's drag
// whose button is never released, a context menu nobody closes and an
// application loop that no quit reaches. Each must fail its test with the
// deadline's message, naming the test and the loop, and be ended from
// outside, so that the test goes on and the next one runs. Run by
// loop-deadline-check-test.sh with the deadline shortened through
// DRAVO_LOOP_DEADLINE.

#include "CControlBar.h"
#include "CFrameWnd.h"
#include "CToolBar.h"
#include "CWinApp.h"
#include "DialogApi.h"
#include "DialogTemplate.h"
#include "InputTranslation.h"
#include "MenuApi.h"
#include "MessagePump.h"
#include "TestApplication.h"
#include "Win32.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool environment = [] {
    dravo::test::addTestApplication("loop_deadline_program");
    return true;
}();

TEST(Deadline, AModalDialogThatNobodyAnswers) {
    platform::DialogTemplate t;
    t.caption = L"Never answered";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 120;
    t.cy = 60;
    const HWND dialog = platform::createDialog(t, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(platform::runModalDialog(dialog, nullptr), IDCANCEL);
    DestroyWindow(dialog);
}

// A frame with a bar docked at its top; a press on the bar's gripper starts
// the bar's drag, which waits for the button's release.
TEST(Deadline, ADragWhoseButtonIsNeverReleased) {
    auto& frame = *new CFrameWnd;  // deletes itself with its window
    const LPCWSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW));
    ASSERT_TRUE(frame.CreateEx(0, cls, L"Frame", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
    const UINT buttons[] = {101, 102, 103};
    ASSERT_TRUE(bar.SetButtons(buttons, 3));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar);
    frame.RecalcLayout();
    dravo::test::pump();
    // On the gripper, left of the buttons.
    CRect where;
    bar.GetWindowRect(&where);
    const CPoint at(where.left + 3, where.CenterPoint().y);
    ASSERT_EQ(::WindowFromPoint(at), bar.m_hWnd);
    platform::mouseInput(at, platform::MouseAction::Move, platform::MouseButton::None);
    platform::mouseInput(at, platform::MouseAction::Press, platform::MouseButton::Left);
    dravo::test::pump();
    // Ended as by Escape: the bar stays where it was, and lets go of the mouse.
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(bar.IsFloating());
    platform::mouseInput(at, platform::MouseAction::Release, platform::MouseButton::Left);
    dravo::test::pump();
    frame.DestroyWindow();
}

TEST(Deadline, AContextMenuThatNobodyCloses) {
    const HWND owner = CreateWindowExW(0, AfxRegisterWndClass(0), L"Owner", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, L"Never chosen");
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 60, 60, 0, owner, nullptr), 0);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(Deadline, AnApplicationLoopThatNoQuitReaches) {
    CWinApp app(L"LoopDeadline");
    EXPECT_EQ(app.Run(), 1);
}

// The loops above were ended, and nothing of them is left in the way.
TEST(Deadline, TheNextTestRuns) {
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
