/*
 * readRawHdrFile fills a RawDataInfo from a text header whose "[Raw data]" section holds key=value
 * lines. readHdr writes the text to a temporary folder and reads it back. It checks that the call
 * returns 1 and leaves minValue alone. Keys match in any case and order; missing or unknown values
 * leave the defaults, and negative ones give 0.
 */
#include "RawHdrFile.h"
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using dravo::test::TempDir;
using dravo::test::writeFile;

RawDataInfo readHdr(const std::string& text) {
    TempDir dir;
    writeFile(dir / "scan.hdr", text);
    RawDataInfo info;
    // The reader has no key for minValue, so a changed value would show it wrote the field.
    info.minValue = 7; // not the file's business
    EXPECT_EQ(readRawHdrFile((dir / "scan.hdr").wstring(), info), 1);
    EXPECT_EQ(info.minValue, 7u);
    return info;
}

TEST(RawHdrFile, ReadsEveryKeyInAnyOrderAndCase) {
    const RawDataInfo info = readHdr("[Raw data]\n"
                                     "z spacing=3\n"
                                     "Data type=signed short\n"
                                     "BYTE ORDER=big endian\n"
                                     "Scan order=normal\n"
                                     "Header size (bytes)=512\n"
                                     "Pixel size (um)=20\n"
                                     "Width=640\nHeight=480\nZ size=100\nZ origin=-4\n");
    EXPECT_EQ(info.dataType, rawSignedShort);
    EXPECT_EQ(info.byteOrder, 1);
    // "normal" scan order gives 1, the opposite of a cleared record's upside-down 0.
    EXPECT_EQ(info.scanOrder, 1);
    EXPECT_EQ(info.headerSize, 512);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.zSize, 100);
    EXPECT_EQ(info.zStep, 3u);
    EXPECT_EQ(info.zOrigin, -4);
    // 20 um reads as 0.02 mm in x and y. z is the spacing times that, 3 * 0.02 = 0.06.
    EXPECT_DOUBLE_EQ(info.pixelSize[0], 0.02);
    EXPECT_DOUBLE_EQ(info.pixelSize[1], 0.02);
    EXPECT_DOUBLE_EQ(info.pixelSize[2], 0.06);
}

// A single slice's header may give no spacing, or one as a length, which
// reads as 0 pixels: the 0 is kept, and so is the z step it makes.
TEST(RawHdrFile, AZSpacingOf0ForOneSliceIsKept) {
    for (const char* spacing : {"0", "0.025"}) {
        SCOPED_TRACE(spacing);
        const RawDataInfo info = readHdr(std::string("[Raw data]\nPixel size (um)=20\nWidth=32\nHeight=32\n"
                                                     "Z size=1\nZ spacing=") +
                                         spacing + "\n");
        EXPECT_EQ(info.zSize, 1);
        EXPECT_EQ(info.zStep, 0u);
        EXPECT_DOUBLE_EQ(info.pixelSize[0], 0.02);
        // Zero spacing makes pixelSize[2] 0 * 0.02 = 0.
        EXPECT_EQ(info.pixelSize[2], 0.0);
    }
}

TEST(RawHdrFile, MissingOrUnknownValuesGiveTheDefaults) {
    struct Case {
        const char* text;
        int dataType;
        double pixel;
        std::int32_t width, zSize;
        std::uint32_t zStep;
    };
    // No text at all leaves type 0, width 0, z size 1 and z step 1. "Unsigned Short" and "middle"
    // are not recognised. With both pixel keys the mm value 0.5 is kept. Negative width, z size,
    // spacing and pixel size each end as 0 rather than the default. NaN and infinite pixel sizes
    // give 0. 99999999999 keeps its low 32 bits: 99999999999 - 23 * 4294967296 = 1215752191. Keys
    // outside "[Raw data]" are ignored.
    const Case cases[] = {
        {"", 0, 0.0, 0, 1, 1},
        {"[Raw data]\nData type=Unsigned Short\nByte order=middle\n", 0, 0.0, 0, 1, 1},
        {"[Raw data]\nPixel size (mm)=0.5\nPixel size (um)=20\n", 0, 0.5, 0, 1, 1},
        // Hostile values: negative sizes and lengths that are no lengths.
        {"[Raw data]\nWidth=-5\nZ size=-1\nZ spacing=-3\nPixel size (mm)=-2\n", 0, 0.0, 0, 0, 0},
        {"[Raw data]\nPixel size (mm)=nan\nPixel size (um)=inf\nWidth=99999999999\n", 0, 0.0, 1215752191, 1, 1},
        {"[Other]\nWidth=4\n", 0, 0.0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RawDataInfo info = readHdr(c.text);
        EXPECT_EQ(info.dataType, c.dataType);
        EXPECT_EQ(info.byteOrder, 0);
        EXPECT_DOUBLE_EQ(info.pixelSize[0], c.pixel);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.zSize, c.zSize);
        EXPECT_EQ(info.zStep, c.zStep);
    }
    RawDataInfo info;
    // A file that cannot be opened still sets the defaults, z size 1 and width 0.
    readRawHdrFile(L"/no/such/folder/scan.hdr", info);
    EXPECT_EQ(info.zSize, 1);
    EXPECT_EQ(info.width, 0);
}

} // namespace
