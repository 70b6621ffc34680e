// The libFuzzer entry of a program built from exactly one target.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dravo::fuzz::Target target = dravo::fuzz::targets().begin()->second;
    target(data, size);
    return 0;
}
