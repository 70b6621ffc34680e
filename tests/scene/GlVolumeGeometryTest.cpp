#include "GlVolume.h"
#include "MatrixOps.h"

#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "GlTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using dravo::test::SetSpec;

// A channel set of dims voxels of 1 mm centred on position (mm).
VolChannelSet millimetreSet(CglXYZ<std::int32_t> dims, CglXYZ<float> position = {})
{
    VolChannelMngr one = dravo::test::makeChannels({SetSpec{1, {0}}});
    VolChannelSet set = one.getSet(0);
    set.getVolumeGeometryInfo().dims = dims;
    set.getVolumeGeometryInfo().position = position;
    return set;
}

void expectPoint(const CglXYZ<float>& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-6f);
    EXPECT_NEAR(p.y, y, 1e-6f);
    EXPECT_NEAR(p.z, z, 1e-6f);
}

class GlVolumeGeometryTest : public testing::Test {
protected:
    void TearDown() override { GlVolumeData::updateGeometry(VolChannelMngr()); }
    dravo::test::FakeAppServices app;
};

// The data's x stays x, its slice axis z becomes y and its y becomes -z;
// the largest half-extent is 1 and the texture matrix maps the box onto
// the unit cube with t and r running against y and z.
TEST_F(GlVolumeGeometryTest, NormalisesTheBoxAndMapsItOntoTextureSpace)
{
    VolChannelMngr mngr;
    mngr.addSet(millimetreSet({201, 101, 51}));
    GlVolumeData::updateGeometry(mngr);

    const CglCube<float> box = GlVolumeData::getBbox();
    expectPoint(box.lbf, -1.0f, -0.25f, -0.5f);
    expectPoint(box.rtb, 1.0f, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(GlVolumeData::getScaleFactor(), 100.0f);
    expectPoint(GlVolumeData::getGeometry().voxelSize, 0.01f, 0.01f, 0.01f);

    const float* texMat = GlVolumeData::getGeometry().texMats.at(0).data();
    expectPoint(transformPoint(texMat, CglXYZ<float>(-1, -0.25f, -0.5f)), 0, 1, 1);
    expectPoint(transformPoint(texMat, CglXYZ<float>(1, 0.25f, 0.5f)), 1, 0, 0);
    expectPoint(transformPoint(texMat, CglXYZ<float>(0, 0, 0)), 0.5f, 0.5f, 0.5f);

    // The Jacobian is the transpose of the texture matrix's rotation part.
    const auto& jacob = GlVolumeData::getGeometry().texJacobMats.at(0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(jacob[static_cast<std::size_t>(3 * c + r)], texMat[4 * r + c]) << r << "," << c;
}

TEST_F(GlVolumeGeometryTest, GivesEachSetItsBoxWithinTheUnion)
{
    VolChannelMngr mngr;
    mngr.addSet(millimetreSet({201, 201, 201}));
    // Half the size, its centre 50 mm along the data's y.
    mngr.addSet(millimetreSet({101, 101, 101}, {0, 50, 0}));
    GlVolumeData::updateGeometry(mngr);
    expectPoint(GlVolumeData::getBboxObj(0).lbf, -1, -1, -1);
    const CglCube<float> second = GlVolumeData::getBboxObj(1);
    expectPoint(second.lbf, -0.5f, -0.5f, -1.0f);
    expectPoint(second.rtb, 0.5f, 0.5f, 0.0f);
    // The second set's texture matrix maps its own box onto the unit cube.
    const float* texMat = GlVolumeData::getGeometry().texMats.at(1).data();
    expectPoint(transformPoint(texMat, second.lbf), 0, 1, 1);
    expectPoint(transformPoint(texMat, second.rtb), 1, 0, 0);

    EXPECT_THROW(GlVolumeData::getBboxObj(2), std::logic_error);
    EXPECT_THROW(GlVolumeData::getBboxObj(-1), std::logic_error);

    // Without sets, and for a single voxel, the geometry is the reset one.
    for (const VolChannelMngr& degenerate : {VolChannelMngr(), [] {
             VolChannelMngr m;
             m.addSet(millimetreSet({1, 1, 1}));
             return m;
         }()}) {
        GlVolumeData::updateGeometry(degenerate);
        expectPoint(GlVolumeData::getBbox().rtb, 1, 1, 1);
        EXPECT_EQ(GlVolumeData::getScaleFactor(), 0.0f);
        EXPECT_TRUE(GlVolumeData::getGeometry().texMats.empty());
    }
}

TEST_F(GlVolumeGeometryTest, ResetTiltsAndTheBackgroundBoundsTheTranslation)
{
    GlVolume volume;
    volume.setTranslation({0.5f, 0, 0});
    volume.reset();
    expectPoint(volume.getTranslation(), 0, 0, 0);
    const UnitQuaternion q = volume.getBallController().getQuaternion();
    EXPECT_NEAR(q.s, std::cos(-10.0f * 0.017453292f), 1e-6f);
    EXPECT_NEAR(q.getX(), std::sin(-10.0f * 0.017453292f), 1e-6f);
    EXPECT_EQ(q.getY(), 0.0f);
    EXPECT_EQ(q.getZ(), 0.0f);

    struct Case {
        int type;
        float cubeSize;
        float max;
    };
    for (const Case& c : {Case{0, 16, 16}, Case{1, 16, 8 - std::sqrt(3.0f) - 1e-7f}, Case{2, 3, 1e-7f}}) {
        app.background.setBckgrndType(c.type);
        app.background.setCubeSize(c.cubeSize);
        EXPECT_FLOAT_EQ(volume.getMaxTranslation(), c.max) << c.type << " " << c.cubeSize;
    }
}

} // namespace
