#pragma once
// A fuzz target is a function that feeds arbitrary bytes to one reader.
// Each lives in fuzz/targets/<name>.cpp and registers itself by name, so
// that the same code runs under libFuzzer (one program per target, built
// with scripts/fuzz) and in the test suite, which replays every kept input
// of fuzz/corpus/<name>/ through it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace dravo::fuzz {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

std::map<std::string, Target>& targets();

// A target checks what its reader promises about an input (that what it
// accepts is usable, that what it refuses is refused cleanly) with require.
// A broken promise goes to the failure handler: by default it is printed and
// the program aborts, which libFuzzer keeps as a crashing input; the test
// suite's replay records it as a failure of that input instead.
using FailureHandler = void (*)(const char* what);
// Installs handler (null for the default) and returns the one before.
FailureHandler setFailureHandler(FailureHandler handler);
void require(bool condition, const char* what);

struct Registration {
    Registration(const char* name, Target target) { targets()[name] = target; }
};

} // namespace dravo::fuzz

#define DRAVO_FUZZ_TARGET(name)                                                        \
    static void fuzzTarget_##name(const std::uint8_t* data, std::size_t size);         \
    static const ::dravo::fuzz::Registration fuzzRegistration_##name(#name,             \
                                                                    fuzzTarget_##name); \
    static void fuzzTarget_##name(const std::uint8_t* data, std::size_t size)
