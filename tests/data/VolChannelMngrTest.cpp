/*
 * Tests VolChannelMngr, which keeps a list of channel sets and addresses each channel either by
 * one running index over all sets or by a StructIdx pair of set and channel within that set. The
 * helpers build managers from small 3×3×3 sets. The tests then check index conversion and its
 * range errors, the selection across set changes, how active weights are stored and normalised,
 * queries over the active channels, and the bounding box that joins all sets. Most failures are
 * checked by exception type and by exact message text.
 */
#include "VolChannelMngr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::FloatNear;
using Idx = VolChannelMngr::StructIdx;

// Passes only if f throws E with what() equal to text; if f returns, the test fails, and an
// exception of another type is not caught here and escapes to the test.
template <typename E, typename F>
void expectThrowText(F f, const char* text)
{
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const E& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

// All channels share one 3×3×3 geometry of unit voxels; the first channel goes to the constructor,
// so the loop adds channels - 1 more.
VolChannelSet makeSet(int channels, int bytesPerVoxel = 1)
{
    VolumeGeometryInfo g;
    g.dims = CglXYZ<std::int32_t>(3, 3, 3);
    g.voxelSize = CglXYZ<float>(1.f, 1.f, 1.f);
    g.bytesPerVoxel = bytesPerVoxel;
    VolChannelSet set(VolChannel(VolFileInfo{}), g);
    for (int i = 1; i < channels; ++i)
        set.addVolChannel(VolChannel(VolFileInfo{}));
    return set;
}

// Channels with these stored weights, all active, one set each.
VolChannelMngr withWeights(std::initializer_list<float> weights)
{
    VolChannelMngr m;
    for (float w : weights) {
        m.addSet(makeSet(1));
        // lastSet is the set just added, so each weight lands on the single channel of its own
        // set.
        m.lastSet().getVolChannel(0).setWeight(w);
    }
    return m;
}

TEST(VolChannelMngr, IndexConversions)
{
    VolChannelMngr m;
    // Sets of 2, 1 and 3 channels give running indices 0 and 1 in set 0, 2 in set 1, and 3 to 5 in
    // set 2.
    for (int n : {2, 1, 3})
        m.addSet(makeSet(n));
    EXPECT_EQ(m.getNrVolChannels(), 6);
    // Each mapping is checked both ways, and both getVolChannel overloads must return the same
    // object; for example, running index 5 is the third channel of set 2.
    for (auto [single, pair] : {std::pair{0, Idx{0, 0}}, {2, Idx{1, 0}}, {3, Idx{2, 0}}, {5, Idx{2, 2}}}) {
        EXPECT_EQ(m.toStructIdx(single), pair);
        EXPECT_EQ(m.toSingleIdx(pair), single);
        EXPECT_EQ(&m.getVolChannel(single), &m.getVolChannel(pair));
    }
    EXPECT_EQ(&m.getSetForVolChannel(4), &m.getSet(2));
    expectThrowText<std::out_of_range>([&] { m.toStructIdx(6); }, "VolChannelMngr::toStructIdx() : index out of range");
    // {1, 1} names a set that exists but a channel it lacks, since set 1 holds one channel; {3, 0}
    // names a set past the last one.
    expectThrowText<std::out_of_range>([&] { m.toSingleIdx({1, 1}); },
                                       "VolChannelMngr::toSingleIdx() : volChannel index out of range");
    expectThrowText<std::out_of_range>([&] { m.toSingleIdx({3, 0}); },
                                       "VolChannelMngr::toSingleIdx() : set index out of range");
    // A negative set index is reported as out of range, not converted.
    expectThrowText<std::out_of_range>([&] { m.getVolChannel(Idx{-1, 0}); },
                                       "VolChannelMngr::getVolChannel() : set index out of range");
    expectThrowText<std::out_of_range>([&] { m.getVolChannel(Idx{0, 2}); },
                                       "VolChannelMngr::getVolChannel() : volChannel index out of range");
    expectThrowText<std::out_of_range>([&] { m.getVolChannel(6); },
                                       "VolChannelMngr::getVolChannel() : index out of range.");
    expectThrowText<std::out_of_range>([&] { m.getSetForVolChannel(-1); },
                                       "VolChannelMngr::getSetForVolChannel() : index out of range.");
    expectThrowText<std::out_of_range>([&] { m.getSet(3); }, "VolChannelMngr::getSet() : index out of range.");
}

TEST(VolChannelMngr, EmptyManager)
{
    VolChannelMngr m;
    EXPECT_EQ(m.getNrVolChannels(), 0);
    EXPECT_EQ(m.getDataSize(), 0);
    CglCube<float> box(1.f, 1.f, 1.f);
    CglXYZ<float> voxel(7.f, 7.f, 7.f);
    // With no sets, getBbox reports false and leaves the voxel argument as it was, which the 7s
    // show.
    EXPECT_FALSE(m.getBbox(box, voxel));
    EXPECT_EQ(voxel, CglXYZ<float>(7.f, 7.f, 7.f));
    EXPECT_TRUE(m.getNormActiveWeights().empty());
    expectThrowText<std::out_of_range>([&] { m.select(0); }, "VolChannelMngr::select() : volChannel idx out of range.");
    expectThrowText<std::out_of_range>([&] { m.lastSet(); }, "VolChannelMngr::lastSet() : no sets.");
    expectThrowText<std::runtime_error>([&] { m.dropSet(); }, "VolChannelMngr::dropSet() : volChannelSets is empty.");
    // With nothing selected, the selected channel cannot be fetched; only the exception type is
    // checked here.
    EXPECT_THROW(m.getSelectedVolChannel(), std::out_of_range);
}

TEST(VolChannelMngr, SelectionSurvivesSetChangesAndClearResetsIt)
{
    VolChannelMngr m;
    m.addSet(makeSet(2));
    // Channel 1 of the first set is selected; adding a set and dropping it again must keep both
    // the selection and the channel it refers to.
    m.select(1);
    m.addSet(makeSet(1));
    m.dropSet();
    EXPECT_EQ(m.getSelected(), 1);
    EXPECT_EQ(&m.getSelectedVolChannel(), &m.getVolChannel(1));
    // clear empties the manager and resets the selection to -1.
    m.clear();
    EXPECT_EQ(m.getSelected(), -1);
    EXPECT_EQ(m.getNrSets(), 0);
}

TEST(VolChannelMngr, NormalisedWeightRedistribution)
{
    struct Case {
        const char* what;
        std::initializer_list<float> stored;
        int idx;
        float x;
        std::vector<float> weights;
        std::vector<float> norm;
    };
    // Expected stored weights are the normalised ones scaled so the largest is 1. In the first
    // case 0.5, 0.25, 0.25 divided by 0.5 gives 1, 0.5, 0.5. In the last case all-zero weights
    // count as equal, so 0.25 for channel 0 leaves 0.75, stored as 0.25 / 0.75 = 1/3 and 1.
    const Case cases[] = {
        {"three equal, one to a half", {1, 1, 1}, 0, 0.5f, {1.f, 0.5f, 0.5f}, {0.5f, 0.25f, 0.25f}},
        {"two halves, second to all", {0.5f, 0.5f}, 1, 1.f, {0.f, 1.f}, {0.f, 1.f}},
        {"all zero share equally", {0, 0}, 0, 0.25f, {1.f / 3, 1.f}, {0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolChannelMngr m = withWeights(c.stored);
        m.setNormActiveWeight(c.idx, c.x);
        const auto w = m.getActiveWeights();
        const auto n = m.getNormActiveWeights();
        ASSERT_EQ(w.size(), c.weights.size());
        for (std::size_t k = 0; k < w.size(); ++k) {
            EXPECT_FLOAT_EQ(w[k], c.weights[k]);
            EXPECT_FLOAT_EQ(n[k], c.norm[k]);
        }
    }
    // Giving one channel all of the weight drives the others to 0; FloatNear allows for rounding
    // around 0, where FloatEq's relative tolerance would be far too tight.
    VolChannelMngr m = withWeights({1, 1, 1});
    m.setNormActiveWeight(0, 1.f);
    EXPECT_THAT(m.getNormActiveWeights(), ElementsAre(FloatNear(1.f, 1e-6f), FloatNear(0.f, 1e-6f), FloatNear(0.f, 1e-6f)));
}

TEST(VolChannelMngr, ZeroWeightsNeverGiveNaN)
{
    // Redistribution can leave channels at exactly 0; deactivating the one
    // that held everything leaves only zeros.
    VolChannelMngr m = withWeights({0.5f, 0.5f, 0.5f});
    // Only channel 0 keeps weight. After it is deactivated, the two active weights sum to 0, and
    // normalising is expected to fall back to equal shares of 0.5, also after setNormActiveWeight.
    m.setActiveWeights({1.f, 0.f, 0.f});
    m.getVolChannel(0).setActive(false);
    EXPECT_FLOAT_EQ(m.getSumActiveWeights(), 0.f);
    EXPECT_THAT(m.getNormActiveWeights(), ElementsAre(FloatEq(0.5f), FloatEq(0.5f)));
    m.setNormActiveWeight(1, 0.5f);
    EXPECT_THAT(m.getNormActiveWeights(), ElementsAre(FloatEq(0.5f), FloatEq(0.5f)));
}

TEST(VolChannelMngr, WeightErrorsChangeNothing)
{
    VolChannelMngr one = withWeights({0.3f});
    // A single active channel normalises to 1 rather than to its stored 0.3, and its normalised
    // weight cannot be set.
    EXPECT_THAT(one.getNormActiveWeights(), ElementsAre(1.f));
    expectThrowText<std::logic_error>([&] { one.setNormActiveWeight(0, 0.5f); },
                                      "VolChannelMngr::setNormActiveWeight() : nrActiveVolChannels must be greater than one.");

    VolChannelMngr m = withWeights({0.2f, 0.4f, 0.6f});
    // Channel 1 is now inactive. Index 3 lies past the three channels and index 1 names the
    // inactive channel, so setNormActiveWeight takes channel indices, not positions among the
    // active channels.
    m.getVolChannel(1).setActive(false);
    expectThrowText<std::out_of_range>([&] { m.setNormActiveWeight(3, 0.5f); },
                                       "VolChannelMngr::setNormActiveWeight() : volChanIdx is out of range.");
    expectThrowText<std::out_of_range>([&] { m.setNormActiveWeight(1, 0.5f); },
                                       "VolChannelMngr::setNormActiveWeight() : volChannel idx must be active.");
    expectThrowText<std::out_of_range>([&] { m.setNormActiveWeight(0, 1.5f); },
                                       "VolChannelMngr::setNormActiveWeight() : normWeight must be in [0, 1] range.");
    expectThrowText<std::logic_error>([&] { m.setActiveWeights({1.f}); },
                                      "VolChannelMngr::setActiveWeights() : size of weights argument doesn't match nr of active volChannels.");
    // None of the refused calls changed the active weights 0.2 and 0.6.
    EXPECT_THAT(m.getActiveWeights(), ElementsAre(0.2f, 0.6f));
    // resetWeights returns 3, one per channel including the inactive one, and afterwards both
    // active weights are 1.
    EXPECT_EQ(m.resetWeights(), 3);
    EXPECT_THAT(m.getActiveWeights(), ElementsAre(1.f, 1.f));
}

TEST(VolChannelMngr, ActiveChannelQueries)
{
    VolChannelMngr m;
    // Set 0 holds two 2-byte channels (running indices 0 and 1) and set 1 holds one 1-byte channel
    // (running index 2).
    m.addSet(makeSet(2, 2));
    m.addSet(makeSet(1, 1));
    m.getVolChannel(0).setWeight(0.25f);
    m.getVolChannel(1).setActive(false);
    m.getVolChannel(1).setCuttingMode(2);
    m.getVolChannel(2).setWeight(0.75f);
    EXPECT_EQ(m.getActiveStructIdxs(), (std::vector<Idx>{{0, 0}, {1, 0}}));
    EXPECT_THAT(m.getActiveWeights(), ElementsAre(0.25f, 0.75f));
    // Channel 1 has cutting mode 2 but is inactive, so it counts neither for isCuttingModeActive
    // nor against uniformity; the active channels are all at mode 0.
    EXPECT_FALSE(m.isCuttingModeActive());
    EXPECT_TRUE(m.isCuttingModeUniform());
    m.getVolChannel(0).setCuttingMode(1);
    m.getVolChannel(2).setCuttingMode(1);
    EXPECT_TRUE(m.isCuttingModeUniform());
    m.getVolChannel(2).setCuttingMode(0);
    EXPECT_FALSE(m.isCuttingModeUniform());
    // Active modes 1 and 0 differ, and any nonzero active mode makes cutting active.
    EXPECT_TRUE(m.isCuttingModeActive());

    EXPECT_TRUE(m.isWordSetActive());
    m.getVolChannel(0).setActive(false);
    // With channel 0 off, the 2-byte set has no active channel left, while the 1-byte set still
    // does.
    EXPECT_FALSE(m.isWordSetActive());
    EXPECT_TRUE(m.isByteSetActive());
    // A bytes-per-voxel value of 4 is rejected with a logic_error.
    expectThrowText<std::logic_error>([&] { m.isBytesPerVoxelSetActive(4); },
                                      "VolChannelMngr::isBytesPerVoxelSetActive() : unexpected value for bytesPerVoxel.");

    // Key frames cover all three channels, inactive ones included, and copy each channel's active
    // flag, cutting mode and weight.
    const auto frames = m.getVolChannelKeyFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[1].isActive);
    EXPECT_EQ(frames[1].cuttingMode, 2);
    EXPECT_EQ(frames[2].weight, 0.75f);
    // setAllActive returns 3, the channel count, although only channels 0 and 1 were inactive.
    EXPECT_EQ(m.setAllActive(true), 3);
    EXPECT_EQ(m.getNrActiveVolChannels(), 3);
}

TEST(VolChannelMngr, BoundingBoxOfAllSets)
{
    // Each box is centred on its position and spans (dims - 1) × voxel size per axis, as the
    // expected corners show.
    auto setWith = [](CglXYZ<std::int32_t> dims, CglXYZ<float> voxel, CglXYZ<float> position) {
        VolumeGeometryInfo g;
        g.dims = dims;
        g.voxelSize = voxel;
        g.position = position;
        g.bytesPerVoxel = 1;
        return VolChannelSet(VolChannel(VolFileInfo{}), g);
    };
    VolChannelMngr m;
    // (-1,-1,-1)-(1,1,1) and (0,0,-2)-(3,0.5,0).
    m.addSet(setWith({101, 101, 101}, {0.02f, 0.02f, 0.02f}, {0.f, 0.f, 0.f}));
    m.addSet(setWith({301, 1, 11}, {0.01f, 0.03f, 0.2f}, {1.5f, 0.25f, -1.f}));
    // getSet gives access to the stored geometry, so before getBbox runs these edits make set 1
    // 101 slices of 0.02. Its z then spans 100 × 0.02 = 2 around -1, that is -2 to 0, and its x
    // spans 300 × 0.01 = 3 around 1.5, that is 0 to 3.
    m.getSet(1).getVolumeGeometryInfo().voxelSize.z = 0.02f;
    m.getSet(1).getVolumeGeometryInfo().dims.z = 101;
    CglCube<float> box(0.f, 0.f, 0.f);
    CglXYZ<float> voxel;
    ASSERT_TRUE(m.getBbox(box, voxel));
    EXPECT_NEAR(box.lbf.x, -1.f, 1e-5f);
    EXPECT_NEAR(box.lbf.y, -1.f, 1e-5f);
    EXPECT_NEAR(box.lbf.z, -2.f, 1e-5f);
    EXPECT_NEAR(box.rtb.x, 3.f, 1e-5f);
    EXPECT_NEAR(box.rtb.y, 1.f, 1e-5f);
    EXPECT_NEAR(box.rtb.z, 1.f, 1e-5f);
    // The reported voxel is the smallest per axis over all sets: min(0.02, 0.01), min(0.02, 0.03)
    // and min(0.02, 0.02).
    EXPECT_EQ(voxel, CglXYZ<float>(0.01f, 0.02f, 0.02f));
}

} // namespace
