/*
 * Checks the emulated event objects and time sources. Manual-reset events stay signalled until
 * reset, auto-reset events release one wait, and closed or invented handles fail. Under a
 * ManualClock, the performance counter and tick counts move with the clock, while Sleep uses real
 * time.
 */
#include "Clock.h"
#include "Events.h"
#include "Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Events, ManualResetStaysSignalledAutoResetReleasesOneWait) {
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Created already signalled, so the first zero-timeout wait takes the signal and the second
    // one times out.
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(manual && automatic);

    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    // Set before the wait began or while it blocks, the wait takes the signal.
    std::thread setter([automatic] { SetEvent(automatic); });
    EXPECT_EQ(WaitForSingleObject(automatic, INFINITE), WAIT_OBJECT_0);
    setter.join();
    // The blocking wait consumed the signal, so the event is reset again.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_FALSE(SetEvent(manual));
    // A failed call on a closed handle sets the last error to ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
}

TEST(Time, CounterAndTicksFollowTheClockInTheirUnits) {
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // A frequency of 10^9 makes one counter unit a nanosecond, so 20 ms is 20,000,000 counts and
    // 20 ticks.
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
    platform::ManualClock clock;
    const ULONGLONG ticks = GetTickCount64();
    QueryPerformanceCounter(&before);
    clock.advance(std::chrono::milliseconds(20));
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 20'000'000);
    EXPECT_EQ(GetTickCount64() - ticks, 20u);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(GetTickCount64()));
}

TEST(Time, SleepWaitsAtLeastItsTime) {
    // Sleep is real time whatever clock the counter reads.
    platform::ManualClock clock;
    const auto start = std::chrono::steady_clock::now();
    Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}
