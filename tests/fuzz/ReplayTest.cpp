#include "FuzzTarget.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Every input that once made a reader fail is kept in fuzz/corpus/<target>/
// and must go through its reader without a crash or a sanitizer report.
TEST(FuzzReplay, KeptInputsStayHarmless) {
    for (const auto& [name, target] : dravo::fuzz::targets()) {
        const fs::path folder = fs::path(DRAVO_FUZZ_CORPUS) / name;
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = dravo::test::readFile(entry.path());
            target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}
