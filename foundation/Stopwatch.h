#pragma once
// Times frames and interactions with the performance counter.

#include "WinTypes.h"

class Stopwatch {
public:
    // Reads the counter frequency; start() must be called before the first
    // reading.
    Stopwatch();

    void start();
    // Seconds since start(), without restarting.
    float getElapsedSeconds() const;

private:
    LONGLONG m_frequency;
    LONGLONG m_start = 0;
};
