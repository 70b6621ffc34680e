#pragma once
// The time that the performance counter, the tick count and the window
// layer's timers, delays and message times are read from. It is the
// system's steady clock; a test puts a ManualClock in its place to decide
// itself when a delay has passed, so that it can check what must not happen
// yet without waiting and what must happen without depending on the load of
// the machine.

#include <atomic>
#include <chrono>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary start; it never goes back.
    virtual std::chrono::nanoseconds now() const = 0;
};

// The clock in use.
const Clock& clock();

// A clock that stands still until it is advanced, in use while it lives.
// It starts where the clock before it stood, so no time runs backwards.
// Only one may live at a time.
class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::chrono::nanoseconds now() const override;
    void advance(std::chrono::nanoseconds by);

private:
    std::atomic<std::chrono::nanoseconds::rep> m_now;
    const Clock* m_previous;
};

} // namespace platform
