// A test that ends with a quit message waiting in the thread's queue (a
// main window destroyed without its messages being handled) fails, and the
// quit is taken away: left there, it would end the next test's modal dialogs
// and message loops at once, whichever test ran next.

#include "MessageApi.h"
#include "Win32.h"

#include <gtest/gtest.h>

namespace {

class LeftQuitCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            ADD_FAILURE() << "the test left a quit message in the queue (exit code " << msg.wParam
                          << "): handle the messages after destroying the main window";
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LeftQuitCheck);
    return true;
}();

} // namespace
