#pragma once
// The performance counter and tick count on the steady clock, and Sleep.
// The counter runs in nanoseconds, so its frequency is 10^9.

#include "WinKernel.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Milliseconds since an arbitrary start; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
