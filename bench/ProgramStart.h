#pragma once
// For benchmarks that measure what the program does: they start the way the
// program starts, with large blocks on huge pages where the system gives
// them on request, then run as usual.

#include "LargePages.h"

#include <benchmark/benchmark.h>

inline int runBenchmarksAsTheProgramStarts(int argc, char** argv)
{
    platform::restartWithLargePages(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
