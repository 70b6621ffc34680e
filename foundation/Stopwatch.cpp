/*
 * Measures elapsed time by reading the performance counter at start() and again at each query. The
 * difference in counts is divided by the counter frequency, which is read once at construction.
 */
#include "Stopwatch.h"

#include "Time.h"

Stopwatch::Stopwatch() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    m_frequency = frequency.QuadPart;
}

void Stopwatch::start() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    m_start = now.QuadPart;
}

float Stopwatch::getElapsedSeconds() const {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const LONGLONG counts = now.QuadPart - m_start;
    return static_cast<float>(static_cast<double>(counts) / static_cast<double>(m_frequency));
}
