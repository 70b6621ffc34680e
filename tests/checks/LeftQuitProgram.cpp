// The app tests' check that no test leaves a quit in the queue
// (tests/app/LeftQuitCheck.cpp, linked in here as into test_app), tried on
// a test that leaves one: the check must fail that test, naming the quit's
// exit code, and take the quit away, so that the next test finds none.
// Run by left-quit-check-test.sh, which reads what the run says.

#include "MessageApi.h"
#include "Win32.h"

#include <gtest/gtest.h>

namespace {

TEST(LeftQuit, ATestLeavesAQuitInTheQueue) { PostQuitMessage(7); }

TEST(LeftQuit, TheNextTestFindsNoQuit)
{
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

} // namespace
