/*
 * Tests the pieces a channel manager is built from: DataMapping's value range and unit,
 * VolChannel's defaults, limits and copies, VolumeGeometryInfo's physical size, box and byte
 * count, and VolChannelSet's channel indexing, texture layout and transfer-function table length.
 * FakeLimits reports a settable maximum texture size through the GlLimits hook, which only the
 * table-length test installs.
 */
#include "DataMapping.h"
#include "GlLimits.h"
#include "VolChannel.h"
#include "VolChannelSet.h"
#include "VolumeGeometryInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace {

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

VolumeGeometryInfo geometry(int x, int y, int z, float voxel, int bytesPerVoxel = 1)
{
    VolumeGeometryInfo g;
    g.dims = CglXYZ<std::int32_t>(x, y, z);
    g.voxelSize = CglXYZ<float>(voxel, voxel, voxel);
    g.bytesPerVoxel = bytesPerVoxel;
    return g;
}

// Returns whatever size the test stores, so one test can drive getSizeTransFunctMap through
// several limits.
struct FakeLimits : GlLimits {
    std::int32_t size = 0;
    std::int32_t getMaxTextureSize() const override { return size; }
};

TEST(DataMapping, RangeAndUnit)
{
    DataMapping m;
    EXPECT_EQ(m.map(0.5f), 0.5f);
    // A range of 0.000001 is refused as too small; a NaN bound is refused too and leaves the
    // default maximum of 1 in place.
    expectThrowText<std::runtime_error>([&] { m.setMinMax(2.f, 2.000001f); },
                                        "DataMapping::setMinMax() : |max - min| is too small!");
    EXPECT_THROW(m.setMinMax(std::numeric_limits<float>::quiet_NaN(), 1.f), std::runtime_error);
    EXPECT_EQ(m.getMax(), 1.f);
    // Min above max is accepted and maps in reverse: 0.5 gives 5 + 0.5 × (1 - 5) = 3.
    m.setMinMax(5.f, 1.f);
    EXPECT_EQ(m.map(0.5f), 3.f);
    // Units are cut to eight characters.
    m.setUnit(L"0123456789");
    EXPECT_EQ(m.getUnit(), L"01234567");
}

TEST(VolChannel, DefaultsLimitsAndIndependentCopies)
{
    VolChannel c(VolFileInfo{L"scan", imgFileTif, L"/data/"});
    EXPECT_TRUE(c.isActive());
    EXPECT_EQ(c.getWeight(), 1.f);
    EXPECT_EQ(c.getTransFunct().getColorMode(), TransferFunction::VA);
    EXPECT_EQ(c.getCuttingMode(), 0);
    EXPECT_TRUE(c.getHistogram().empty());

    // Labels longer than 64 characters are cut to 64, while exactly 64 are kept whole.
    c.setLabel(std::wstring(70, L'x'));
    EXPECT_EQ(c.getLabel().size(), 64u);
    c.setLabel(std::wstring(64, L'y'));
    EXPECT_EQ(c.getLabel(), std::wstring(64, L'y'));

    // Both ends, 0 and 1, are accepted; a value above 1 or NaN throws and leaves the weight at 1.
    c.setWeight(0.f);
    c.setWeight(1.f);
    expectThrowText<std::logic_error>([&] { c.setWeight(1.0001f); },
                                      "VolChannel::setWeight() : newVal is out of range.");
    EXPECT_THROW(c.setWeight(std::numeric_limits<float>::quiet_NaN()), std::logic_error);
    EXPECT_EQ(c.getWeight(), 1.f);

    // The copy owns its own histogram and transfer function: filling one and moving a knot of the
    // other leaves the original's histogram empty and its transform equal to a fresh
    // TransFunctTransform(1).
    VolChannel copy = c;
    copy.getHistogram().assign(256, 7);
    copy.getTransFunct().getTransform(5)->setKnot(1, {1.f, 0.5f});
    EXPECT_TRUE(c.getHistogram().empty());
    EXPECT_TRUE(*c.getTransFunct().getTransform(5) == TransFunctTransform(1));

    c.setCuttingMode(2);
    c.setActive(false);
    // A key frame records the active flag, weight and cutting mode as they are at the call.
    const VolChannelKeyFrame k = c.toKeyFrame();
    EXPECT_FALSE(k.isActive);
    EXPECT_EQ(k.weight, 1.f);
    EXPECT_EQ(k.cuttingMode, 2);
}

TEST(VolumeGeometryInfo, SizeBoxAndDataSize)
{
    // One voxel along every axis has zero physical size, so its box collapses onto its position.
    VolumeGeometryInfo point = geometry(1, 1, 1, 0.5f);
    point.position = CglXYZ<float>(1.f, 2.f, 3.f);
    EXPECT_EQ(point.getPhysicalSize(), CglXYZ<float>(0.f, 0.f, 0.f));
    EXPECT_EQ(point.getBbox().lbf, point.position);
    EXPECT_EQ(point.getBbox().rtb, point.position);

    // 512 voxels of 0.01 span 511 × 0.01 = 5.11, half on each side of the origin, giving ±2.555;
    // 400 along z gives ±1.995.
    const CglCube<float> box = geometry(512, 512, 400, 0.01f).getBbox();
    EXPECT_NEAR(box.lbf.x, -2.555f, 1e-5f);
    EXPECT_NEAR(box.lbf.z, -1.995f, 1e-5f);
    EXPECT_NEAR(box.rtb.y, 2.555f, 1e-5f);
    EXPECT_NEAR(box.rtb.z, 1.995f, 1e-5f);

    // 2048³ voxels × 2 bytes = 17179869184 bytes, which does not fit in 32 bits; the set's size is
    // three times that for its three channels.
    const VolumeGeometryInfo huge = geometry(2048, 2048, 2048, 1.f, 2);
    EXPECT_EQ(huge.getDataSize(), 17179869184LL);
    VolChannelSet set(VolChannel(VolFileInfo{}), huge);
    set.addVolChannel(VolChannel(VolFileInfo{}));
    set.addVolChannel(VolChannel(VolFileInfo{}));
    EXPECT_EQ(set.getDataSize(), 3 * 17179869184LL);
}

TEST(VolChannelSet, ChannelsAndTextureLayout)
{
    // Six channels, with 1, 3 and 4 turned off.
    VolChannelSet set(VolChannel(VolFileInfo{}), geometry(4, 4, 4, 1.f));
    for (int i = 1; i < 6; ++i)
        set.addVolChannel(VolChannel(VolFileInfo{}));
    set.getVolChannel(1).setActive(false);
    set.getVolChannel(3).setActive(false);
    set.getVolChannel(4).setActive(false);
    EXPECT_EQ(set.getNrVolChannels(), 6);
    EXPECT_EQ(set.getNrActiveVolChannels(), 3);
    EXPECT_EQ(set.getActiveVolChannelIdxs(), (std::vector<std::int32_t>{0, 2, 5}));
    // Textures are counted over all six channels, not the three active ones. The numbers fit four
    // channels per texture: six need two, and channel 5 is texture 5 / 4 = 1, component 5 % 4 = 1.
    EXPECT_EQ(set.getNrTextures(), 2);
    EXPECT_EQ(VolChannelSet::getTextureIdx(5), 1);
    EXPECT_EQ(VolChannelSet::getTextureComponent(5), 1);
    expectThrowText<std::out_of_range>([&] { set.getVolChannel(6); },
                                       "VolChannelSet::getVolChannel() : index out of range.");
    EXPECT_THROW(set.getVolChannel(-1), std::out_of_range);
}

TEST(VolChannelSet, TransferFunctionTableLength)
{
    FakeLimits limits;
    // install keeps the address of this local object, since later changes to limits.size take
    // effect, so it is removed again at the end of the test.
    GlLimits::install(&limits);
    struct Case {
        std::int32_t maxTexture;
        std::int32_t bytesPerVoxel;
        std::int32_t size;
    };
    // With 2 bytes per voxel the length is 4096, capped by the maximum texture size; with 1 byte
    // it is 256 even when the limit is 0.
    for (const Case& c : {Case{16384, 2, 4096}, Case{2048, 2, 2048}, Case{16384, 1, 256}, Case{0, 1, 256}}) {
        limits.size = c.maxTexture;
        EXPECT_EQ(VolChannelSet::getSizeTransFunctMap(c.bytesPerVoxel), c.size);
    }
    limits.size = 8192;
    VolChannelSet set(VolChannel(VolFileInfo{}), geometry(2, 2, 2, 1.f, 2));
    EXPECT_EQ(set.getSizeTransFunctMap(), 4096);
    expectThrowText<std::logic_error>([] { VolChannelSet::getSizeTransFunctMap(3); },
                                      "VolChannelSet::getSizeTransFunctMap() : unexpected value for bytesPerVoxel.");
    // A 2-byte table with a limit of 0, or with no limits installed, throws runtime_error.
    limits.size = 0;
    EXPECT_THROW(VolChannelSet::getSizeTransFunctMap(2), std::runtime_error);
    GlLimits::install(nullptr);
    EXPECT_THROW(VolChannelSet::getSizeTransFunctMap(2), std::runtime_error);
}

TEST(VolChannelSet, BaseColours)
{
    const auto& colors = VolChannelSet::getBaseColors();
    ASSERT_EQ(colors.size(), 12u);
    EXPECT_EQ(colors[0], 0xFFFFFFu);
    EXPECT_EQ(colors[1], 0x0000FFu);
    EXPECT_EQ(colors[7], 0x007FFFu);
    EXPECT_EQ(colors[11], 0x00FF7Fu);
}

} // namespace
