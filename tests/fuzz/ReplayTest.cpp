#include "FuzzTarget.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A target's broken promise fails the input being replayed.
void failInput(const char* what) { ADD_FAILURE() << what; }

} // namespace

// Every target has kept inputs (seeds, and every input that once made a
// reader fail) in fuzz/corpus/<target>/; each must go through its target
// without a sanitizer report and keep every promise the target checks.
TEST(FuzzReplay, KeptInputsStayHarmless) {
    const fs::path corpus = DRAVO_FUZZ_CORPUS;
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    ASSERT_FALSE(dravo::fuzz::targets().empty());
    const auto previous = dravo::fuzz::setFailureHandler(failInput);
    for (const auto& [name, target] : dravo::fuzz::targets()) {
        const fs::path folder = corpus / name;
        if (!fs::is_directory(folder)) {
            ADD_FAILURE() << "no kept inputs for the fuzz target " << name << " in " << folder;
            continue;
        }
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = dravo::test::readFile(entry.path());
            target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        }
        EXPECT_GT(inputs, 0) << "no kept inputs for the fuzz target " << name << " in " << folder;
    }
    dravo::fuzz::setFailureHandler(previous);
}

// A corpus folder of no target would never be replayed.
TEST(FuzzReplay, EveryCorpusFolderBelongsToATarget) {
    for (const auto& entry : fs::directory_iterator(fs::path(DRAVO_FUZZ_CORPUS)))
        EXPECT_TRUE(dravo::fuzz::targets().count(entry.path().filename().string()))
            << entry.path() << " belongs to no fuzz target";
}
