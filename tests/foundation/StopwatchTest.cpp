#include "Stopwatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Stopwatch, MeasuresFromTheLastStartWithoutRestarting) {
    // A second watch that is never restarted: however long the machine
    // stalls between the steps, it has run 40 ms longer than a restart.
    Stopwatch watch, whole;
    whole.start();
    watch.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float first = watch.getElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const float second = watch.getElapsedSeconds();
    EXPECT_GE(first, 0.03f);
    EXPECT_GT(second, first);

    watch.start();
    const float restarted = watch.getElapsedSeconds();
    EXPECT_LT(restarted + 0.035f, whole.getElapsedSeconds());
}
