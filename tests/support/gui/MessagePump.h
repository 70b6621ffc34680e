#pragma once
// Dispatching the window layer's messages in tests, and waiting for what
// the dispatched messages bring about.

#include <functional>

namespace dravo::test {

// Dispatches everything waiting (posted, paint, due timers), up to a quit.
void pump();
// Pumps with pumpOnce until done() holds, or false after kWaitDeadline.
bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& pumpOnce = pump);
// What must not happen before a delay ends (a timer, a hover, a tip) is
// checked on a platform::ManualClock (Clock.h), never by pumping a while.

} // namespace dravo::test
