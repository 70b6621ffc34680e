/*
 * Checks how a loaded volume is shrunk to fit texture and memory limits, and what reading a slice
 * series leaves behind. The first test feeds geometries that carry only original sizes to
 * computeVolumeReduction and compares the status code, reduced dims and voxel sizes it writes
 * back. The ReadGeometryTest fixture reads a written BMP series through app.readVolumeFiles with
 * crop percentages and a binning factor. The tests then inspect the file manager, the geometry,
 * the file info and the last progress text the read produced.
 */
#include "DatasetFixture.h"
#include "DatasetStrings.h"
#include "FileMngr.h"
#include "TransferFunction.h"
#include "VolumeReduction.h"
#include "VxmContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dravo::test::DatasetTest;

// Sets only the original dims, voxel size and bytes per voxel, so dims and voxelSize are left for
// computeVolumeReduction to fill.
VolumeGeometryInfo original(int x, int y, int z, int bytesPerVoxel, float voxelSize = 1.0f)
{
    VolumeGeometryInfo g;
    g.originalDims = CglXYZ<std::int32_t>(x, y, z);
    g.originalVoxelSize = CglXYZ<float>(voxelSize, voxelSize, voxelSize);
    g.bytesPerVoxel = bytesPerVoxel;
    return g;
}

TEST(VolumeReduction, ShrinksToTheLargestTextureAndTheBudget)
{
    // A nonzero result marks a rejected reduction, and its dims and voxelSize are then not
    // compared.
    struct Case {
        const char* what;
        VolumeGeometryInfo geometry;
        int nrVolumes;
        int maxTex;
        int maxVolSize;
        std::int64_t used;
        int result;
        CglXYZ<std::int32_t> dims;
        CglXYZ<float> voxelSize;
    };
    // Worked examples: 3000 x 3000 over a 2048 texture becomes 1500 x 1500 with voxel size 2, and
    // z stays. 16000 becomes 3200 (ratio 5) and 11 becomes 1 (ratio 11), so each voxel size equals
    // the original size times the original-to-reduced ratio. The budget case uses 512^3 minus
    // minFreeBudget plus one byte, one byte more than leaves minFreeBudget free.
    const Case cases[] = {
        {"x and y past the largest texture", original(3000, 3000, 1000, 1), 1, 2048, -1, 0, 0, {1500, 1500, 1000},
         {2, 2, 1}},
        {"z shrinks first at equal factors", original(600, 600, 600, 1), 1, 2048, 512, 0, 0, {600, 600, 300},
         {1, 1, 2}},
        {"a quarter of the largest texture for shared memory", original(600, 600, 600, 1), 1, 2048, 0, 0, 0,
         {600, 600, 300}, {1, 1, 2}},
        {"two volumes share the budget", original(400, 400, 400, 2), 2, 2048, 512, 0, 0, {400, 400, 200},
         {1, 1, 2}},
        {"the voxel size follows the binning done, not the last factor", original(16000, 16000, 11, 1), 1, 16384,
         256, 0, 0, {3200, 3200, 1}, {5, 5, 11}},
        {"the loaded sets use the budget up", original(10, 10, 10, 1), 1, 2048, 512,
         std::int64_t(512) * 512 * 512 - minFreeBudget + 1, 1, {0, 0, 0}, {0, 0, 0}},
        {"an axis shrinks to nothing", original(15000, 15000, 3, 1), 1, 16384, 256, 0, 2, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolumeGeometryInfo g = c.geometry;
        // ASSERT leaves the whole test on a wrong code, so later cases are then not run.
        ASSERT_EQ(computeVolumeReduction(g, c.nrVolumes, c.maxTex, c.maxVolSize, c.used), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(g.dims.x, c.dims.x);
        EXPECT_EQ(g.dims.y, c.dims.y);
        EXPECT_EQ(g.dims.z, c.dims.z);
        EXPECT_FLOAT_EQ(g.voxelSize.x, c.voxelSize.x);
        EXPECT_FLOAT_EQ(g.voxelSize.y, c.voxelSize.y);
        EXPECT_FLOAT_EQ(g.voxelSize.z, c.voxelSize.z);
    }
}

class ReadGeometryTest : public DatasetTest {
protected:
    // Each read gets fresh transfer functions and a fresh context, while fileInfo and geometry are
    // members, so the test can inspect them afterwards. The 2 and 3 reappear as "Volume 2 / 3 : "
    // in the progress text.
    int read(const std::wstring& path, int xy, int z, int factor)
    {
        std::vector<TransferFunction> transFuncts;
        VxmContext context;
        return app.readVolumeFiles(path, xy, z, factor, false, false, channels(), fileInfo, geometry, transFuncts,
                                   context, 2, 3, 1, 0);
    }
    VolFileInfo fileInfo;
    VolumeGeometryInfo geometry;
};

// What the slice-file manager holds after reading, by the crop and resize
// options: the stored slices, their size, the geometry and the progress text.
TEST_F(ReadGeometryTest, CropAndResizeOptionsShapeTheStoredSlices)
{
    struct Case {
        const char* what;
        int xy, z, factor;
        CSize stored;
        int nrStored;
        float voxelSize;
        bool inMemory;
        UINT stage;
    };
    // The series is 11 slices of 11 x 9. Binning by 2 gives 11/2 = 5 by 9/2 = 4 and 5 slices, and
    // the voxel size doubles to 0.2. Keeping 50 % gives 5.5 -> 6 by 4.5 -> 5, or 6 of 11 slices.
    // Only the unreduced case keeps nothing in memory and ends on the reading stage.
    const Case cases[] = {
        {"nothing to reduce: the files are read later", 100, 100, 1, {11, 9}, 11, 0.1f, false, IDS_READING_IMAGES},
        {"binned by 2", 100, 100, 2, {5, 4}, 5, 0.2f, true, IDS_REDUCING_IMAGES},
        {"central 50 % in x and y round half up", 50, 100, 1, {6, 5}, 11, 0.1f, true, IDS_REDUCING_IMAGES},
        {"central 50 % of the slices", 100, 50, 1, {11, 9}, 6, 0.1f, true, IDS_REDUCING_IMAGES},
    };
    const std::wstring first = writeSeries("bone", 11, 11, 9, {}, 1, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that back() is the last stage of this read only.
        stages.clear();
        ASSERT_EQ(read(first, c.xy, c.z, c.factor), 0);
        const FileMngr& files = app.getFileMngr();
        EXPECT_EQ(files.getSliceSize(), c.stored);
        EXPECT_EQ(files.getNrSlices(), std::uint32_t(c.nrStored));
        // The memory manager holds items exactly when the slices were reduced while reading.
        EXPECT_EQ(files.getMemMngr().getNrItems() > 0, c.inMemory);
        EXPECT_EQ(geometry.originalDims.x, c.stored.cx);
        EXPECT_EQ(geometry.originalDims.z, c.nrStored);
        EXPECT_NEAR(geometry.originalVoxelSize.x, c.voxelSize, 1e-6);
        EXPECT_NEAR(geometry.originalVoxelSize.z, c.voxelSize, 1e-6);
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.back(), formatString(c.stage, L"Volume 2 / 3 : "));
        EXPECT_EQ(fileInfo.fileName, L"bone");
    }
}

// Slices are listed from the highest number down, and the central slices
// start at (count - kept) / 2.
TEST_F(ReadGeometryTest, SlicesRunFromTheHighestNumberDown)
{
    const std::wstring first = writeSeries("bone", 11, 4, 4, {}, 1);
    // With nothing cropped, list entry 0 is the highest-numbered file and entry 10 the lowest.
    ASSERT_EQ(read(first, 100, 100, 1), 0);
    ASSERT_NE(app.getFileMngr().getFileSlot(0), nullptr);
    EXPECT_EQ(std::wstring(app.getFileMngr().getFileSlot(0)->fileName), L"bone0011.bmp");
    EXPECT_EQ(std::wstring(app.getFileMngr().getFileSlot(10)->fileName), L"bone0001.bmp");

    ASSERT_EQ(read(first, 100, 50, 1), 0);
    // Slices 9 .. 4 of the list (numbers 9 down to 4) are kept: the first
    // stored one carries the name of list entry (11 - 6) / 2 = 2.
    EXPECT_EQ(std::wstring(app.getFileMngr().getFileSlot(0)->fileName), L"bone0009.bmp");
}

} // namespace
