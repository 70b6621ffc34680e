/*
 * Tests how GlVolumeData turns channel stores into 3D textures: channels interleaved into textures
 * of up to four components, large volumes arriving whole, texture units numbered across sets,
 * nearest filtering for discrete sets, refused allocations leaving no set, reserved textures
 * reused or replaced, and bad arguments throwing before any texture exists. GlVolumeData is used
 * only through static calls, so its state outlives a test unless TearDown clears it; cases within
 * one test drop their sets before the next case. A derived fixture reads single layers of the
 * transfer-function arrays.
 */
#include "GlVolumeData.h"
#include "SteppedCopy.h"
#include "VolChannelMngr.h"

#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "GlTest.h"
#include "VolumeFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using dravo::test::channelStore;
using dravo::test::volumeInfo;

class GlVolumeTextureTest : public dravo::test::GlTest {
protected:
    // Clears the fake allocation probe before releasing resources, so no test's refusals reach the
    // next test, and each test starts with no sets, textures or reservation.
    void TearDown() override
    {
        GlVolumeData::setAllocationProbe(nullptr);
        GlVolumeData::releaseGlResources();
    }

    // n channels of voxels voxels each; channel j's voxel k is the value
    // 16 * j + k (as bytes or as 16-bit words 1000 * j + k).
    struct Channels {
        // stores own the memory; pointers are the raw views passed to appendSet and stay valid
        // only while the Channels value lives.
        std::vector<std::unique_ptr<MemMngr>> stores;
        std::vector<MemMngr*> pointers;
    };
    // Two-byte words are stored low byte first: channel 1, voxel 3 gives 1003 = 0x3EB, stored as
    // 0xEB then 0x03. With at most six channels of sixteen voxels the byte values reach 16 * 5 +
    // 15 = 95, so none wraps.
    static Channels makeChannels(int n, int voxels, int bytesPerVoxel)
    {
        Channels c;
        for (int j = 0; j < n; ++j) {
            std::vector<std::uint8_t> bytes;
            for (int k = 0; k < voxels; ++k) {
                if (bytesPerVoxel == 1) {
                    bytes.push_back(static_cast<std::uint8_t>(16 * j + k));
                } else {
                    const std::uint16_t w = static_cast<std::uint16_t>(1000 * j + k);
                    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
                    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
                }
            }
            c.stores.push_back(channelStore(bytes));
            c.pointers.push_back(c.stores.back().get());
        }
        return c;
    }

    // The internal format is a property of mip level 0 and needs the level query; filters and wrap
    // modes are texture parameters. The 3D binding is cleared afterwards.
    static GLint texParam(GLuint texture, GLenum param)
    {
        glBindTexture(GL_TEXTURE_3D, texture);
        GLint value = 0;
        if (param == GL_TEXTURE_INTERNAL_FORMAT)
            glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, param, &value);
        else
            glGetTexParameteriv(GL_TEXTURE_3D, param, &value);
        glBindTexture(GL_TEXTURE_3D, 0);
        return value;
    }
};

// A 4 x 2 x 2 volume of n channels in one texture: the texture's format,
// and every voxel's component j holding channel j.
TEST_F(GlVolumeTextureTest, InterleavesOneToFourChannelsVoxelByVoxel)
{
    struct Case {
        int channels;
        int bytesPerVoxel;
        GLint internalFormat;
        // The read format asks for one component per channel, so the packed read-back holds
        // exactly channels values per voxel.
        GLenum readFormat;
    };
    const Case cases[] = {
        {1, 1, GL_LUMINANCE, GL_RED}, {2, 1, GL_RG, GL_RG},          {3, 1, GL_RGB, GL_RGB},
        {4, 1, GL_RGBA, GL_RGBA},     {1, 2, GL_LUMINANCE16, GL_RED}, {3, 2, GL_RGB16, GL_RGB},
    };
    // Sixteen voxels keep 16 * j + k below 256 for four channels (at most 63), so byte values stay
    // distinct.
    const int voxels = 4 * 2 * 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels of " << c.bytesPerVoxel << " bytes");
        Channels data = makeChannels(c.channels, voxels, c.bytesPerVoxel);
        ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(4, 2, 2, c.bytesPerVoxel), data.pointers), 0);
        const VolTexTable table = GlVolumeData::getVolTexs();
        ASSERT_EQ(table.size(), 1u);
        ASSERT_EQ(table[0].size(), 1u);
        const GLuint texture = table[0][0].texture;
        EXPECT_EQ(texParam(texture, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);

        glBindTexture(GL_TEXTURE_3D, texture);
        // Alignment 1 makes glGetTexImage pack rows without padding, so out is exactly voxels ×
        // channels values long.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (c.bytesPerVoxel == 1) {
            std::vector<std::uint8_t> out(static_cast<std::size_t>(voxels * c.channels));
            glGetTexImage(GL_TEXTURE_3D, 0, c.readFormat, GL_UNSIGNED_BYTE, out.data());
            for (int k = 0; k < voxels; ++k)
                for (int j = 0; j < c.channels; ++j)
                    ASSERT_EQ(out[static_cast<std::size_t>(k * c.channels + j)], 16 * j + k) << k << "," << j;
        } else {
            std::vector<std::uint16_t> out(static_cast<std::size_t>(voxels * c.channels));
            glGetTexImage(GL_TEXTURE_3D, 0, c.readFormat, GL_UNSIGNED_SHORT, out.data());
            for (int k = 0; k < voxels; ++k)
                for (int j = 0; j < c.channels; ++j)
                    ASSERT_EQ(out[static_cast<std::size_t>(k * c.channels + j)], 1000 * j + k) << k << "," << j;
        }
        glBindTexture(GL_TEXTURE_3D, 0);
        // Dropping the set lets the next case again find its texture at table[0][0].
        GlVolumeData::dropAllSets();
    }
}

// One channel goes up straight from its store, a slab at a time; slabs of
// odd-sized slices start off the mapping granularity.
TEST_F(GlVolumeTextureTest, OneChannelOfSeveralSlabsArrivesWhole)
{
    // 1000 × 999 × 11 gives 10,989,000 one-byte voxels in slices of 999,000 bytes; the pattern
    // changes along k, so a slab placed at the wrong offset shows as a mismatch.
    const int dx = 1000, dy = 999, dz = 11;
    const std::size_t voxels = std::size_t(dx) * dy * dz;
    std::vector<std::uint8_t> bytes(voxels);
    for (std::size_t k = 0; k < voxels; ++k)
        bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 999983);
    Channels data;
    data.stores.push_back(channelStore(bytes));
    data.pointers.push_back(data.stores.back().get());
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(dx, dy, dz, 1), data.pointers), 0);
    glBindTexture(GL_TEXTURE_3D, GlVolumeData::getVolTexs()[0][0].texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> out(voxels);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    // One comparison of the whole volume keeps a failure to a single message.
    EXPECT_TRUE(out == bytes);
}

// Six channels: channel c in texture c / 4, component c % 4; units count
// on from 5 over every texture of every set, and a dropped set's unit is
// taken again by the next.
// Channels are interleaved and uploaded a few megabytes of whole slices at
// a time: a volume of several such slabs, the last one short, arrives whole.
TEST_F(GlVolumeTextureTest, AVolumeOfSeveralSlabsArrivesWhole)
{
    const int dx = 512;
    const int dy = 512;
    const int dz = 5;
    const std::size_t voxels = std::size_t(dx) * dy * dz;
    // Each value depends on both voxel and channel, so swapped components fail: voxel 0 holds 0 in
    // channel 0 and 13 in channel 1.
    auto word = [](std::size_t k, int j) { return static_cast<std::uint16_t>(k * 7 + 13 * std::size_t(j) + k / 65536); };
    Channels data;
    for (int j = 0; j < 2; ++j) {
        // 512 × 512 × 5 voxels of two bytes each, stored low byte first like makeChannels' words.
        std::vector<std::uint8_t> bytes(voxels * 2);
        for (std::size_t k = 0; k < voxels; ++k) {
            bytes[2 * k] = static_cast<std::uint8_t>(word(k, j) & 0xFF);
            bytes[2 * k + 1] = static_cast<std::uint8_t>(word(k, j) >> 8);
        }
        data.stores.push_back(channelStore(bytes));
        data.pointers.push_back(data.stores.back().get());
    }
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(dx, dy, dz, 2), data.pointers), 0);
    glBindTexture(GL_TEXTURE_3D, GlVolumeData::getVolTexs()[0][0].texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint16_t> out(voxels * 2);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RG, GL_UNSIGNED_SHORT, out.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    // Counting mismatches instead of one expectation per value keeps a failure among 2.6 million
    // values to one message.
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < voxels; ++k)
        for (int j = 0; j < 2; ++j)
            wrong += out[2 * k + std::size_t(j)] != word(k, j);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(GlVolumeTextureTest, SplitsMoreThanFourChannelsAcrossTexturesAndNumbersUnits)
{
    const int voxels = 2 * 2 * 2;
    // Six one-byte channels need two textures: RGBA for channels 0 to 3 and RG for channels 4 and
    // 5.
    Channels six = makeChannels(6, voxels, 1);
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), six.pointers), 0);
    VolTexTable table = GlVolumeData::getVolTexs();
    ASSERT_EQ(table.size(), 1u);
    ASSERT_EQ(table[0].size(), 2u);
    EXPECT_EQ(table[0][0].unit, 5);
    EXPECT_EQ(table[0][1].unit, 6);
    EXPECT_EQ(texParam(table[0][0].texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(texParam(table[0][1].texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RG);

    glBindTexture(GL_TEXTURE_3D, table[0][1].texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(voxels * 2));
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RG, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    for (int k = 0; k < voxels; ++k) {
        // The second texture's components are channels 4 and 5, so voxel k reads 64 + k and 80 +
        // k.
        EXPECT_EQ(out[static_cast<std::size_t>(2 * k)], 16 * 4 + k);
        EXPECT_EQ(out[static_cast<std::size_t>(2 * k + 1)], 16 * 5 + k);
    }

    // The next set's texture follows on from units 5 and 6 with 7; after dropLastSet the
    // re-appended set takes unit 7 again and the count is back to two sets.
    Channels one = makeChannels(1, voxels, 1);
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), one.pointers), 0);
    EXPECT_EQ(GlVolumeData::getVolTexs()[1][0].unit, 7);
    GlVolumeData::dropLastSet();
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), one.pointers), 0);
    EXPECT_EQ(GlVolumeData::getVolTexs()[1][0].unit, 7);
    EXPECT_EQ(GlVolumeData::getNrSets(), 2);
}

TEST_F(GlVolumeTextureTest, DiscreteSetsSampleTheNearestVoxel)
{
    // The same stores feed both sets; only the isDiscrete flag differs between them.
    Channels data = makeChannels(1, 8, 1);
    VolumeGeometryInfo discrete = volumeInfo(2, 2, 2, 1);
    discrete.isDiscrete = 1;
    ASSERT_EQ(GlVolumeData::appendSet(discrete, data.pointers), 0);
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), data.pointers), 0);
    const VolTexTable table = GlVolumeData::getVolTexs();
    // The discrete set samples the nearest voxel for both filters; the ordinary set interpolates
    // linearly and clamps at its edges in r.
    EXPECT_EQ(texParam(table[0][0].texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(table[0][0].texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(table[1][0].texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParam(table[1][0].texture, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
}

// An adapter without room refuses the texture: result 1, no exception and
// nothing of the set left, also when only the second of its textures fails.
TEST_F(GlVolumeTextureTest, RefusesWhatTheAdapterCannotHold)
{
    Channels data = makeChannels(6, 8, 1);
    // A first one-channel set gives the refusals a set that must survive, so the count stays at 1.
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), {data.pointers[0]}), 0);
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        int calls = 0;
        GLuint refused = 0;
        // The probe records the 3D texture bound when it is asked, that is the one being
        // allocated, and returns 0 to refuse on call failAt. With failAt 2 the first of the two
        // textures succeeds and the second is refused.
        GlVolumeData::setAllocationProbe([&](GLenum target) {
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
            refused = static_cast<GLuint>(bound);
            return ++calls == failAt ? 0 : 1;
        });
        EXPECT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), data.pointers), 1);
        // No texture is probed after the refusal, and glIsTexture shows the refused texture was
        // deleted.
        EXPECT_EQ(calls, failAt);
        EXPECT_EQ(GlVolumeData::getNrSets(), 1);
        EXPECT_FALSE(glIsTexture(refused));
    }
    GlVolumeData::setAllocationProbe(nullptr);
    // Without the fake, a texture larger than OpenGL allows is refused too.
    GLint max3d = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3d);
    // The store holds exactly (max3d + 1) × 1 × 2 bytes, so only the width beyond
    // GL_MAX_3D_TEXTURE_SIZE can cause the refusal; it leaves no GL error pending.
    auto big = std::make_unique<MemMngr>();
    ASSERT_TRUE(big->create(1, std::uint64_t(max3d + 1) * 2, nullptr));
    EXPECT_EQ(GlVolumeData::appendSet(volumeInfo(max3d + 1, 1, 2, 1), {big.get()}), 1);
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A texture reserved ahead is the one the next append of its shape fills;
// one of another shape or format is deleted and a fitting one made; none is
// kept when the adapter has no room.
TEST_F(GlVolumeTextureTest, AnAppendFillsTheTextureReservedForItsShape)
{
    Channels data = makeChannels(2, 4 * 2 * 2, 1);
    // Reserving for a 4 × 2 × 2 one-byte volume of two channels, the exact shape of the next
    // append, so the append takes that texture and the reservation is cleared.
    GlVolumeData::reserveTexture(volumeInfo(4, 2, 2, 1), 2);
    const GLuint reserved = GlVolumeData::getReservedTexture();
    ASSERT_NE(reserved, 0u);
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(4, 2, 2, 1), data.pointers), 0);
    EXPECT_EQ(GlVolumeData::getVolTexs().at(0).at(0).texture, reserved);
    EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);
    glBindTexture(GL_TEXTURE_3D, reserved);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> out(4 * 2 * 2 * 2);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RG, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    // The reserved texture holds both channels interleaved as in any other append.
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 2; ++j)
            ASSERT_EQ(out[static_cast<std::size_t>(2 * k + j)], 16 * j + k) << k << "," << j;

    struct Mismatch {
        int dz;
        int bytesPerVoxel;
        std::size_t channels;
    };
    // Each reservation differs from the one-channel 4 × 2 × 2 byte append in one way: four slices,
    // two-byte voxels or two channels. Each time the append still ends with a luminance texture
    // two slices deep and no reservation left.
    for (const Mismatch& m : {Mismatch{4, 1, 1}, Mismatch{2, 2, 1}, Mismatch{2, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << m.dz << " slices, " << m.bytesPerVoxel << " bytes, " << m.channels);
        GlVolumeData::reserveTexture(volumeInfo(4, 2, m.dz, m.bytesPerVoxel), m.channels);
        ASSERT_NE(GlVolumeData::getReservedTexture(), 0u);
        ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(4, 2, 2, 1), {data.pointers[0]}), 0);
        EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);
        const GLuint texture = GlVolumeData::getVolTexs().back().at(0).texture;
        EXPECT_EQ(texParam(texture, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE);
        glBindTexture(GL_TEXTURE_3D, texture);
        GLint depth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
        glBindTexture(GL_TEXTURE_3D, 0);
        EXPECT_EQ(depth, 2);
    }

    // A probe that refuses everything leaves no reserved texture; a reservation that is never used
    // is deleted by releaseGlResources.
    GlVolumeData::setAllocationProbe([](GLenum) { return 0; });
    GlVolumeData::reserveTexture(volumeInfo(4, 2, 2, 1), 1);
    EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);
    GlVolumeData::setAllocationProbe(nullptr);
    GlVolumeData::reserveTexture(volumeInfo(4, 2, 2, 1), 1);
    const GLuint unused = GlVolumeData::getReservedTexture();
    GlVolumeData::releaseGlResources();
    EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);
    EXPECT_FALSE(glIsTexture(unused));
}

// A build puts its slices into the reserved texture as they are done; the
// append of that store completes it. The append of another store of the
// same shape sends all of its own slices.
TEST_F(GlVolumeTextureTest, SlicesFilledDuringTheBuildAndTheRestMakeTheWholeVolume)
{
    // 3 × 2 × 5 gives 30 voxels, so both channels' values, up to 16 + 29 = 45, fit a byte.
    const int dx = 3, dy = 2, dz = 5;
    const int voxels = dx * dy * dz;
    auto readBack = [&] {
        glBindTexture(GL_TEXTURE_3D, GlVolumeData::getVolTexs().back().at(0).texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(voxels));
        glGetTexImage(GL_TEXTURE_3D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_3D, 0);
        return out;
    };
    auto expectChannel = [&](const std::vector<std::uint8_t>& out, int j) {
        for (int k = 0; k < voxels; ++k)
            ASSERT_EQ(out[static_cast<std::size_t>(k)], 16 * j + k) << k;
    };
    Channels data = makeChannels(2, voxels, 1);
    MemMngr& a = *data.pointers[0];
    MemMngr& b = *data.pointers[1];
    const VolumeGeometryInfo info = volumeInfo(dx, dy, dz, 1);

    // Without a reservation nothing is filled; with one, store a is accepted twice, while store b
    // or a two-byte shape is turned down. The append of a then completes the texture and it reads
    // back as channel 0 throughout.
    EXPECT_FALSE(GlVolumeData::fillReservedTexture(info, a, 2));
    GlVolumeData::reserveTexture(info, 1);
    EXPECT_TRUE(GlVolumeData::fillReservedTexture(info, a, 2));
    EXPECT_TRUE(GlVolumeData::fillReservedTexture(info, a, 3));
    EXPECT_FALSE(GlVolumeData::fillReservedTexture(info, b, 4));
    EXPECT_FALSE(GlVolumeData::fillReservedTexture(volumeInfo(dx, dy, dz, 2), a, 4));
    ASSERT_EQ(GlVolumeData::appendSet(info, {&a}), 0);
    expectChannel(readBack(), 0);

    // Here a fills part of the reservation, but b is appended: the read-back shows channel 1 in
    // every voxel, so none of a's slices survive.
    GlVolumeData::reserveTexture(info, 1);
    ASSERT_TRUE(GlVolumeData::fillReservedTexture(info, a, 4));
    ASSERT_EQ(GlVolumeData::appendSet(info, {&b}), 0);
    expectChannel(readBack(), 1);
}

TEST_F(GlVolumeTextureTest, RejectsBadArgumentsBeforeMakingATexture)
{
    Channels data = makeChannels(5, 8, 1);
    // appendToLastSet with no set yet throws out_of_range, as do an empty channel list and five
    // more channels added to the one-channel set.
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(2, 2, 2, 1), {data.pointers[0]}), std::out_of_range);
    ASSERT_EQ(GlVolumeData::appendSet(volumeInfo(2, 2, 2, 1), {data.pointers[0]}), 0);
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(2, 2, 2, 1), {}), std::out_of_range);
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(2, 2, 2, 1), data.pointers), std::out_of_range);
    // Three bytes per voxel throws logic_error; a zero dimension, a null store and a store too
    // small for the volume throw invalid_argument.
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(2, 2, 2, 3), {data.pointers[0]}), std::logic_error);
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(0, 2, 2, 1), {data.pointers[0]}), std::invalid_argument);
    EXPECT_THROW(GlVolumeData::appendToLastSet(volumeInfo(2, 2, 2, 1), {nullptr}), std::invalid_argument);
    // The store holds one allocation granule, far less than this volume.
    EXPECT_THROW(GlVolumeData::appendSet(volumeInfo(1024, 1024, 64, 1), {data.pointers[0]}), std::invalid_argument);
    // After all the throws only the first set with its single texture exists, so no failing call
    // left a texture behind.
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_EQ(GlVolumeData::getVolTexs()[0].size(), 1u);

    GlVolumeData::dropAllSets();
    // dropLastSet throws runtime_error once no set is left, and so do these stepped copies.
    EXPECT_THROW(GlVolumeData::dropLastSet(), std::runtime_error);

    std::uint8_t dst[4] = {};
    const std::uint8_t src[2] = {1, 2};
    EXPECT_THROW(steppedByteCopy(dst, src, 2, 2, 2), std::runtime_error);
    EXPECT_THROW(steppedWordCopy(dst, src, 1, 1, 1), std::runtime_error);
}

class TransFunctArrayTest : public GlVolumeTextureTest {
protected:
    // glGetTexImage returns every layer of the array, so the whole array of width × 4 bytes ×
    // nrTransFunctLayers is read and one layer cut out; layer 7 of a 256-wide array starts at byte
    // 7168.
    static std::vector<std::uint8_t> readLayer(const TexBinding& binding, int layer)
    {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_1D_ARRAY, binding.texture);
        glGetTexLevelParameteriv(GL_TEXTURE_1D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
        std::vector<std::uint8_t> all(static_cast<std::size_t>(width) * 4 * GlVolumeData::nrTransFunctLayers);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
        const auto first = all.begin() + static_cast<std::ptrdiff_t>(width) * 4 * layer;
        return std::vector<std::uint8_t>(first, first + width * 4);
    }
};

// Layer i holds the table of the channel with single index i, in the array
// of its set's voxel size only.
TEST_F(TransFunctArrayTest, WritesAChannelsTableIntoItsLayerOfItsArray)
{
    // The byte and word arrays sit on units 0 and 1.
    ASSERT_TRUE(GlVolumeData::initTransFunctTextures());
    const TexBinding byteArray = GlVolumeData::transFunctTexByte;
    const TexBinding wordArray = GlVolumeData::transFunctTexWord;
    EXPECT_EQ(byteArray.unit, 0);
    EXPECT_EQ(wordArray.unit, 1);
    // Expected table length for a 16-bit set, used to build the reference table below.
    const std::int32_t wordLength = VolChannelSet::getSizeTransFunctMap(2);

    // Channel 7 is the sixth channel of the 16-bit set.
    using dravo::test::SetSpec;
    // Channels 0 and 1 belong to the byte set and 2 to 7 to the word set.
    VolChannelMngr mngr = dravo::test::makeChannels({SetSpec{1, {0, 0}}, SetSpec{2, {0, 0, 0, 0, 0, 0}}});
    // Layer 7 of the byte array gets a sentinel, so an update written to the wrong array shows as
    // changed bytes there.
    const std::vector<std::uint8_t> sentinel(256 * 4, 0xAB);
    glBindTexture(GL_TEXTURE_1D_ARRAY, byteArray.texture);
    glTexSubImage2D(GL_TEXTURE_1D_ARRAY, 0, 0, 7, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, sentinel.data());

    GlVolumeData::updateTransFunctTex(mngr, 7);
    const std::vector<std::uint8_t> expected =
        mngr.getVolChannel(7).getTransFunct().getLookupTable(static_cast<std::uint32_t>(wordLength));
    EXPECT_EQ(readLayer(wordArray, 7), expected);
    EXPECT_EQ(readLayer(byteArray, 7), sentinel);

    // A caller's table goes in as it is.
    std::vector<std::uint8_t> ramp(256 * 4);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint8_t>(i / 4);
    // Channel 1 lies in the byte set, so the caller's ramp lands unchanged in layer 1 of the byte
    // array.
    GlVolumeData::updateTransFunctTex(mngr, 1, ramp.data());
    EXPECT_EQ(readLayer(byteArray, 1), ramp);

    // Channel 12 of a thirteen-channel set throws out_of_range; a three-byte set throws
    // logic_error.
    VolChannelMngr many = dravo::test::makeChannels({SetSpec{1, std::vector<std::int32_t>(13, 0)}});
    EXPECT_THROW(GlVolumeData::updateTransFunctTex(many, 12), std::out_of_range);
    VolChannelMngr odd = dravo::test::makeChannels({SetSpec{3, {0}}});
    EXPECT_THROW(GlVolumeData::updateTransFunctTex(odd, 0, ramp.data()), std::logic_error);
}

TEST_F(TransFunctArrayTest, AnArrayWithoutRoomIsLeftUnnamed)
{
    // The byte array is made, the word array refused.
    int calls = 0;
    // The probe refuses only its second call, the word array; createTransFunctTextures reports
    // failure but keeps the byte array's name, and deleteTransFunctTextures clears it back to 0.
    GlVolumeData::setAllocationProbe([&](GLenum) { return ++calls == 2 ? 0 : 256; });
    EXPECT_FALSE(GlVolumeData::createTransFunctTextures());
    EXPECT_NE(GlVolumeData::transFunctTexByte.texture, 0u);
    EXPECT_EQ(GlVolumeData::transFunctTexWord.texture, 0u);
    GlVolumeData::deleteTransFunctTextures();
    EXPECT_EQ(GlVolumeData::transFunctTexByte.texture, 0u);
}

} // namespace
