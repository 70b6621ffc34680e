/*
 * Tests CImage loading, pixel access, saving and Destroy. Each test writes a generated BMP, PNG or
 * JPEG into a temporary directory and loads it with load(). It then checks depth and pitch, and
 * reads pixels both through GetPixel and directly through rowBytes. The tests show that BMPs keep
 * their own depth and row order, while the other formats shown load as bottom-up DIBs with a
 * negative pitch.
 */
#include "CImage.h"
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

using namespace dravo::test;

namespace {

CImage* load(CImage& image, const TempDir& dir, const std::string& bytes)
{
    // Every call reuses the same file name, so each load overwrites the previous file.
    writeFile(dir / "file", bytes);
    EXPECT_EQ(image.Load(widePath(dir / "file").c_str()), S_OK);
    return &image;
}

// Row y of the image as bytes, reached the way callers do: bits + y * pitch.
std::vector<BYTE> rowBytes(const CImage& image, int y, int count)
{
    // The pitch can be negative, so y times pitch may step backwards from GetBits.
    const BYTE* row = static_cast<const BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    return std::vector<BYTE>(row, row + count);
}

TEST(CImage, BmpKeepsItsDepthAndRowOrder)
{
    TempDir dir;
    // 5 x 2, 24-bit: rows of 15 bytes padded to 16, bottom row first.
    std::vector<BYTE> rows(32, 0);
    for (int i = 0; i < 15; ++i) {
        rows[i] = static_cast<BYTE>(100 + i);
        rows[16 + i] = static_cast<BYTE>(i);
    }
    CImage bottomUp;
    load(bottomUp, dir, makeBmp(5, 2, 24, {}, rows));
    EXPECT_EQ(bottomUp.GetWidth(), 5);
    EXPECT_EQ(bottomUp.GetHeight(), 2);
    EXPECT_EQ(bottomUp.GetBPP(), 24);
    EXPECT_EQ(bottomUp.GetPitch(), -16);
    EXPECT_EQ(rowBytes(bottomUp, 0, 3), (std::vector<BYTE>{0, 1, 2}));
    EXPECT_EQ(rowBytes(bottomUp, 1, 3), (std::vector<BYTE>{100, 101, 102}));
    // Pixel 1 of row 1 is bytes 103, 104 and 105 in B, G, R order. The result is a COLORREF,
    // 0x00BBGGRR, which gives 0x00676869.
    EXPECT_EQ(bottomUp.GetPixel(1, 1), 0x00676869u);

    CImage topDown;
    // A negative height makes the BMP top-down, so the pitch turns positive and the first stored
    // row is row 0.
    load(topDown, dir, makeBmp(5, -2, 24, {}, rows));
    EXPECT_EQ(topDown.GetPitch(), 16);
    EXPECT_EQ(rowBytes(topDown, 0, 3), (std::vector<BYTE>{100, 101, 102}));

    // An inverted palette is the file's to give.
    CImage mono;
    // Entry 0 is white and entry 1 is black. Data 0x40 gives bits 0 and 1, so pixel 0 is white and
    // pixel 1 is black.
    load(mono, dir, makeBmp(2, 1, 1, {255, 255, 255, 0, 0, 0, 0, 0}, {0x40, 0, 0, 0}));
    EXPECT_EQ(mono.GetBPP(), 1);
    EXPECT_EQ(mono.GetPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(mono.GetPixel(1, 0), 0u);
}

TEST(CImage, OtherFilesBecomeBottomUpDibs)
{
    TempDir dir;
    PngSpec rgba;
    rgba.colorType = 6;
    rgba.width = 5;
    rgba.height = 2;
    for (int i = 0; i < 40; ++i)
        rgba.rows.push_back(static_cast<BYTE>(i));
    CImage png;
    load(png, dir, makePng(rgba));
    EXPECT_EQ(png.GetBPP(), 32);
    EXPECT_EQ(png.GetPitch(), -20);
    // Row 1 starts at byte 20, so pixel 1 holds R 24, G 25, B 26. These become 0x001A1918, and
    // memory holds them as B, G, R, A, which the next line checks as 22, 21, 20, 23.
    EXPECT_EQ(png.GetPixel(1, 1), 0x001A1918u);
    EXPECT_EQ(rowBytes(png, 1, 4), (std::vector<BYTE>{22, 21, 20, 23}));

    PngSpec grey;
    grey.rows = {0, 50, 100, 150};
    CImage greyImage;
    load(greyImage, dir, makePng(grey));
    EXPECT_EQ(greyImage.GetBPP(), 8);
    EXPECT_EQ(greyImage.GetMaxColorTableEntries(), 256);
    // The fourth grey value, 150, comes back through the 256-entry colour table as 0x969696.
    EXPECT_EQ(greyImage.GetPixel(1, 1), 0x00969696u);

    JpegSpec colour;
    colour.pixels.assign(64 * 3, 90);
    CImage jpeg;
    load(jpeg, dir, makeJpeg(colour));
    EXPECT_EQ(jpeg.GetBPP(), 24);
    EXPECT_EQ(jpeg.GetPitch(), -24);
}

TEST(CImage, SaveAndDestroy)
{
    TempDir dir;
    CImage image;
    // Bottom-up, so y 0 is 4, 5, 6 and y 1 is 1, 2, 3, which reads as COLORREF 0x00010203.
    load(image, dir, makeBmp(1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}));
    ASSERT_EQ(image.Save(widePath(dir / "copy.png").c_str()), S_OK);
    CImage copy;
    ASSERT_EQ(copy.Load(widePath(dir / "copy.png").c_str()), S_OK);
    EXPECT_EQ(copy.GetPixel(0, 0), image.GetPixel(0, 0));
    EXPECT_EQ(copy.GetPixel(0, 1), 0x00010203u);
    // The output format follows the file extension, and an unknown extension fails.
    EXPECT_TRUE(FAILED(image.Save(widePath(dir / "copy.xyz").c_str())));

    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
}

} // namespace
