/*
 * Derives the counter and both tick counts from the same nanosecond reading of platform::clock(),
 * so they advance together; Sleep uses the standard thread functions instead.
 */
#include "Time.h"

#include "Clock.h"

#include <chrono>
#include <thread>

namespace {
std::chrono::nanoseconds sinceEpoch() { return platform::clock().now(); }
} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch()).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

ULONGLONG GetTickCount64() {
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch()).count());
}

// Keeps only the low 32 bits of the 64-bit count, which is what makes it wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD milliseconds) {
    // INFINITE never returns: the thread sleeps one day at a time, forever.
    if (milliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (milliseconds == 0) { // gives up the rest of the time slice
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
