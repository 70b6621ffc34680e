#include "DatasetFixture.h"
#include "DcmBuilder.h"
#include "DatasetStrings.h"
#include "GlScene.h"
#include "ImportUi.h"
#include "ParallelSlices.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"
#include "VxmTestFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

using dravo::test::DatasetTest;
using dravo::test::greyBmp;
using dravo::test::numbered;
using dravo::test::VxmTestFile;
using dravo::test::VxmTestLevel;
using dravo::test::writeFile;

// Stands in for the import dialogs with prepared answers.
class ScriptedImportUi final : public ImportUi {
public:
    ScriptedImportUi() { registerImportUi(this); }
    ~ScriptedImportUi() { registerImportUi(nullptr); }
    ScriptedImportUi(const ScriptedImportUi&) = delete;
    ScriptedImportUi& operator=(const ScriptedImportUi&) = delete;

    std::optional<RawDataInfo> importRaw(const std::wstring&, bool) override { return rawAnswer; }
    std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile&) override
    {
        return dicomAnswer;
    }
    std::optional<std::pair<std::int32_t, std::int32_t>> convertTiff(const Tiff16Slice& slice) override
    {
        tiffWidth = slice.width;
        return tiffAnswer;
    }

    std::optional<RawDataInfo> rawAnswer;
    std::optional<std::pair<std::int32_t, std::int32_t>> dicomAnswer;
    std::optional<std::pair<std::int32_t, std::int32_t>> tiffAnswer;
    int tiffWidth = 0;
};

std::uint64_t sum(const std::vector<std::uint64_t>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

class DatasetLoadTest : public DatasetTest {
protected:
    // A loaded dataset of one channel that the failing loads must leave.
    void loadFirst()
    {
        ASSERT_TRUE(open(writeSeries("first", 3)));
        ASSERT_EQ(channels().getNrVolChannels(), 1);
        boxes.shown();
    }
    void expectFirstStillLoaded()
    {
        ASSERT_EQ(channels().getNrVolChannels(), 1);
        EXPECT_EQ(channels().getVolChannel(0).getLabel(), L"first");
        EXPECT_EQ(GlVolumeData::getNrSets(), 1);
        EXPECT_EQ(temporaryFiles(), 0);
    }
    // Channel series prefix~#cc nn~ of count slices each.
    std::vector<std::wstring> writeChannels(const std::string& prefix, int nrChannels, int count = 2)
    {
        std::vector<std::wstring> firsts;
        for (int c = 0; c < nrChannels; ++c) {
            char marker[32];
            std::snprintf(marker, sizeof marker, "~#%02d%02d~", c, nrChannels);
            firsts.push_back(writeSeries(prefix + marker, count));
        }
        return firsts;
    }
    std::wstring writeVxm(const std::string& name, VxmTestFile file)
    {
        const auto bytes = file.build();
        writeFile(dir / name, std::string(bytes.begin(), bytes.end()));
        return (dir / name).wstring();
    }
    static VxmTestFile twoVolumes()
    {
        VxmTestFile file;
        file.nrVolumes = 2;
        file.names = {"", "DAPI"};
        file.weights = {0.25f, 0.75f};
        VxmTestLevel level;
        level.level = 2; // the finest levels only, for more than one volume
        level.dims = {2, 2, 2};
        for (int i = 0; i < 16; ++i)
            level.voxels.push_back(static_cast<std::uint8_t>(i));
        file.levels = {level};
        return file;
    }
};

TEST_F(DatasetLoadTest, ASliceSeriesBecomesOneChannelOfItsOwn)
{
    const std::wstring first = writeSeries("bone", 5, 6, 4, [](int x, int, int k) { return x + 10 * k; }, 1, 10000);
    ASSERT_TRUE(open(first));
    ASSERT_EQ(channels().getNrSets(), 1);
    ASSERT_EQ(channels().getNrVolChannels(), 1);
    EXPECT_EQ(channels().getSelected(), 0);
    const VolChannel& channel = channels().getVolChannel(0);
    EXPECT_EQ(channel.getLabel(), L"bone");
    EXPECT_EQ(channel.getTransFunct().getBaseColor(), VolChannelSet::getBaseColors()[0]);
    const VolumeGeometryInfo& g = channels().getSet(0).getVolumeGeometryInfo();
    EXPECT_EQ(g.dims.x, 6);
    EXPECT_EQ(g.dims.z, 5);
    EXPECT_NEAR(g.voxelSize.x, 0.1f, 1e-6);
    ASSERT_EQ(channel.getHistogram().size(), 256u);
    EXPECT_EQ(sum(channel.getHistogram()), 6u * 4u * 5u);
    EXPECT_EQ(channel.getHistogram()[45], 4u); // x = 5 of slice 4
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_EQ(temporaryFiles(), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

// Binning takes the mean, or for discrete data the median, of each block.
TEST_F(DatasetLoadTest, ResizingBinsBlocksByMeanOrMedian)
{
    // Slices 1 .. 4 of 4 x 4: value 0 everywhere but 200 at (0, 0) of slice 1.
    const std::wstring first =
        writeSeries("spot", 4, 4, 4, [](int x, int y, int k) { return x == 0 && y == 0 && k == 0 ? 200 : 0; });
    ASSERT_TRUE(open(first, 100, 100, 2));
    const VolChannel& mean = channels().getVolChannel(0);
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().dims.x, 2);
    EXPECT_EQ(sum(mean.getHistogram()), 8u);
    EXPECT_EQ(mean.getHistogram()[25], 1u); // 200 / 8 in one block

    ASSERT_TRUE(open(first, 100, 100, 2, false, true));
    EXPECT_EQ(channels().getVolChannel(0).getHistogram()[0], 8u);
    EXPECT_TRUE(channels().getSet(0).getVolumeGeometryInfo().isDiscrete);
}

TEST_F(DatasetLoadTest, SixteenBitTiffLoadsAsSixteenBitData)
{
    for (int k = 1; k <= 3; ++k) {
        dravo::slicefiles::TiffSpec spec;
        spec.width = 3;
        spec.height = 2;
        spec.bitsPerSample = 16;
        for (int i = 0; i < 6; ++i) {
            const int v = 1000 * k + i;
            spec.pixels.push_back(static_cast<BYTE>(v & 0xFF));
            spec.pixels.push_back(static_cast<BYTE>(v >> 8));
        }
        writeFile(dir / numbered("deep", k, "tif"), dravo::slicefiles::makeTiff(spec));
    }
    const std::wstring first = (dir / numbered("deep", 1, "tif")).wstring();
    ASSERT_TRUE(open(first));
    const VolChannel& channel = channels().getVolChannel(0);
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().bytesPerVoxel, 2);
    ASSERT_EQ(channel.getHistogram().size(), 65536u);
    EXPECT_EQ(sum(channel.getHistogram()), 18u);
    EXPECT_EQ(channel.getHistogram()[2005], 1u);

    // Converted to 8 bits, the window chosen on the first slice maps the
    // series onto 0 .. 255.
    ScriptedImportUi ui;
    ui.tiffAnswer = std::pair<std::int32_t, std::int32_t>{3005, 1000};
    ASSERT_TRUE(open(first, 100, 100, 1, true)) << testing::PrintToString(boxTexts());
    EXPECT_EQ(ui.tiffWidth, 3);
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().bytesPerVoxel, 1);
    const std::vector<std::uint64_t>& counts = channels().getVolChannel(0).getHistogram();
    EXPECT_EQ(sum(counts), 18u);
    // (v - 1000) * 256 / 2006: 1000 .. 1005 give 0, 2000 .. 2002 give 127,
    // 2003 .. 2005 give 128 and 3000 .. 3005 give 255.
    EXPECT_EQ(counts[0], 6u);
    EXPECT_EQ(counts[127], 3u);
    EXPECT_EQ(counts[128], 3u);
    EXPECT_EQ(counts[255], 6u);

    // Cancelling the dialog or a first slice the conversion cannot read
    // keeps the loaded data.
    ui.tiffAnswer.reset();
    EXPECT_FALSE(open(first, 100, 100, 1, true));
    EXPECT_TRUE(boxTexts().empty());
    dravo::slicefiles::TiffSpec broken;
    broken.width = 3;
    broken.height = 2;
    broken.bitsPerSample = 16;
    broken.pixels.assign(12, 0);
    broken.extraTags = {{273, 4, 1, 0xFFFFFF00u}};
    writeFile(dir / numbered("deep", 1, "tif"), dravo::slicefiles::makeTiff(broken));
    ui.tiffAnswer = std::pair<std::int32_t, std::int32_t>{65535, 0};
    EXPECT_FALSE(open(first, 100, 100, 1, true));
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts()[0], L"Read error 1");
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().bytesPerVoxel, 1);
    EXPECT_EQ(sum(channels().getVolChannel(0).getHistogram()), 18u);
}

// A multi-frame DICOM file is one volume of its frames; data of more
// than 8 bits are mapped through the window chosen in the dialog.
TEST_F(DatasetLoadTest, ADicomFileIsAVolumeOfItsFrames)
{
    auto frames = [](int bits) {
        dravo::test::DcmBuilder b(dravo::test::DcmSyntax::explicitLittle);
        b.us(0x0028, 0x0002, 1);
        b.text(0x0028, 0x0004, "CS", "MONOCHROME2");
        b.text(0x0028, 0x0008, "IS", "3");
        b.us(0x0028, 0x0010, 2);
        b.us(0x0028, 0x0011, 4);
        b.text(0x0028, 0x0030, "DS", "0.5\\0.5");
        b.us(0x0028, 0x0100, static_cast<std::uint16_t>(bits));
        b.us(0x0028, 0x0101, static_cast<std::uint16_t>(bits == 8 ? 8 : 12));
        b.us(0x0028, 0x0102, static_cast<std::uint16_t>(bits == 8 ? 7 : 11));
        std::string pixels;
        for (int i = 0; i < 24; ++i) {
            pixels += static_cast<char>(10 * (i / 8) + i % 8);
            if (bits == 16)
                pixels += '\0';
        }
        b.pixelData(pixels);
        return b.file();
    };
    writeFile(dir / "ct.dcm", frames(8));
    ASSERT_TRUE(open((dir / "ct.dcm").wstring())) << testing::PrintToString(boxTexts());
    const VolumeGeometryInfo& g = channels().getSet(0).getVolumeGeometryInfo();
    EXPECT_EQ(g.dims.x, 4);
    EXPECT_EQ(g.dims.y, 2);
    EXPECT_EQ(g.dims.z, 3);
    EXPECT_EQ(g.bytesPerVoxel, 1);
    EXPECT_FLOAT_EQ(g.voxelSize.x, 0.5f);
    EXPECT_FLOAT_EQ(g.voxelSize.z, 1.0f); // no slice spacing in the file
    const std::vector<std::uint64_t>& counts = channels().getVolChannel(0).getHistogram();
    EXPECT_EQ(sum(counts), 24u);
    EXPECT_EQ(counts[27], 1u);
    EXPECT_EQ(temporaryFiles(), 0);

    writeFile(dir / "deep.dcm", frames(16));
    ScriptedImportUi ui;
    EXPECT_FALSE(open((dir / "deep.dcm").wstring()));
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(channels().getVolChannel(0).getFileInfo().fileName, L"ct");

    // Stored values 0 .. 27: the window 0 .. 20 puts 20 and more at 255.
    ui.dicomAnswer = std::pair<std::int32_t, std::int32_t>{0, 20};
    ASSERT_TRUE(open((dir / "deep.dcm").wstring())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(channels().getVolChannel(0).getFileInfo().fileName, L"deep");
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().bytesPerVoxel, 1);
    const std::vector<std::uint64_t>& deep = channels().getVolChannel(0).getHistogram();
    EXPECT_EQ(deep[0], 1u);
    EXPECT_EQ(deep[255], 8u); // 20 .. 27
}

// A RAW file shorter than its description is refused, the loaded data kept.
TEST_F(DatasetLoadTest, ARawFileShorterThanItsDescriptionIsRefused)
{
    ScriptedImportUi ui;
    RawDataInfo info;
    info.width = 4;
    info.height = 4;
    info.zSize = 3;
    info.zStep = 1;
    info.pixelSize[0] = info.pixelSize[1] = info.pixelSize[2] = 0.1;
    ui.rawAnswer = info;
    writeFile(dir / "volume.raw", std::string(48, '\x40'));
    ASSERT_TRUE(open((dir / "volume.raw").wstring())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(channels().getSet(0).getVolumeGeometryInfo().dims.z, 3);
    EXPECT_EQ(channels().getVolChannel(0).getHistogram()[0x40], 48u);

    writeFile(dir / "short.raw", std::string(40, '\x40'));
    EXPECT_FALSE(open((dir / "short.raw").wstring()));
    EXPECT_FALSE(boxTexts().empty());
    EXPECT_EQ(channels().getVolChannel(0).getFileInfo().fileName, L"volume");
}

// One slice needs no spacing: its description's 0 (a z step of 0 mm) gives
// the slice the depth of a pixel, as any single slice has, and a geometry
// of finite numbers.
TEST_F(DatasetLoadTest, AOneSliceRawVolumeWithoutSpacingTakesThePixelAsItsDepth)
{
    ScriptedImportUi ui;
    RawDataInfo info;
    info.width = 4;
    info.height = 4;
    info.zSize = 1;
    info.zStep = 0;
    info.pixelSize[0] = info.pixelSize[1] = 0.1;
    ui.rawAnswer = info;
    writeFile(dir / "slice.raw", std::string(16, '\x40'));
    ASSERT_TRUE(open((dir / "slice.raw").wstring())) << testing::PrintToString(boxTexts());
    const VolumeGeometryInfo& g = channels().getSet(0).getVolumeGeometryInfo();
    EXPECT_EQ(g.dims.z, 1);
    EXPECT_NEAR(g.voxelSize.z, 0.1f, 1e-6);
    EXPECT_EQ(g.voxelSize.z, g.voxelSize.x);
    const CglCube<float> box = g.getBbox();
    for (float v : {g.position.z, box.lbf.x, box.lbf.z, box.rtb.z, box.getDiagonal()})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_EQ(channels().getVolChannel(0).getHistogram()[0x40], 16u);
}

// A small file whose header claims a huge image is a damaged file: it is
// refused with that reason, before the conversion dialog or the slice
// memory asks the user anything.
TEST_F(DatasetLoadTest, ADicomFileTooSmallForItsImageIsRefusedAsDamaged)
{
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        dravo::test::DcmBuilder b(dravo::test::DcmSyntax::explicitLittle);
        b.image(65535, 65535, static_cast<std::uint16_t>(bits)).text(0x0028, 0x0008, "IS", "1000");
        b.pixelData(std::string(200, 'x'));
        writeFile(dir / "huge.dcm", b.file());
        const std::size_t before = boxTexts().size();
        EXPECT_FALSE(open((dir / "huge.dcm").wstring()));
        const std::vector<std::wstring> texts = boxTexts();
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
                  std::vector<std::wstring>{
                      L"The DICOM file is damaged: it holds less image data than its header describes."});
        EXPECT_EQ(temporaryFiles(), 0);
    }
}

// Every way a replacing load can fail leaves the loaded dataset, its GPU
// set and no temporary file behind; errors name the file.
TEST_F(DatasetLoadTest, AFailedReplacingLoadKeepsTheLoadedDataset)
{
    writeSeries("short", 3);
    writeFile(dir / numbered("short", 4, "bmp"), "BM broken");
    writeSeries("sizes", 3, 4, 4, {}, 2);
    writeFile(dir / numbered("sizes", 1, "bmp"), greyBmp(5, 4, [](int, int) { return 1; }));
    writeSeries("gap", 2);
    writeSeries("gap", 2, 4, 4, {}, 4);
    // A backslash in a path separates folders, so the stack's own folder
    // does not list this one.
    writeSeries("back\\slash", 2);
    const std::wstring backslashed = (dir / numbered("back\\slash", 1, "bmp")).wstring();
    VxmTestFile cut = twoVolumes();
    auto vxmBytes = cut.build();
    vxmBytes.resize(vxmBytes.size() - 5);
    writeFile(dir / "cut.vxm", std::string(vxmBytes.begin(), vxmBytes.end()));

    struct Case {
        const char* what;
        std::wstring path;
        int factor;
        std::wstring message; // empty: none
    };
    const Case cases[] = {
        {"a mistyped path", (dir / "nothing.bmp").wstring(), 1,
         L"An error occurred during loading of the volume data.\r\nThe file '" + (dir / "nothing.bmp").wstring() +
             L"' could not be read."},
        {"an unsupported extension", (dir / "notes.txt").wstring(), 1, L"This file extension ('txt') is not supported."},
        {"an unreadable slice", (dir / "short0001.bmp").wstring(), 1,
         L"An error occurred during loading of the volume data.\r\nThe file '" + (dir / "short0004.bmp").wstring() +
             L"' could not be read."},
        {"an unreadable slice while binning", (dir / "short0001.bmp").wstring(), 2, L"short0004.bmp"},
        {"a slice of another size", (dir / "sizes0002.bmp").wstring(), 1, L"sizes0001.bmp"},
        {"a missing slice", (dir / "gap0001.bmp").wstring(), 1, L"gap0003.bmp"},
        {"a VXM file cut short", (dir / "cut.vxm").wstring(), 1, L"is not a valid VXM file."},
        {"a numbered name its folder does not list", backslashed, 1,
         L"An error occurred during loading of the volume data.\r\nThe file '" + backslashed + L"' could not be read."},
    };
    loadFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = boxes.shown().size();
        EXPECT_FALSE(open(c.path, 100, 100, c.factor));
        const std::vector<std::wstring> texts = boxTexts();
        if (c.message.empty()) {
            EXPECT_EQ(texts.size(), before);
        } else {
            // A reader may have said what it found wrong first.
            ASSERT_GE(texts.size(), before + 1);
            EXPECT_NE(texts.back().find(c.message), std::wstring::npos) << texts.back();
            EXPECT_EQ(boxes.shown().back().style & MB_ICONMASK, UINT(MB_ICONERROR));
        }
        expectFirstStillLoaded();
    }
}

// Slices are read on several threads at once, but of several bad slices the
// user hears of the first in the stack only, as reading one by one would
// tell: its reader's message, then the load's. The stack runs from the
// highest slice number down.
TEST_F(DatasetLoadTest, OfSeveralBadSlicesTheFirstInTheStackIsReported)
{
    const std::wstring first = writeSeries("twice", 40, 64, 64);
    writeFile(dir / numbered("twice", 10, "bmp"), "BM broken");
    writeFile(dir / numbered("twice", 30, "bmp"), "BM broken");
    loadFirst();
    for (int run = 0; run < 3; ++run) {
        const std::size_t before = boxes.shown().size();
        EXPECT_FALSE(open(first));
        const std::vector<std::wstring> texts = boxTexts();
        ASSERT_EQ(texts.size(), before + 2);
        EXPECT_NE(texts.back().find((dir / "twice0030.bmp").wstring()), std::wstring::npos) << texts.back();
        EXPECT_EQ(texts[before].find(L"An error occurred"), std::wstring::npos) << texts[before];
        expectFirstStillLoaded();
    }
}

TEST_F(DatasetLoadTest, CancellingAnyStageKeepsTheLoadedDataset)
{
    const std::wstring next = writeSeries("next", 4);
    loadFirst();
    const std::pair<UINT, int> stages[] = {
        {IDS_READING_IMAGES, 1}, {IDS_REDUCING_IMAGES, 2}, {IDS_BUILDING_VOLUME, 1}, {IDS_BUILDING_VOLUME, 2}};
    for (const auto& [stage, factor] : stages) {
        SCOPED_TRACE(testing::Message() << "stage " << stage << ", factor " << factor);
        const std::wstring text = formatString(stage, L"");
        cancel = [&](const std::wstring& stageText, int step) { return stageText == text && step == 1; };
        EXPECT_FALSE(open(next, 100, 100, factor));
        expectFirstStillLoaded();
        EXPECT_EQ(boxes.shown().size(), 0u);
    }
}

// Slices built on several threads leave the main thread free to make the
// volume's texture meanwhile: the upload fills that texture, and a build
// that is cancelled leaves none behind.
TEST_F(DatasetLoadTest, TheTextureMadeWhileSlicesAreBuiltIsFilledOrDeleted)
{
    if (sliceThreads(8) < 2)
        GTEST_SKIP() << "one core: slices are built on the main thread";
    const std::wstring next = writeSeries("next", 8, 64, 64);
    const std::wstring building = formatString(IDS_BUILDING_VOLUME, L"");
    GLuint reserved = 0;
    bool cancelBuild = false;
    cancel = [&](const std::wstring& text, int step) {
        if (text != building || step < 0)
            return false;
        reserved = GlVolumeData::getReservedTexture();
        return cancelBuild;
    };
    ASSERT_TRUE(open(next));
    ASSERT_NE(reserved, 0u);
    EXPECT_EQ(GlVolumeData::getVolTexs().at(0).at(0).texture, reserved);
    EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);

    cancelBuild = true;
    reserved = 0;
    EXPECT_FALSE(open(writeSeries("other", 8, 32, 32)));
    ASSERT_NE(reserved, 0u);
    EXPECT_EQ(GlVolumeData::getReservedTexture(), 0u);
    EXPECT_FALSE(glIsTexture(reserved));
    ASSERT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_NE(GlVolumeData::getVolTexs().at(0).at(0).texture, reserved);
    EXPECT_EQ(temporaryFiles(), 0);
}

TEST_F(DatasetLoadTest, DuringALoadAnotherOpenIsRefusedAndACloseCancelsIt)
{
    const std::wstring next = writeSeries("next", 4);
    loadFirst();
    bool nestedOpened = true;
    cancel = [&](const std::wstring&, int step) {
        if (step == 1 && app.isOpeningDataset()) {
            nestedOpened = open(next);
            app.closeWhenDatasetOpened();
        }
        return false;
    };
    EXPECT_FALSE(open(next));
    EXPECT_FALSE(nestedOpened);
    EXPECT_FALSE(app.isOpeningDataset());
    expectFirstStillLoaded();

    // The request ends with the load: the next one runs to its end.
    cancel = {};
    EXPECT_TRUE(open(next));
    EXPECT_EQ(channels().getNrVolChannels(), 1);
}

TEST_F(DatasetLoadTest, ARefusedUploadIsReportedAndLeavesNoGpuSet)
{
    loadFirst();
    GlVolumeData::setAllocationProbe([](GLenum) { return 0; });
    EXPECT_FALSE(open(writeSeries("big", 2)));
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], formatString(IDS_UPLOAD_ERROR));
    GlVolumeData::setAllocationProbe(nullptr);
    expectFirstStillLoaded();
}

// Six channel series make one set of six channels in two textures; a
// cancel in the second group takes the whole set back.
TEST_F(DatasetLoadTest, AChannelListLoadsInGroupsOfFourIntoOneSet)
{
    const std::vector<std::wstring> firsts = writeChannels("cells", 6);
    ASSERT_TRUE(open(firsts[2]));
    ASSERT_EQ(channels().getNrSets(), 1);
    ASSERT_EQ(channels().getNrVolChannels(), 6);
    EXPECT_EQ(GlVolumeData::getVolTexs().at(0).size(), 2u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(channels().getVolChannel(i).getTransFunct().getBaseColor(), VolChannelSet::getBaseColors()[i]);
    EXPECT_EQ(channels().getVolChannel(5).getLabel(), L"cells~#0506~");
    EXPECT_EQ(stages.front(), formatString(IDS_READING_IMAGES, L"Volume 1 / 6 : "));

    stages.clear();
    cancel = [](const std::wstring& text, int) { return text.rfind(L"Volume 6 / 6", 0) == 0; };
    EXPECT_FALSE(open(firsts[0]));
    EXPECT_EQ(channels().getNrVolChannels(), 6);
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_EQ(temporaryFiles(), 0);
}

// What the adapter holds is every voxel of the slices, slice after slice:
// 8-bit, 16-bit and two channels interleaved in one texture.
TEST_F(DatasetLoadTest, TheTextureHoldsEveryVoxelInPlace)
{
    constexpr int w = 37, h = 5, d = 6; // odd rows
    auto texels = [](GLenum format, GLenum type, std::size_t bytes) {
        const TexBinding& tex = GlVolumeData::getVolTexs().at(0).at(0);
        std::vector<std::uint8_t> out(bytes);
        glBindTexture(GL_TEXTURE_3D, tex.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_3D, 0, format, type, out.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_3D, 0);
        return out;
    };
    // The slice list runs from the highest slice number down, so texture
    // slice t is file slice d - 1 - t; texture row 0 is the image's bottom
    // row, the first row of a BMP file and the last of a TIFF file.
    auto byteValue = [](int x, int y, int z, int c) { return (x + 5 * y + 17 * z + 100 * c) & 0xFF; };

    // Slices of about a megabyte, more of them than the builder's buffers
    // hold, and tiny ones.
    for (const auto& [sw, sh, sd] : {std::array{1031, 1021, 11}, std::array{w, h, d}}) {
        ASSERT_TRUE(
            open(writeSeries("bytes" + std::to_string(sw), sd, sw, sh,
                             [&](int x, int y, int z) { return byteValue(x, y, z, 0); })));
        const std::vector<std::uint8_t> got = texels(GL_LUMINANCE, GL_UNSIGNED_BYTE, std::size_t(sw) * sh * sd);
        std::size_t wrong = 0;
        std::vector<std::uint64_t> counts(256, 0);
        for (int z = 0; z < sd; ++z)
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    wrong += got[(std::size_t(z) * sh + y) * sw + x] != byteValue(x, y, sd - 1 - z, 0);
                    ++counts[std::size_t(byteValue(x, y, z, 0))];
                }
        EXPECT_EQ(wrong, 0u) << sw << " x " << sh << " x " << sd;
        EXPECT_EQ(channels().getVolChannel(0).getHistogram(), counts);
    }

    std::vector<std::wstring> firsts;
    for (int c = 0; c < 2; ++c)
        firsts.push_back(writeSeries("pair~#0" + std::to_string(c) + "02~", d, w, h,
                                     [&, c](int x, int y, int z) { return byteValue(x, y, z, c); }));
    ASSERT_TRUE(open(firsts[0]));
    std::vector<std::uint8_t> got = texels(GL_RG, GL_UNSIGNED_BYTE, std::size_t(w) * h * d * 2);
    std::size_t wrong = 0;
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 2; ++c)
                    wrong += got[((std::size_t(z) * h + y) * w + x) * 2 + std::size_t(c)] != byteValue(x, y, d - 1 - z, c);
    EXPECT_EQ(wrong, 0u);

    // A VXM volume comes through the slice memory; its slices too are taken
    // from the file's last to its first.
    {
        VxmTestFile file;
        VxmTestLevel level;
        level.dims = {std::uint16_t(w), std::uint16_t(h), std::uint16_t(d)};
        for (int i = 0; i < w * h * d; ++i)
            level.voxels.push_back(static_cast<std::uint8_t>(i * 7));
        file.levels = {level};
        ASSERT_TRUE(open(writeVxm("one.vxm", file))) << testing::PrintToString(boxTexts());
        got = texels(GL_LUMINANCE, GL_UNSIGNED_BYTE, std::size_t(w) * h * d);
        const std::size_t sliceBytes = std::size_t(w) * h;
        wrong = 0;
        for (std::size_t t = 0; t < std::size_t(d); ++t)
            wrong += !std::equal(got.begin() + std::ptrdiff_t(t * sliceBytes),
                                 got.begin() + std::ptrdiff_t((t + 1) * sliceBytes),
                                 level.voxels.begin() + std::ptrdiff_t((std::size_t(d) - 1 - t) * sliceBytes));
        EXPECT_EQ(wrong, 0u);
    }

    auto wordValue = [](int x, int y, int z) { return 1000 * z + 10 * y + x + 300; };
    for (int z = 0; z < d; ++z) {
        dravo::slicefiles::TiffSpec spec;
        spec.width = w;
        spec.height = h;
        spec.bitsPerSample = 16;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                spec.pixels.push_back(static_cast<BYTE>(wordValue(x, y, z) & 0xFF));
                spec.pixels.push_back(static_cast<BYTE>(wordValue(x, y, z) >> 8));
            }
        writeFile(dir / numbered("words", z + 1, "tif"), dravo::slicefiles::makeTiff(spec));
    }
    ASSERT_TRUE(open((dir / numbered("words", 1, "tif")).wstring()));
    got = texels(GL_LUMINANCE, GL_UNSIGNED_SHORT, std::size_t(w) * h * d * 2);
    wrong = 0;
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint16_t v = 0;
                std::memcpy(&v, got.data() + ((std::size_t(z) * h + y) * w + x) * 2, 2);
                wrong += v != wordValue(x, h - 1 - y, d - 1 - z);
            }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(channels().getVolChannel(0).getHistogram()[std::size_t(wordValue(w - 1, h - 1, d - 1))], 1u);
}

// The plain series loads alone as a set of its own before the channels'
// groups; a group that fails takes it back too, GPU set and all.
TEST_F(DatasetLoadTest, APlainSeriesLoadsFirstAndGoesWithAFailedGroup)
{
    writeSeries("tissue", 2);
    const std::vector<std::wstring> firsts = writeChannels("tissue", 2);
    ASSERT_TRUE(open(firsts[1]));
    ASSERT_EQ(channels().getNrSets(), 2);
    EXPECT_EQ(channels().getVolChannel(0).getLabel(), L"tissue");
    EXPECT_EQ(channels().getSet(1).getNrVolChannels(), 2);
    EXPECT_EQ(GlVolumeData::getNrSets(), 2);
    EXPECT_EQ(stages.front(), formatString(IDS_READING_IMAGES, L"Volume 1 / 3 : "));

    loadFirst();
    cancel = [](const std::wstring& text, int) { return text.rfind(L"Volume 3 / 3", 0) == 0; };
    EXPECT_FALSE(open(firsts[0]));
    expectFirstStillLoaded();
}

TEST_F(DatasetLoadTest, AppendingFillsTheFreePlacesAndSaysHowManyFitted)
{
    ASSERT_TRUE(open(writeChannels("ten", 10)[0]));
    ASSERT_EQ(channels().getNrVolChannels(), 10);
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);

    const std::vector<std::wstring> three = writeChannels("three", 3);
    ASSERT_TRUE(open(three[0], 100, 100, 1, false, false, true));
    EXPECT_EQ(channels().getNrVolChannels(), 12);
    EXPECT_EQ(channels().getSelected(), 10);
    EXPECT_EQ(GlVolumeData::getNrSets(), 2);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], L"The maximum number of volumes (12) has been reached.\r\n"
                             L"Only 2 out of the 3 selected volumes have been loaded.");
}

TEST_F(DatasetLoadTest, AVxmFileThatDoesNotFitIsRefusedWhole)
{
    ASSERT_TRUE(open(writeChannels("eleven", 11)[0]));
    VxmTestFile file = twoVolumes();
    const std::wstring vxm = writeVxm("pair.vxm", file);
    EXPECT_FALSE(open(vxm, 100, 100, 1, false, false, true));
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{L"The maximum number of volumes (12) has been reached.\r\n"
                                                    L"The 2 selected volumes cannot be loaded."});
    EXPECT_EQ(channels().getNrVolChannels(), 11);
    EXPECT_EQ(GlVolumeData::getNrSets(), 1);

    // One place left: a plain list takes what fits and says so.
    const std::vector<std::wstring> two = writeChannels("two", 2);
    ASSERT_TRUE(open(two[0], 100, 100, 1, false, false, true));
    EXPECT_NE(boxTexts().back().find(L"Only 1 out of the 2 selected volumes has been loaded."), std::wstring::npos);
}

// The file's volumes become the channels of one set with its names,
// weights and functions; its background shows once the load succeeded.
TEST_F(DatasetLoadTest, AVxmFileLoadsItsVolumesNamesWeightsAndBackground)
{
    VxmTestFile file = twoVolumes();
    file.background = std::array<float, 3>{1.0f, 0.0f, 0.0f};
    file.labels = {"", "Ca Ka"};
    const std::wstring vxm = writeVxm("scan.vxm", file);
    app.getViewBackgroundSettings().setBckgrndType(1);
    GlBckgrndBox& box = app.getScene().getBckgrndBox();
    EXPECT_TRUE(box.isVisible());

    GlVolumeData::setAllocationProbe([](GLenum) { return 0; });
    EXPECT_FALSE(open(vxm));
    EXPECT_EQ(app.getViewBackgroundSettings().getBckgrndType(), 1);
    EXPECT_TRUE(box.isVisible());
    GlVolumeData::setAllocationProbe(nullptr);

    ASSERT_TRUE(open(vxm)) << testing::PrintToString(boxTexts());
    ASSERT_EQ(channels().getNrVolChannels(), 2);
    EXPECT_EQ(channels().getVolChannel(0).getLabel(), L"scan-1");
    EXPECT_EQ(channels().getVolChannel(1).getLabel(), L"DAPI");
    EXPECT_FLOAT_EQ(channels().getVolChannel(0).getWeight(), 0.25f);
    EXPECT_FLOAT_EQ(channels().getVolChannel(1).getWeight(), 0.75f);
    EXPECT_EQ(app.getViewBackgroundSettings().getBckgrndType(), 0);
    EXPECT_EQ(app.getViewBackgroundSettings().getBckgrndColor(), COLORREF(0x0000FF));
    // The colour fill hides the cube.
    EXPECT_FALSE(box.isVisible());
    // Volume 1 holds the odd bytes of every row: 1, 3, ..., 15.
    const std::vector<std::uint64_t>& odd = channels().getVolChannel(1).getHistogram();
    EXPECT_EQ(sum(odd), 8u);
    for (int v = 1; v < 16; v += 2)
        EXPECT_EQ(odd[static_cast<std::size_t>(v)], 1u) << v;
    EXPECT_EQ(temporaryFiles(), 0);
}

// The file's first two label texts go in front of the scene's labels,
// shown, once the load has succeeded: inserted while there is room, over
// the first two labels when all eight exist.
TEST_F(DatasetLoadTest, AVxmFilesLabelTextsGoInFrontOnceTheLoadSucceeds)
{
    const auto setLabels = [](int count) {
        while (GlLabels::getNrLabels() > 0)
            GlLabels::deleteLabel(0);
        for (int i = 0; i < count; ++i) {
            GlLabels::addLabel(i, L"old" + std::to_wstring(i));
            GlLabels::setVisible(i, false);
        }
    };
    const struct {
        const char* what;
        std::vector<std::string> texts;
        int labelsBefore;
        std::vector<std::wstring> labelsAfter;
        int shown;
    } cases[] = {
        {"two texts", {"Fe Ka", "Ca Ka", "third"}, 0, {L"Fe Ka", L"Ca Ka"}, 2},
        {"the second text only", {"", "Ca Ka"}, 0, {L"Ca Ka"}, 1},
        {"one label before", {"\xE9t\xE9", "Ca Ka"}, 1, {L"\u00E9t\u00E9", L"Ca Ka", L"old0"}, 2},
        {"eight labels before",
         {"Fe Ka", "Ca Ka"},
         8,
         {L"Fe Ka", L"Ca Ka", L"old2", L"old3", L"old4", L"old5", L"old6", L"old7"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VxmTestFile file = twoVolumes();
        file.labels = c.texts;
        const std::wstring vxm = writeVxm("labelled.vxm", file);
        setLabels(c.labelsBefore);
        ASSERT_TRUE(open(vxm)) << testing::PrintToString(boxTexts());
        EXPECT_EQ(GlLabels::getStrings(), c.labelsAfter);
        for (int i = 0; i < GlLabels::getNrLabels(); ++i)
            EXPECT_EQ(GlLabels::isVisible(i), i < c.shown) << i;
    }

    VxmTestFile file = twoVolumes();
    file.labels = {"Fe Ka", "Ca Ka"};
    const std::wstring vxm = writeVxm("failing.vxm", file);
    setLabels(1);
    GlVolumeData::setAllocationProbe([](GLenum) { return 0; });
    EXPECT_FALSE(open(vxm));
    GlVolumeData::setAllocationProbe(nullptr);
    cancel = [](const std::wstring&, int step) { return step == 1; };
    EXPECT_FALSE(open(vxm));
    cancel = nullptr;
    EXPECT_EQ(GlLabels::getStrings(), std::vector<std::wstring>{L"old0"});
    EXPECT_FALSE(GlLabels::isVisible(0));
    ASSERT_TRUE(open(vxm)) << "nothing of the failed loads is left to apply twice";
    EXPECT_EQ(GlLabels::getStrings(), (std::vector<std::wstring>{L"Fe Ka", L"Ca Ka", L"old0"}));
}

TEST_F(DatasetLoadTest, TransferFunctionFromTheLogColourMarkOrTheFileBeside)
{
    const std::wstring first = writeSeries("xrf", 2);
    writeFile(dir / "xrf.log", "[Acquisition]\r\nMode=micro-XRF\r\nCharacteristic Lines=Fe Ka\r\n"
                               "Color Mark (RGB)=255 0 0\r\n");
    TransferFunction saved(TransferFunction::VA);
    saved.setBaseColor(0x00FF00);
    // The colour mark comes before a ".tf" file beside the dataset.
    ASSERT_EQ(TransFunctFile::getInstance().save((dir / "xrf.tf").wstring(), saved), 0);
    ASSERT_TRUE(open(first));
    const VolChannel& marked = channels().getVolChannel(0);
    EXPECT_EQ(marked.getLabel(), L"Fe Ka");
    EXPECT_EQ(marked.getTransFunct().getBaseColor(), COLORREF(0x0000FF));

    const std::wstring other = writeSeries("tfed", 2);
    ASSERT_EQ(TransFunctFile::getInstance().save((dir / "tfed.tf").wstring(), saved), 0);
    ASSERT_TRUE(open(other));
    EXPECT_EQ(channels().getVolChannel(0).getTransFunct().getBaseColor(), COLORREF(0x00FF00));

    // A ".tf" file that cannot be read gives the default colour.
    writeFile(dir / "tfed.tf", "not a transfer function");
    ASSERT_TRUE(open(other));
    EXPECT_EQ(channels().getVolChannel(0).getTransFunct().getBaseColor(), VolChannelSet::getBaseColors()[0]);
}

// A replacing load clears the loaded dataset once the new one is complete:
// the old channels and their GPU set go, the lighting goes off, and the GPU
// set of the new dataset stays.
TEST_F(DatasetLoadTest, AReplacingLoadClearsTheLoadedDatasetAtItsCommit)
{
    loadFirst();
    ASSERT_TRUE(app.setIllumMode(IllumMode("010")));
    const GLuint firstTexture = GlVolumeData::getVolTexs().at(0).at(0).texture;

    ASSERT_TRUE(open(writeSeries("second", 2)));
    ASSERT_EQ(channels().getNrVolChannels(), 1);
    EXPECT_EQ(channels().getVolChannel(0).getLabel(), L"second");
    EXPECT_EQ(channels().getSelected(), 0);
    ASSERT_EQ(GlVolumeData::getNrSets(), 1);
    EXPECT_NE(GlVolumeData::getVolTexs().at(0).at(0).texture, firstTexture);
    EXPECT_TRUE(app.getIllumMode().none());
}

TEST_F(DatasetLoadTest, ACommandLineArgumentIsAFileOrAPattern)
{
    writeSeries("cmd", 2);
    EXPECT_EQ(app.resolveFilePath(L""), L"");
    EXPECT_EQ(app.resolveFilePath((dir / "cmd0002.bmp").wstring()), (dir / "cmd0002.bmp").wstring());
    EXPECT_EQ(app.resolveFilePath((dir / "cmd*.bmp").wstring()), (dir / "cmd0001.bmp").wstring());
    EXPECT_EQ(app.resolveFilePath((dir / "none*.bmp").wstring()), L"");
}

} // namespace
