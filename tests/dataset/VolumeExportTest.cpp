/*
 * Checks the volume exports. VXM files are written by app.exportVxm and read back through
 * ExportConvertor::readVxmData. I3M files and their ".1dt" tables are written by app.exportI3m.
 * Further tests cover the canExportVxm and canUseClipBoxForExport checks and
 * VolumeExport::clipRegion. The fixture routes ExportProgress's observer into exportStages and,
 * when exportCancel is set, lets a test cancel at a chosen stage. TearDown clears that observer
 * and deletes the export render target so that later tests start without them.
 */
#include "DatasetFixture.h"
#include "ExportConvertor.h"
#include "ExportProgress.h"
#include "GlScene.h"
#include "VolumeExport.h"
#include "VxmTestFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

using dravo::test::DatasetTest;
using dravo::test::readFile;
using dravo::test::VxmTestFile;
using dravo::test::VxmTestLevel;
using dravo::test::writeFile;

// Outcome of readLevel: the readVxmData code plus the level's context, dims and voxels; voxels
// stay empty unless code is 0.
struct Level {
    int code;
    VxmContext context;
    ExportConvertor::Dims dims{};
    std::vector<std::uint8_t> voxels;
};

Level readLevel(const std::wstring& path, int level = -1)
{
    Level r{};
    std::vector<TransferFunction> tfs;
    CglXYZ<float> voxelSize, factors;
    std::unique_ptr<std::uint8_t[]> data;
    r.code = ExportConvertor::readVxmData(path, level, r.context, tfs, r.dims, voxelSize, factors, data);
    if (r.code == 0)
        r.voxels.assign(data.get(), data.get() + std::size_t(r.dims[0]) * r.dims[1] * r.dims[2] * r.context.nrVolumes);
    return r;
}

class VolumeExportTest : public DatasetTest {
protected:
    void SetUp() override
    {
        DatasetTest::SetUp();
        // A negative asked value marks a stage caption, which is recorded. The return value tells
        // the export whether to cancel.
        ExportProgress::setObserver([this](const std::wstring& text, int asked) {
            if (asked < 0)
                exportStages.push_back(text);
            // The emptiness test comes first, so an unset std::function is never called (calling
            // it would throw bad_function_call).
            return exportCancel && exportCancel(text, asked);
        });
    }
    void TearDown() override
    {
        // The observer captures this, so it must be cleared before the fixture goes away.
        ExportProgress::setObserver({});
        VolumeExport::deleteRenderTarget();
        DatasetTest::TearDown();
    }

    // Writes the built bytes unchanged and returns the wide path that open and readLevel expect.
    std::wstring writeVxm(const std::string& name, const VxmTestFile& file)
    {
        const auto bytes = file.build();
        writeFile(dir / name, std::string(bytes.begin(), bytes.end()));
        return (dir / name).wstring();
    }
    // Two volumes of 5 × 4 × 3 voxels, every byte different.
    static VxmTestFile twoVolumes()
    {
        VxmTestFile file;
        file.nrVolumes = 2;
        file.names = {"bone", "DAPI"};
        file.weights = {0.25f, 0.75f};
        VxmTestLevel level;
        level.level = 2;
        level.dims = {5, 4, 3};
        level.voxelSize = {0.5f, 0.5f, 1.0f};
        // Because 3 is odd, i * 3 + 1 modulo 256 repeats only after 256 steps; the 120 values are
        // all distinct (i = 85 wraps to 0), so any reordering shows up.
        for (int i = 0; i < 5 * 4 * 3 * 2; ++i)
            level.voxels.push_back(static_cast<std::uint8_t>(i * 3 + 1));
        file.levels = {level};
        return file;
    }
    std::wstring target(const char* name) const { return (dir / name).wstring(); }

    // Stage captions in the order they were reported, across every export a test runs.
    std::vector<std::wstring> exportStages;
    // When set, returns true for the caption at which the export should cancel.
    std::function<bool(const std::wstring&, int)> exportCancel;
};

// A loaded VXM file exported again holds the same voxels in the same
// order, with the channels' names and weights, the shown label texts and
// the plain background colour.
TEST_F(VolumeExportTest, AnExportedVxmFileHoldsTheLoadedVoxelsAndContext)
{
    const VxmTestFile file = twoVolumes();
    ASSERT_TRUE(open(writeVxm("scan.vxm", file))) << testing::PrintToString(boxTexts());
    ASSERT_EQ(channels().getNrVolChannels(), 2);
    // Only the visible label is expected back. Its é comes back as the single byte 0xE9, not as
    // UTF-8.
    GlLabels::addLabel(0, L"hidden");
    GlLabels::addLabel(1, L"Femur \u00e9");
    GlLabels::setVisible(0, false);
    GlLabels::setVisible(1, true);
    // Type 0 is the plain colour. 0x0000FF reads back as r = 1 and b = 0, so red sits in the low
    // byte.
    app.getViewBackgroundSettings().setBckgrndType(0);
    app.getViewBackgroundSettings().setBckgrndColor(0x0000FF);
    ASSERT_TRUE(app.canExportVxm());

    ASSERT_EQ(app.exportVxm(target("again.vxm"), 2, false), 0) << testing::PrintToString(boxTexts());
    const Level level = readLevel(target("again.vxm"));
    ASSERT_EQ(level.code, 0);
    EXPECT_EQ(level.dims, (ExportConvertor::Dims{5, 4, 3}));
    EXPECT_EQ(level.voxels, file.levels[0].voxels);
    EXPECT_EQ(level.context.volumeNames, (std::vector<std::string>{"bone", "DAPI"}));
    EXPECT_EQ(level.context.weights, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(level.context.labels, (std::vector<std::string>{"Femur \xe9"}));
    ASSERT_TRUE(level.context.backgroundColor.has_value());
    EXPECT_EQ(level.context.backgroundColor->r, 1.0f);
    EXPECT_EQ(level.context.backgroundColor->b, 0.0f);
    EXPECT_TRUE(boxes.shown().empty());

    // A colour cube behind the volume writes no colour.
    app.getViewBackgroundSettings().setBckgrndType(1);
    ASSERT_EQ(app.exportVxm(target("cube.vxm"), 2, false), 0);
    EXPECT_FALSE(readLevel(target("cube.vxm")).context.backgroundColor.has_value());
}

TEST_F(VolumeExportTest, AVolumeExportedAsVxmLoadsAgainWithItsValues)
{
    // Five slices of 12 × 8, since the export reports dims {12, 8, 5}; values run from 0 at the
    // first corner up to 10 * 4 + 3 * 11 + 7 = 80.
    const std::wstring series = writeSeries("bone", 5, 12, 8, [](int x, int y, int k) { return 10 * k + 3 * x + y; });
    ASSERT_TRUE(open(series));
    ASSERT_EQ(app.exportVxm(target("bone.vxm"), 2, false), 0);
    const Level exported = readLevel(target("bone.vxm"));
    ASSERT_EQ(exported.code, 0);
    EXPECT_EQ(exported.dims, (ExportConvertor::Dims{12, 8, 5}));
    EXPECT_EQ(exported.context.volumeNames, (std::vector<std::string>{"bone"}));

    // Loaded again and exported once more, nothing changes.
    ASSERT_TRUE(open(target("bone.vxm")));
    ASSERT_EQ(app.exportVxm(target("bone2.vxm"), 2, false), 0);
    EXPECT_EQ(readLevel(target("bone2.vxm")).voxels, exported.voxels);
    std::vector<int> values(exported.voxels.begin(), exported.voxels.end());
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values.front(), 0);
    // Both ends of the range survive, so the values are not rescaled on the way through.
    EXPECT_EQ(values.back(), 40 + 33 + 7);
}

// Each stage can be cancelled; a cancel shows nothing and the file that
// was there stays as it was. A write that fails says so once.
TEST_F(VolumeExportTest, ACancelledOrFailedVxmExportKeepsTheOldFile)
{
    ASSERT_TRUE(open(writeSeries("bone", 4, 8, 8)));
    writeFile(dir / "old.vxm", "the old export");
    // A probe export to another file records the four stage captions, each ending in two spaces.
    // It is copied because exportStages keeps growing during the loop.
    ASSERT_EQ(app.exportVxm(target("probe.vxm"), 2, false), 0);
    const std::vector<std::wstring> stages = exportStages;
    EXPECT_EQ(stages, (std::vector<std::wstring>{L"Exporting transfer function  ", L"Resampling volume data [level 1]  ",
                                                 L"Exporting volume data [level 1]  ", L"Saving VXM data  "}));
    for (const std::wstring& stage : stages) {
        SCOPED_TRACE(stage);
        // Cancels exactly at this stage; each cancel must return vxmCancelled, leave old.vxm
        // untouched and show no box.
        exportCancel = [&](const std::wstring& text, int) { return text == stage; };
        EXPECT_EQ(app.exportVxm(target("old.vxm"), 2, false), VolumeExport::vxmCancelled);
        EXPECT_EQ(readFile(dir / "old.vxm"), "the old export");
        EXPECT_TRUE(boxes.shown().empty());
    }
    exportCancel = {};

    // The folder does not exist, so the write fails and exactly one box names the path.
    const std::wstring missing = target("no folder/out.vxm");
    EXPECT_EQ(app.exportVxm(missing, 2, false), VolumeExport::vxmWriteFailed);
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Export as VXM Data");
    EXPECT_EQ(shown[0].text, L"An error was encountered during saving to " + missing + L".");
}

// Each level of a VXM export is one pass of the status-bar pane: its
// slices are resampled under the level's first caption and turned into
// bytes under its second, and the steps run from the start of the range to
// its end, never past it.
TEST_F(VolumeExportTest, EachExportedLevelIsOnePassOfTheProgress)
{
    // 300 voxels wide: level 1 halves the width, level 2 keeps it.
    ASSERT_TRUE(open(writeSeries("wide", 3, 300, 4)));
    struct Step {
        std::wstring text;
        int lower, upper, steps;
    };
    std::vector<Step> steps;
    // Records each step's caption, the range bounds and the steps taken so far.
    ExportProgress::setStepObserver([&](const std::wstring& text, int lower, int upper, int taken) {
        steps.push_back({text, lower, upper, taken});
    });
    const int result = app.exportVxm(target("levels.vxm"), 0, false);
    // Cleared before any assertion can return, since the observer refers to the local steps.
    ExportProgress::setStepObserver({});
    ASSERT_EQ(result, 0);

    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const std::wstring resampling = L"Resampling volume data [level " + std::to_wstring(level) + L"]  ";
        const std::wstring converting = L"Exporting volume data [level " + std::to_wstring(level) + L"]  ";
        std::vector<Step> pass;
        for (const Step& step : steps) {
            if (step.text == resampling || step.text == converting)
                pass.push_back(step);
        }
        // Per level, three resampling steps are followed by three converting steps. The count runs
        // 1 to 6 across both captions within a range six wide, two steps per slice.
        ASSERT_EQ(pass.size(), 6u) << "each of the 3 slices resampled and converted";
        for (std::size_t i = 0; i < pass.size(); ++i) {
            EXPECT_EQ(pass[i].text, i < 3 ? resampling : converting) << i;
            EXPECT_EQ(pass[i].steps, static_cast<int>(i) + 1) << i;
            EXPECT_EQ(pass[i].upper - pass[i].lower, 6) << i;
        }
    }
}

TEST_F(VolumeExportTest, TheVxmCommandNeedsOneToFourChannelsOfOneGeometry)
{
    EXPECT_FALSE(app.canExportVxm()) << "nothing loaded";
    ASSERT_TRUE(open(writeSeries("a", 3, 8, 8)));
    // Opens the second series as a further channel beside the first.
    ASSERT_TRUE(open(writeSeries("b", 3, 8, 8), 100, 100, 1, false, false, true));
    ASSERT_EQ(channels().getNrVolChannels(), 2);
    app.setAllVolChannelsActive(true);
    EXPECT_TRUE(app.canExportVxm());
    app.getVolChannelMngr().getVolChannel(0).setWeight(0.2f);
    app.getVolChannelMngr().getVolChannel(1).setWeight(0.6f);
    ASSERT_EQ(app.exportVxm(target("two.vxm"), 2, false), 0);
    const Level two = readLevel(target("two.vxm"));
    // Weights are normalised to sum to one: 0.2 / 0.8 = 0.25 and 0.6 / 0.8 = 0.75.
    EXPECT_EQ(two.context.weights, (std::vector<float>{0.25f, 0.75f}));

    // The second set a thousandth of a millimetre off in one corner.
    app.getVolChannelMngr().getSet(1).getVolumeGeometryInfo().position.x += 0.001f;
    EXPECT_FALSE(app.canExportVxm());
    app.getVolChannelMngr().getSet(1).getVolumeGeometryInfo().position.x -= 0.001f;
    // Three more channels make five active ones, one more than the export accepts; with none
    // active it is refused too.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(open(writeSeries("c" + std::to_string(i), 3, 8, 8), 100, 100, 1, false, false, true));
    app.setAllVolChannelsActive(true);
    EXPECT_EQ(channels().getActiveStructIdxs().size(), 5u);
    EXPECT_FALSE(app.canExportVxm());
    app.setAllVolChannelsActive(false);
    EXPECT_FALSE(app.canExportVxm());
}

TEST_F(VolumeExportTest, TheClipBoxCropsOnlyWhileItIsNeitherMovedNorTurned)
{
    ASSERT_TRUE(open(writeSeries("bone", 6, 10, 10)));
    GlClipPlanes& clip = app.getScene().getClipPlanes();
    EXPECT_TRUE(app.canUseClipBoxForExport());
    clip.setTranslation(CglXYZ<float>(0.0f, 0.1f, 0.0f));
    EXPECT_FALSE(app.canUseClipBoxForExport());
    clip.setTranslation(CglXYZ<float>(0.0f, 0.0f, 0.0f));
    // The starting orientation is saved so that it can be restored exactly.
    const UnitQuaternion identity = clip.getBallController().getQuaternion();
    clip.getBallController().setQuaternion(UnitQuaternion(0.01f, Vector(0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(app.canUseClipBoxForExport());
    clip.getBallController().setQuaternion(identity);
    EXPECT_TRUE(app.canUseClipBoxForExport());
}

TEST(VolumeExportRegion, TheClipBoxGivesTheRegionInVoxels)
{
    const CglCube<float> volume(CglXYZ<float>(0, 0, 0), CglXYZ<float>(10, 20, 40));
    // Voxel spacing is 1 along each axis: 10 / (11 - 1), 20 / (21 - 1) and 40 / (41 - 1).
    const CglXYZ<std::int32_t> dims(11, 41, 21); // x along x, y along z, slices along y
    CglXYZ<std::int32_t> offset, size;
    // The half of larger x, smaller z and smaller y.
    ASSERT_TRUE(VolumeExport::clipRegion(volume, CglCube<float>(CglXYZ<float>(5, -5, -5), CglXYZ<float>(15, 10, 20)),
                                         dims, offset, size));
    // Along x, world 5..10 gives voxels 5..10, and the size counts both ends: 10 - 5 + 1 = 6.
    // Along the other two axes, the smaller half of z and y lands on the upper index halves,
    // 20..40 and 10..20.
    EXPECT_EQ(offset, CglXYZ<std::int32_t>(5, 20, 10));
    EXPECT_EQ(size, CglXYZ<std::int32_t>(6, 21, 11));
    // Touching faces overlap; the flat region is one voxel wide.
    ASSERT_TRUE(VolumeExport::clipRegion(volume, CglCube<float>(CglXYZ<float>(10, 0, 0), CglXYZ<float>(12, 20, 40)),
                                         dims, offset, size));
    EXPECT_EQ(offset.x, 10);
    EXPECT_EQ(size, CglXYZ<std::int32_t>(1, 41, 21));
    // A box starting at x = 11 lies wholly beyond the volume's x = 10 face, so there is no region.
    EXPECT_FALSE(VolumeExport::clipRegion(volume, CglCube<float>(CglXYZ<float>(11, 0, 0), CglXYZ<float>(12, 1, 1)),
                                          dims, offset, size));
}

TEST_F(VolumeExportTest, AnI3mExportWritesNormalsValuesAndTheTableBeside)
{
    // A ramp along x: every normal points to -x.
    ASSERT_TRUE(open(writeSeries("ramp", 3, 6, 4, [](int x, int, int) { return 40 * x; })));
    const std::wstring path = target("ramp.i3m");
    ASSERT_EQ(app.exportI3m(path), VolumeExport::i3mWritten);
    const std::string bytes = readFile(dir / "ramp.i3m");
    // A 32-byte header, then four bytes for each of the 6 × 4 × 3 voxels.
    ASSERT_EQ(bytes.size(), 32u + 4 * 6 * 4 * 3);
    std::int32_t dims[3];
    // The three int32 dims sit at byte 8 of the header.
    std::memcpy(dims, bytes.data() + 8, sizeof dims);
    EXPECT_EQ(dims[0], 6);
    EXPECT_EQ(dims[1], 4);
    EXPECT_EQ(dims[2], 3);
    for (int x = 0; x < 6; ++x) {
        // Reads the first row of the first slice.
        const auto* voxel = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 32 + 4 * x;
        EXPECT_EQ(voxel[0], 0) << x;
        // A normal of -x is expected as bytes 0, 127, 127, so -1 maps to 0 and 0 maps to 127.
        EXPECT_EQ(voxel[1], 127) << x;
        EXPECT_EQ(voxel[2], 127) << x;
        // The expected value goes through the same float scaling, so it truncates the same way.
        EXPECT_EQ(voxel[3], static_cast<int>(40 * x / 255.0f * 255.0f)) << x;
    }
    const std::string table = readFile(dir / "ramp.i3m.1dt");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 257);
    EXPECT_EQ(exportStages, (std::vector<std::wstring>{L"Resampling volume data", L"Computing normals",
                                                        L"Saving I3M volume data", L"Saving I3M transfer function"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(VolumeExportTest, AFailedOrCancelledI3mExportIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(open(writeSeries("bone", 3, 8, 8)));
    writeFile(dir / "old.i3m", "old volume");
    // Only the first two stages are tried as cancel points; each must return i3mCancelled and
    // leave old.i3m as it was.
    for (const wchar_t* stage : {L"Resampling volume data", L"Computing normals"}) {
        exportCancel = [&](const std::wstring& text, int) { return text == stage; };
        EXPECT_EQ(app.exportI3m(target("old.i3m")), VolumeExport::i3mCancelled);
        EXPECT_EQ(readFile(dir / "old.i3m"), "old volume");
    }
    exportCancel = {};
    EXPECT_TRUE(boxes.shown().empty());

    const std::wstring missing = target("none/v.i3m");
    EXPECT_EQ(app.exportI3m(missing), VolumeExport::i3mWriteFailed);
    auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Save I3M volume data");
    EXPECT_EQ(shown[0].text, L"An error was encountered during saving to " + missing + L".");

    // The table's name taken by a folder: the volume is written, the table
    // reported.
    std::filesystem::create_directories(dir / "t.i3m.1dt" / "inside");
    EXPECT_EQ(app.exportI3m(target("t.i3m")), VolumeExport::i3mTableWriteFailed);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "t.i3m"));
    shown = boxes.shown();
    // boxes.shown() keeps every box shown so far, so the table's box is the second one.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, L"Save I3M transfer function");
}

} // namespace
