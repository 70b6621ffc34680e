/*
 * Checks how CVolRenderApp::scanDataset turns one picked file into a DatasetScan: its file type,
 * the number of files to load, whether they form a list, whether a plain series leads the list,
 * and the files themselves. Each test writes numbered slice series into the fixture's folder and
 * picks one file. Names that carry a "~#CCNN~" marker are channels: the expected message for
 * "ct~#0104~" reads channel 1 of a 4-channel dataset. Any notes on missing or inconsistent
 * channels are gathered into the single message box that the fixture records in boxes.
 */
#include "DatasetFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using dravo::test::DatasetTest;
using dravo::test::greyBmp;
using dravo::test::numbered;
using dravo::test::writeFile;

// Adds a slice-series writer and a path helper to DatasetTest, and keeps one DatasetScan that each
// call of scanDataset fills again.
class DatasetScanTest : public DatasetTest {
protected:
    // Slices first .. last of a series, each a 2 x 2 image.
    void series(const std::string& prefix, int first, int last, const std::string& ext = "bmp")
    {
        // The range includes both ends, so series(p, 1, 10) writes ten slices.
        for (int k = first; k <= last; ++k)
            writeFile(dir / numbered(prefix, k, ext), greyBmp(2, 2, [](int, int) { return 0; }));
    }
    // scanDataset takes wide paths, so every expected entry of scan.files is built here the same
    // way.
    std::wstring path(const std::string& name) const { return (dir / name).wstring(); }

    // ResultCodesByExtensionAndMarker reuses this one object for every case and checks fileType
    // each time, so a failed scan must still set fileType.
    CVolRenderApp::DatasetScan scan;
};

TEST_F(DatasetScanTest, FindsTheSiblingChannelsOfAMarkedSeries)
{
    // Channels 0 and 1 of a 2-channel set, each ten slices long; picking slice 3 of channel 0 must
    // yield the first slice of each channel, in channel order, with no message.
    series("ct~#0002~_rec", 1, 10);
    series("ct~#0102~_rec", 1, 10);
    ASSERT_EQ(app.scanDataset(path("ct~#0002~_rec0003.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_EQ(scan.fileType, imgFileBmp);
    EXPECT_EQ(scan.count, 2);
    EXPECT_TRUE(scan.isList);
    EXPECT_FALSE(scan.hasPlainSeries);
    EXPECT_EQ(scan.files, (std::vector<std::wstring>{path("ct~#0002~_rec0001.bmp"), path("ct~#0102~_rec0001.bmp")}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DatasetScanTest, ReportsMissingAndInconsistentChannelsOnceAndSkipsThem)
{
    // Channel 1 of 4 is picked; channel 0 has nine slices against ten, channel 2 is absent and
    // channel 3 matches, so only channels 1 and 3 are kept.
    series("ct~#0104~", 1, 10);
    series("ct~#0004~", 1, 9);
    series("ct~#0304~", 1, 10);
    ASSERT_EQ(app.scanDataset(path("ct~#0104~0005.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_EQ(scan.files, (std::vector<std::wstring>{path("ct~#0104~0001.bmp"), path("ct~#0304~0001.bmp")}));
    EXPECT_TRUE(scan.isList);
    // Missing channels are listed before skipped ones, and every note shares one box.
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{
                              L"The selected file ('ct~#0104~0005.bmp') belongs to channel 1 of a 4-channel dataset.\r\n"
                              L"\r\nChannel 2 is missing.\r\n"
                              L"\r\nChannel 0 will be skipped because the slices found are inconsistent with those "
                              L"found for channel 1.\r\n"});
    ASSERT_EQ(boxes.shown().size(), 1u);
    // MB_ICONMASK isolates the icon bits of the box style.
    EXPECT_EQ(boxes.shown()[0].style & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

TEST_F(DatasetScanTest, AChannelLeftAloneIsLoadedAsThePickedSeries)
{
    // Channel 1 has one slice fewer than channel 0, so it is skipped. The ct~#0203~ files belong
    // to a separate 3-channel set in the same folder.
    series("ct~#0002~", 1, 10);
    series("ct~#0102~", 1, 9);
    series("ct~#0203~", 1, 2);
    ASSERT_EQ(app.scanDataset(path("ct~#0002~0004.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_EQ(scan.count, 1);
    EXPECT_FALSE(scan.isList);
    // With a single channel left, the picked slice itself is returned rather than slice 1.
    EXPECT_EQ(scan.files, std::vector<std::wstring>{path("ct~#0002~0004.bmp")});
    EXPECT_EQ(boxTexts().size(), 1u);

    // The next box is answered with IDOK.
    boxes.answerNext(IDOK);
    // Channel 2 of 3 is picked; the ct~#0002~ files belong to a 2-channel set, so channels 0 and 1
    // of this set count as missing and are joined by a comma.
    ASSERT_EQ(app.scanDataset(path("ct~#0203~0001.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_NE(boxTexts().back().find(L"Channels 0, 1 are missing."), std::wstring::npos);
}

TEST_F(DatasetScanTest, APlainSeriesBesideTheChannelsComesFirstInAnySliceFormat)
{
    series("ct~#0002~", 1, 3, "tif");
    series("ct~#0102~", 1, 3, "tif");
    // A plain series with the channels' prefix but with PNG slices instead of TIFF is still found,
    // and it is placed ahead of the two channels: 1 + 2 = 3 files.
    series("ct", 1, 3, "png");
    ASSERT_EQ(app.scanDataset(path("ct~#0102~0001.tif"), scan), CVolRenderApp::scanOk);
    EXPECT_TRUE(scan.hasPlainSeries);
    EXPECT_EQ(scan.count, 3);
    EXPECT_EQ(scan.files.front(), path("ct0001.png"));
}

TEST_F(DatasetScanTest, APlainSeriesOfSingleFileDataIsNoPartOfTheList)
{
    series("ct~#0002~", 1, 3);
    series("ct~#0102~", 1, 3);
    // Unlike the PNG series above, DCM files do not join the list, so only the two channels count.
    series("ct", 1, 3, "dcm");
    ASSERT_EQ(app.scanDataset(path("ct~#0002~0001.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_FALSE(scan.hasPlainSeries);
    EXPECT_EQ(scan.count, 2);
}

TEST_F(DatasetScanTest, ResultCodesByExtensionAndMarker)
{
    struct Case {
        const char* name;
        int result;
        int fileType;
    };
    // Only broken.vxm is written to disk, so volume.TIF and scan.isq are judged by name alone.
    // Extension matching ignores case, but ".tiff" and ".jpeg" are refused with type 0. The
    // markers 0303 (channel 3 of 3) and 0000 (a dataset of no channels) are both rejected.
    const Case cases[] = {
        {"volume.TIF", CVolRenderApp::scanOk, imgFileTif},      {"volume.tiff", CVolRenderApp::scanUnsupported, 0},
        {"volume.jpeg", CVolRenderApp::scanUnsupported, 0},     {"scan.isq", CVolRenderApp::scanOk, imgFileRaw},
        {"ct~#0303~0001.bmp", CVolRenderApp::scanBadMarker, 1}, {"ct~#0000~0001.bmp", CVolRenderApp::scanBadMarker, 1},
        {"broken.vxm", CVolRenderApp::scanBadVxm, imgFileVxm},
    };
    // Three bytes that cannot be a valid VXM file, so scanBadVxm is expected.
    writeFile(dir / "broken.vxm", "vxm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app.scanDataset(path(c.name), scan), c.result);
        EXPECT_EQ(scan.fileType, c.fileType);
    }
}

// A marked name whose slice number has other than the configured digits
// finds no series of its own: it stands for itself.
TEST_F(DatasetScanTest, AMarkedFileWithoutItsOwnSeriesStandsAlone)
{
    series("ct~#0002~", 1, 3);
    // The marked file has a two-digit slice number, while the ct~#0002~ series uses the configured
    // digits.
    writeFile(dir / "ct~#0102~01.bmp", greyBmp(2, 2, [](int, int) { return 0; }));
    ASSERT_EQ(app.scanDataset(path("ct~#0102~01.bmp"), scan), CVolRenderApp::scanOk);
    EXPECT_EQ(scan.count, 1);
    EXPECT_EQ(scan.files, std::vector<std::wstring>{path("ct~#0102~01.bmp")});
}

// The sample that the program opens when started without a file has one
// channel, so that every rendering mode applies to it; the two-channel
// sample lies beside it.
TEST_F(DatasetScanTest, TheBundledSamplesHaveOneAndTwoChannels)
{
    struct Case {
        const char* file;
        int channels;
    };
    // The samples are read from the folder given by DRAVO_SAMPLE_DIR, and each case gets a fresh
    // DatasetScan.
    for (const Case& c : {Case{"bone0001.tif", 1}, Case{"two-channel/bone~#0002~0001.tif", 2}}) {
        CVolRenderApp::DatasetScan found;
        const std::filesystem::path file = std::filesystem::path(DRAVO_SAMPLE_DIR) / c.file;
        ASSERT_EQ(app.scanDataset(file.wstring(), found), CVolRenderApp::scanOk) << c.file;
        EXPECT_EQ(found.count, c.channels) << c.file;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
