#include "Stopwatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Stopwatch, MeasuresFromTheLastStartWithoutRestarting) {
    Stopwatch watch;
    watch.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float first = watch.getElapsedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const float second = watch.getElapsedSeconds();
    EXPECT_GE(first, 0.03f);
    EXPECT_GT(second, first);

    watch.start();
    EXPECT_LT(watch.getElapsedSeconds(), first);
}
