/*
 * Holds the target registry and the process-wide failure handler that require calls on a false
 * condition.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace dravo::fuzz {

namespace {

void abortOnFailure(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

FailureHandler g_failureHandler = abortOnFailure;

} // namespace

std::map<std::string, Target>& targets() {
    static std::map<std::string, Target> all;
    return all;
}

FailureHandler setFailureHandler(FailureHandler handler) {
    const FailureHandler previous = g_failureHandler;
    g_failureHandler = handler ? handler : abortOnFailure;
    // The default comes back as null, so passing the result back to setFailureHandler restores
    // whichever handler was there before.
    return previous == abortOnFailure ? nullptr : previous;
}

void require(bool condition, const char* what) {
    if (!condition)
        g_failureHandler(what);
}

} // namespace dravo::fuzz
