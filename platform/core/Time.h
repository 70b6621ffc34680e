#pragma once
// The performance counter and tick count, read from platform::clock()
// (Clock.h), and Sleep, which always waits in real time.
// The counter runs in nanoseconds, so its frequency is 10^9.

#include "WinKernel.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since an arbitrary start; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
