/*
 * Checks, with a manual clock, that a stopwatch reports the seconds since its latest start, that
 * reading it does not restart it, and that restarting one watch leaves another alone.
 */
#include "Stopwatch.h"

#include "Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Stopwatch, MeasuresFromTheLastStartWithoutRestarting) {
    platform::ManualClock clock;
    Stopwatch watch, whole;
    whole.start();
    watch.start();
    clock.advance(30ms);
    EXPECT_FLOAT_EQ(watch.getElapsedSeconds(), 0.03f);
    clock.advance(10ms);
    EXPECT_FLOAT_EQ(watch.getElapsedSeconds(), 0.04f) << "reading does not restart";

    watch.start();
    EXPECT_FLOAT_EQ(watch.getElapsedSeconds(), 0.0f);
    clock.advance(5ms);
    EXPECT_FLOAT_EQ(watch.getElapsedSeconds(), 0.005f);
    // whole saw all three advances: 30 + 10 + 5 ms.
    EXPECT_FLOAT_EQ(whole.getElapsedSeconds(), 0.045f);
}
