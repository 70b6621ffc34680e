/*
 * Tests VxmContext::isConsistent, the check on a VXM description: version, volume count, labels,
 * volume names, weights and the optional background colour. Each case changes one thing in a valid
 * two-volume context and states whether the result must still be consistent.
 */
#include "VxmContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

VxmContext twoVolumes()
{
    VxmContext c;
    c.version = 3;
    c.nrVolumes = 2;
    c.labels = {"a", "b"};
    c.volumeNames = {"x", "y"};
    c.weights = {0.3f, 0.7f};
    return c;
}

TEST(VxmContext, DefaultIsEmptyAndInconsistent)
{
    const VxmContext c;
    EXPECT_EQ(c.version, 0);
    EXPECT_EQ(c.nrVolumes, 0);
    EXPECT_TRUE(c.labels.empty() && c.volumeNames.empty() && c.weights.empty());
    // backgroundColor is optional and empty by default.
    EXPECT_FALSE(c.backgroundColor);
    EXPECT_FALSE(c.isConsistent());
}

TEST(VxmContext, ConsistencyRules)
{
    // The cases show the rules. Versions above 3 fail, and two volumes need version 3. Sixteen
    // labels pass and seventeen fail, and labels are not tied to the volume count. Names and
    // weights must each number nrVolumes. Labels and names hold at most 255 bytes. Weights must
    // lie in range and sum to 1 within a small tolerance, which 0.3 + 0.700001 meets.
    const std::vector<std::tuple<const char*, std::function<void(VxmContext&)>, bool>> cases{
        {"as made", [](VxmContext&) {}, true},
        {"version 4", [](VxmContext& c) { c.version = 4; }, false},
        {"two volumes need version 3", [](VxmContext& c) { c.version = 2; }, false},
        {"one volume in version 1",
         [](VxmContext& c) { c.version = 1, c.nrVolumes = 1, c.volumeNames = {""}, c.weights = {1}; }, true},
        {"five volumes",
         [](VxmContext& c) { c.nrVolumes = 5, c.volumeNames.resize(5), c.weights = {.2f, .2f, .2f, .2f, .2f}; },
         false},
        {"sixteen labels", [](VxmContext& c) { c.labels.assign(16, "l"); }, true},
        {"seventeen labels", [](VxmContext& c) { c.labels.assign(17, "l"); }, false},
        {"a name missing", [](VxmContext& c) { c.volumeNames.pop_back(); }, false},
        {"a weight missing", [](VxmContext& c) { c.weights = {1.0f}; }, false},
        {"255-byte label", [](VxmContext& c) { c.labels[0].assign(255, 'x'); }, true},
        {"256-byte label", [](VxmContext& c) { c.labels[0].assign(256, 'x'); }, false},
        {"256-byte name", [](VxmContext& c) { c.volumeNames[1].assign(256, 'x'); }, false},
        {"weight above 1", [](VxmContext& c) { c.weights = {1.5f, -0.5f}; }, false},
        {"weights not summing to 1", [](VxmContext& c) { c.weights = {0.5f, 0.4f}; }, false},
        {"sum within rounding", [](VxmContext& c) { c.weights = {0.3f, 0.700001f}; }, true},
        {"background colour", [](VxmContext& c) { c.backgroundColor.emplace(1.f, 0.f, 0.f); }, true},
    };
    for (const auto& [name, change, consistent] : cases) {
        SCOPED_TRACE(name);
        VxmContext c = twoVolumes();
        change(c);
        EXPECT_EQ(c.isConsistent(), consistent);
    }
}

} // namespace
