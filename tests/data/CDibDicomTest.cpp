// DICOM slices and the header readers of DICOM and VXM files.
#include "CDib.h"
#include "DcmBuilder.h"
#include "MessageBoxCapture.h"
#include "RawDataInfo.h"
#include "TestSupport.h"
#include "VolChannelTypes.h"
#include "VxmTestFile.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using dravo::test::DcmBuilder;
using dravo::test::DcmSyntax;
using dravo::test::VxmTestFile;
using dravo::test::VxmTestLevel;

namespace {

// Returns row y counted from the top of the bottom-up DIB, without its padding. Rows are padded to
// four bytes, so a 4-pixel 8-bit row takes (4 * 8 + 31) / 32 * 4 = 4 bytes.
std::vector<BYTE> topRow(const CDib& dib, int y) {
    const CSize size = dib.getSize();
    const LONG rowBytes = (size.cx * dib.getHeader()->biBitCount + 31) / 32 * 4;
    const BYTE* row = dib.getBits() + (size.cy - 1 - y) * rowBytes;
    return std::vector<BYTE>(row, row + size.cx * dib.getHeader()->biBitCount / 8);
}

// A CT slice of 16-bit samples: two rows of four stored values.
std::string ctSlice(const char* photometric = "MONOCHROME2") {
    // The slice has pixel spacing 0.5\0.25, window centre 40 and width 400, rescale intercept
    // -1024 and slope 1 in HU. A stored value is therefore HU + 1024.
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.image(2, 4, 16, 1, photometric);
    b.text(0x0028, 0x0030, "DS", "0.5\\0.25");
    b.text(0x0028, 0x1050, "DS", "40");
    b.text(0x0028, 0x1051, "DS", "400");
    b.text(0x0028, 0x1052, "DS", "-1024");
    b.text(0x0028, 0x1053, "DS", "1");
    b.text(0x0028, 0x1054, "LO", "HU");
    b.pixelData(b.samples16({0, 864, 1064, 1264, 2000, 865, 1263, 4095}));
    return b.file();
}

} // namespace

// With no raw slice format installed, the reader brings the 16 bits down to 8 through the file's
// own window. It keeps that window, in HU, as the calibration range.
TEST(CDibDicom, SixteenBitSliceIsWindowedByTheFileOutsideALoad) {
    dravo::test::TempDir dir;
    dravo::test::writeFile(dir / "ct.dcm", ctSlice());
    const std::wstring path = (dir / "ct.dcm").wstring();
    CDib dib;
    ASSERT_EQ(dib.read(path, imgFileDcm, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 8);
    EXPECT_EQ(dib.getColorTable()[255].rgbRed, 254);
    // Window centre 40, width 400 in HU is 864 .. 1264 in stored values.
    EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{0, 0, 127, 255}));
    // Samples outside the window clamp, so 2000 and 4095 read 255. 865 and 1263 lie one step
    // inside the window's ends and read 0 and 254.
    EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{255, 0, 254, 255}));
    // The calibration is the file window in HU: 40 - 400 / 2 = -160 and 40 + 400 / 2 = 240.
    EXPECT_EQ(dib.getCalibrationLow(), -160);
    EXPECT_EQ(dib.getCalibrationHigh(), 240);
    // The spacings 0.5 and 0.25 mm give 1000 / 0.5 = 2000 and 1000 / 0.25 = 4000 pixels per metre.
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 2000);
    EXPECT_EQ(dib.getHeader()->biYPelsPerMeter, 4000);

    BITMAPINFOHEADER info{};
    // The header reader reports the same 4 by 2 shape at 8 bits that the slice reader produced.
    EXPECT_EQ(readImgInfo(path, &info, imgFileDcm), 1);
    EXPECT_EQ(info.biWidth, 4);
    EXPECT_EQ(info.biHeight, 2);
    EXPECT_EQ(info.biBitCount, 8);

    // During a load the raw slice format's window holds.
    RawDataInfo format;
    // An installed raw slice format overrides the file window with minValue..maxValue, here
    // 0..4095 in stored values. It is reset before the MONOCHROME1 read, which expects the file
    // window again.
    format.zSize = 1;
    format.minValue = RawDataInfo::toSlot<std::int32_t>(0);
    format.maxValue = RawDataInfo::toSlot<std::int32_t>(4095);
    setRawSliceFormat(format);
    ASSERT_EQ(dib.read(path, imgFileDcm, 0), 1);
    resetRawSliceFormat();
    EXPECT_EQ(topRow(dib, 1)[3], 255);
    // Stored 864 on the 0..4095 window gives 864 * 255 / 4095.
    EXPECT_EQ(topRow(dib, 0)[1], 864 * 255 / 4095);
    // The calibration becomes this window moved by the intercept: 0 - 1024 and 4095 - 1024.
    EXPECT_EQ(dib.getCalibrationLow(), -1024);
    EXPECT_EQ(dib.getCalibrationHigh(), 4095 - 1024);

    // MONOCHROME1 inverts the grey scale: each byte is 255 minus the MONOCHROME2 byte, so 0, 0,
    // 127, 255 becomes 255, 255, 128, 0.
    dravo::test::writeFile(dir / "inverted.dcm", ctSlice("MONOCHROME1"));
    ASSERT_EQ(dib.read((dir / "inverted.dcm").wstring(), imgFileDcm, 0), 1);
    EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{255, 255, 128, 0}));
}

// Every file that the readers refuse is refused with its reason, by the
// header reader and the slice reader alike.
TEST(CDibDicom, UnsupportedDataShowsItsMessage) {
    struct Case {
        const char* name;
        const char* uid;
        const char* photometric;
        WORD bits, samples;
        std::string pixels;
        const wchar_t* message;
    };
    const std::wstring damaged = L"The DICOM file is damaged: it holds less image data than its header describes.";
    // The truncated case has one byte where a single 16-bit sample needs two. The 16-bit RGB case
    // has the six bytes its size needs, so only its bit depth is refused.
    const Case cases[] = {
        {"jpeg", "1.2.840.10008.1.2.4.50", "MONOCHROME2", 8, 1, std::string(4, '\0'),
         L"Unsupported transfer syntax detected."},
        {"ybr", nullptr, "YBR_FULL", 8, 1, std::string(4, '\0'), L"Unsupported photometric interpretation detected."},
        {"32 bits", nullptr, "MONOCHROME2", 32, 1, std::string(4, '\0'), L"Unsupported data allocation type detected."},
        {"16-bit rgb", nullptr, "RGB", 16, 3, std::string(6, '\0'), L"Unsupported data allocation type detected."},
        {"no pixel data", nullptr, "MONOCHROME2", 8, 1, "", L"The DICOM file holds no image data."},
        {"truncated", nullptr, "MONOCHROME2", 16, 1, std::string(1, '\0'), damaged.c_str()},
    };
    dravo::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DcmBuilder b(DcmSyntax::explicitLittle);
        b.image(1, 1, c.bits, c.samples, c.photometric);
        // An empty string leaves out the pixel data element altogether, which is the "no image
        // data" case.
        if (!c.pixels.empty())
            b.pixelData(c.pixels);
        // Only the JPEG case passes a transfer syntax UID; every other case passes null.
        dravo::test::writeFile(dir / "x.dcm", b.file(c.uid));
        // The header reader and the slice reader run on the same file. Each must return 0 and show
        // exactly one message box, with the case's text.
        for (bool info : {false, true}) {
            platform::MessageBoxCapture boxes;
            CDib dib;
            BITMAPINFOHEADER header{};
            const std::wstring path = (dir / "x.dcm").wstring();
            EXPECT_EQ(info ? readImgInfo(path, &header, imgFileDcm) : dib.read(path, imgFileDcm, 0), 0);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
        }
    }
}

// A frame index past the single frame and a missing file both return 0 without any message box,
// unlike the refused formats above.
TEST(CDibDicom, FrameBeyondTheFileFailsSilently) {
    dravo::test::TempDir dir;
    dravo::test::writeFile(dir / "ct.dcm", ctSlice());
    platform::MessageBoxCapture boxes;
    CDib dib;
    EXPECT_EQ(dib.read((dir / "ct.dcm").wstring(), imgFileDcm, 70000), 0);
    EXPECT_EQ(dib.read((dir / "none.dcm").wstring(), imgFileDcm, 0), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(CDibVxm, InfoTakesTheFinestLevel) {
    struct Case {
        std::array<float, 3> voxelSize;
        LONG pixelsPerMetre;
    };
    // 0.3 mm gives 1000 / 0.3 = 3333.3, reported as 3333.
    for (const Case& c : {Case{{0.5f, 0.5f, 1}, 2000}, Case{{0.25f, 1, 1}, 2000}, Case{{0.3f, 0.3f, 1}, 3333}}) {
        VxmTestFile file;
        // The coarse level 2 holds 8 voxels of 1, and the fine level 4 holds 5 x 3 x 2 = 30 voxels
        // of 2. The reported 5 by 3 size is the level-4 one.
        VxmTestLevel coarse;
        coarse.level = 2;
        coarse.voxels.assign(8, 1);
        VxmTestLevel fine;
        fine.level = 4;
        fine.dims = {5, 3, 2};
        fine.voxelSize = c.voxelSize;
        fine.voxels.assign(30, 2);
        file.levels = {coarse, fine};
        dravo::test::TempDir dir;
        const auto bytes = file.build();
        dravo::test::writeFile(dir / "v.vxm", std::string(bytes.begin(), bytes.end()));
        BITMAPINFOHEADER info{};
        ASSERT_EQ(readImgInfo((dir / "v.vxm").wstring(), &info, imgFileVxm), 1);
        EXPECT_EQ(info.biWidth, 5);
        EXPECT_EQ(info.biHeight, 3);
        EXPECT_EQ(info.biBitCount, 8);
        EXPECT_EQ(info.biXPelsPerMeter, c.pixelsPerMetre);
    }
    dravo::test::TempDir dir;
    // This three-byte file is refused by the VXM header reader, which returns 0.
    dravo::test::writeFile(dir / "bad.vxm", "vxn");
    BITMAPINFOHEADER info{};
    EXPECT_EQ(readImgInfo((dir / "bad.vxm").wstring(), &info, imgFileVxm), 0);
}
