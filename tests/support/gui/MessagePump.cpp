/*
 * Drains the thread's message queue, and polls for a condition by pumping between checks until the
 * condition holds or kWaitDeadline has passed since the first pump.
 */
#include "MessagePump.h"

#include "MessageApi.h"
#include "TestSupport.h"

#include <chrono>
#include <thread>

namespace dravo::test {

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit has already been removed from the queue; it is not dispatched, and the drain
        // stops there.
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& pumpOnce) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        pumpOnce();
        if (done())
            return true;
        // done() is tested before the deadline, so a condition met on the last pump still counts
        // as success.
        if (std::chrono::steady_clock::now() - start > kWaitDeadline)
            return false;
        std::this_thread::yield();
    }
}

} // namespace dravo::test
