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

struct Registration {
    Registration(const char* name, Target target) { targets()[name] = target; }
};

} // namespace dravo::fuzz

#define DRAVO_FUZZ_TARGET(name)                                                        \
    static void fuzzTarget_##name(const std::uint8_t* data, std::size_t size);         \
    static const ::dravo::fuzz::Registration fuzzRegistration_##name(#name,             \
                                                                    fuzzTarget_##name); \
    static void fuzzTarget_##name(const std::uint8_t* data, std::size_t size)
