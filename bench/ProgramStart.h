#pragma once
// For benchmarks that measure what the program does: they start the way the
// program starts, with large blocks on huge pages where the system gives
// them on request, then run as usual.

#include "LargePages.h"

#include <benchmark/benchmark.h>

// Restarted the way the program restarts, before any library's start-up code.
[[gnu::used, gnu::section(".preinit_array")]] static void (*const restartEntry)(int, char**, char**) =
    platform::restartWithLargePages;

inline int runBenchmarksAsTheProgramStarts(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
