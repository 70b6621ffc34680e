/*
 * Keeps the process-wide clock pointer, which points at a steady-clock instance unless a
 * ManualClock is alive; a ManualClock installs itself when constructed and puts the previous clock
 * back when destroyed.
 */
#include "Clock.h"

#include <cassert>

namespace platform {
namespace {

class SteadyClock final : public Clock {
public:
    std::chrono::nanoseconds now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};

const SteadyClock g_steady;
// Worker threads read the counter while a test may swap the clock.
std::atomic<const Clock*> g_clock{&g_steady};

} // namespace

const Clock& clock() { return *g_clock.load(std::memory_order_acquire); }

// Starts at the current reading of the clock in use and then takes its place; the release store
// pairs with the acquire load in clock().
ManualClock::ManualClock() : m_now(platform::clock().now().count()), m_previous(&platform::clock()) {
    assert(m_previous == &g_steady && "one manual clock at a time");
    g_clock.store(this, std::memory_order_release);
}

ManualClock::~ManualClock() { g_clock.store(m_previous, std::memory_order_release); }

// m_now is atomic because a test advances it while worker threads read it.
std::chrono::nanoseconds ManualClock::now() const { return std::chrono::nanoseconds(m_now.load()); }

void ManualClock::advance(std::chrono::nanoseconds by) { m_now.fetch_add(by.count()); }

} // namespace platform
