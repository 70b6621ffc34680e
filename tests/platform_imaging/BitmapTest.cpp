/*
 * Tests the Gdiplus Bitmap: RotateFlip, LockBits and UnlockBits, Clone, and wrapping caller
 * memory. Most tests start from the numbered() bitmap, whose blue channel identifies each pixel's
 * original position. bluesOf then reads the blues back in row order, so each expected vector is a
 * map of where every pixel ended up.
 */
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

using namespace Gdiplus;
using namespace dravo::test;

namespace {

// A 3 x 2 24-bit bitmap whose pixel (x, y) has blue 10 * y + x.
std::unique_ptr<Bitmap> numbered()
{
    // Only the blue byte (offset 0 of each 3-byte BGR pixel) is written. The tests' expected ARGB
    // values such as 0xFF00000B rely on green and red staying zero.
    auto bitmap = std::make_unique<Bitmap>(3, 2, PixelFormat24bppRGB);
    BitmapData data;
    bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &data);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 3; ++x)
            static_cast<BYTE*>(data.Scan0)[y * data.Stride + 3 * x] = static_cast<BYTE>(10 * y + x);
    bitmap->UnlockBits(&data);
    return bitmap;
}

// Reads top to bottom, left to right, and keeps only the low byte of each ARGB value, which is
// blue.
std::vector<int> bluesOf(Bitmap& bitmap)
{
    std::vector<int> blues;
    for (UINT y = 0; y < bitmap.GetHeight(); ++y)
        for (UINT x = 0; x < bitmap.GetWidth(); ++x)
            blues.push_back(static_cast<int>(argbAt(bitmap, static_cast<INT>(x), static_cast<INT>(y)) & 0xFF));
    return blues;
}

TEST(Bitmap, RotateFlipMovesPixelsAsNamed)
{
    struct Case {
        RotateFlipType type;
        UINT width;
        std::vector<int> blues;
    };
    // The widths show that 90 and 270 degree turns swap the 3 x 2 shape to 2 x 3. For example,
    // Rotate90FlipNone turns clockwise, so the new top row is the old left column read upward: 10,
    // then 0.
    const Case cases[] = {
        {RotateNoneFlipNone, 3, {0, 1, 2, 10, 11, 12}},
        {RotateNoneFlipY, 3, {10, 11, 12, 0, 1, 2}},
        {RotateNoneFlipX, 3, {2, 1, 0, 12, 11, 10}},
        {Rotate180FlipNone, 3, {12, 11, 10, 2, 1, 0}},
        {Rotate90FlipNone, 2, {10, 0, 11, 1, 12, 2}},
        {Rotate270FlipNone, 2, {2, 12, 1, 11, 0, 10}},
        {Rotate90FlipX, 2, {0, 10, 1, 11, 2, 12}},
        {Rotate270FlipX, 2, {12, 2, 11, 1, 10, 0}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the numeric RotateFlipType value, because the loop reports every
        // case from the same lines.
        SCOPED_TRACE(static_cast<int>(c.type));
        auto bitmap = numbered();
        ASSERT_EQ(bitmap->RotateFlip(c.type), Ok);
        EXPECT_EQ(bitmap->GetWidth(), c.width);
        EXPECT_EQ(bluesOf(*bitmap), c.blues);
    }
}

TEST(Bitmap, RotateFlipKeepsSubBytePixels)
{
    // The stride is 4, so byte 0 starts row 0 and byte 4 starts row 1. Each byte holds pixels from
    // its top bit down, so 0xA0 is 101 and 0x40 is 010.
    std::vector<BYTE> pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0}; // rows 101 and 010
    Bitmap mono(3, 2, 4, PixelFormat1bppIndexed, pixels.data());
    // Mirrors ColorPalette's layout with room for two entries, since the library type declares
    // only one.
    const struct {
        UINT flags;
        UINT count;
        ARGB entries[2];
    } palette = {0, 2, {0xFF000000, 0xFFFFFFFF}};
    mono.SetPalette(reinterpret_cast<const ColorPalette*>(&palette));
    ASSERT_EQ(mono.RotateFlip(RotateNoneFlipY), Ok);
    BitmapData data;
    ASSERT_EQ(mono.LockBits(nullptr, ImageLockModeRead, PixelFormat1bppIndexed, &data), Ok);
    // The mask 0xE0 keeps the three pixel bits and ignores the padding bits. The flipped rows must
    // arrive intact and swapped.
    EXPECT_EQ(static_cast<BYTE*>(data.Scan0)[0] & 0xE0, 0x40);
    EXPECT_EQ(static_cast<BYTE*>(data.Scan0)[data.Stride] & 0xE0, 0xA0);
    mono.UnlockBits(&data);
}

TEST(Bitmap, LockBitsConvertsOnTheWayInAndOut)
{
    auto bitmap = numbered();
    BitmapData data;
    // The area is x 1, y 1, width 2, height 1, so it covers the pixels with blue 11 and 12.
    const Rect area(1, 1, 2, 1);
    ASSERT_EQ(bitmap->LockBits(&area, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    EXPECT_EQ(data.Width, 2u);
    // 2 pixels times 4 bytes gives 8. The pixels are converted from 24-bit on the way in, and
    // alpha is filled as 0xFF.
    EXPECT_EQ(data.Stride, 8);
    auto* pixels = static_cast<ARGB*>(data.Scan0);
    EXPECT_EQ(pixels[0], 0xFF00000Bu);
    EXPECT_EQ(pixels[1], 0xFF00000Cu);
    // This is pixel (2, 1). It is written back through a 24-bit conversion on unlock.
    pixels[1] = 0xFF102030;

    BitmapData second;
    // Only one lock may be held at a time.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &second), WrongState);
    ASSERT_EQ(bitmap->UnlockBits(&data), Ok);
    EXPECT_EQ(argbAt(*bitmap, 2, 1), 0xFF102030u);
    EXPECT_EQ(argbAt(*bitmap, 2, 0), 0xFF000002u);
    // A second unlock of the same data has no lock left to release.
    EXPECT_EQ(bitmap->UnlockBits(&data), WrongState);

    // x 2 plus width 2 reaches 4, which is past the width of 3.
    const Rect outside(2, 1, 2, 1);
    EXPECT_EQ(bitmap->LockBits(&outside, ImageLockModeRead, PixelFormat24bppRGB, &data), InvalidParameter);
    // The pixels are 24-bit, and LockBits refuses to convert them to an indexed format.
    EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), InvalidParameter);
}

TEST(Bitmap, LockBitsFillsTheCallersRows)
{
    TempDir dir;
    PngSpec spec;
    spec.colorType = 0; // grey: read as 8-bit indexed
    spec.width = 3;
    spec.rows = {1, 2, 3, 4, 5, 6};
    auto grey = loadBitmap(dir, makePng(spec));
    // A bottom-up buffer: the top row last.
    std::vector<BYTE> rows(8, 0xEE);
    BitmapData data;
    // A stride of -4 with Scan0 on the second 4-byte row makes row 0 land at bytes 4 to 6 and row
    // 1 at bytes 0 to 2. The padding bytes keep 0xEE, which shows that only pixel bytes are
    // written.
    data.Stride = -4;
    data.Scan0 = rows.data() + 4;
    ASSERT_EQ(grey->LockBits(nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat8bppIndexed, &data),
              Ok);
    grey->UnlockBits(&data);
    EXPECT_EQ(rows, (std::vector<BYTE>{4, 5, 6, 0xEE, 1, 2, 3, 0xEE}));
}

TEST(Bitmap, CloneCopiesAnAreaInTheAskedFormat)
{
    auto bitmap = numbered();
    // Takes columns 1 to 2 of both rows and converts them to 32-bit ARGB.
    std::unique_ptr<Bitmap> part(bitmap->Clone(1, 0, 2, 2, PixelFormat32bppARGB));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(bluesOf(*part), (std::vector<int>{1, 2, 11, 12}));
    // Starting at x 2 with width 2 runs off the right edge, so no clone is made.
    EXPECT_EQ(bitmap->Clone(2, 0, 2, 2, PixelFormat24bppRGB), nullptr);

    std::unique_ptr<Image> whole(bitmap->Clone());
    EXPECT_EQ(whole->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(whole->GetWidth(), 3u);
}

TEST(Bitmap, WrapsCallerMemoryOfABottomUpDib)
{
    // Two rows of one 24-bit pixel, bottom row first in memory.
    std::vector<BYTE> dib = {1, 1, 1, 0, 2, 2, 2, 0};
    // A negative stride starts at the last 4 bytes, so the top row is 2, 2, 2.
    Bitmap bitmap(1, 2, -4, PixelFormat24bppRGB, dib.data() + 4);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(argbAt(bitmap, 0, 0), 0xFF020202u);
    // This byte is the blue of row 1. The next read sees the change, so the bitmap reads the
    // caller's buffer and not a copy.
    dib[0] = 9;
    EXPECT_EQ(argbAt(bitmap, 0, 1), 0xFF010109u);
}

} // namespace
