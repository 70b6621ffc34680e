/*
 * Writes small PNG, JPEG and BMP files with the fixture builders, loads them through the Gdiplus
 * Bitmap API and checks what the decoder reports: pixel format, pixels, the byte layout of locked
 * rows, the palette and the resolution. Most tests are tables of cases run in one loop under
 * SCOPED_TRACE, so a failure names its case. Files go through loadBitmap into a TempDir, and
 * pixels are read back with argbAt, which converts one pixel to 32bppARGB. The last tests decode a
 * blob from memory and open a file by a name spelled in another case.
 */
#include "ImageTestUtil.h"

#include <gtest/gtest.h>
#include <png.h>

using namespace Gdiplus;
using namespace dravo::test;

namespace {

// One table row: the file to build, the format the decoder must report, and the pixel probed at
// (x, y) with its expected 8-bit ARGB value.
struct PngCase {
    const char* name;
    PngSpec spec;
    PixelFormat format;
    INT x;
    INT y;
    ARGB pixel;
};

// Rows are packed file rows, with 16-bit samples big-endian, and they must split evenly into
// height rows; the 2 x 2 default is the size most cases assume.
PngSpec png(int colorType, int depth, std::vector<BYTE> rows, UINT width = 2, UINT height = 2)
{
    PngSpec spec;
    spec.colorType = colorType;
    spec.bitDepth = depth;
    spec.rows = std::move(rows);
    spec.width = width;
    spec.height = height;
    return spec;
}

// Palette bytes are r, g, b triples. Transparency goes into tRNS as stored: an alpha per palette
// index, or 16-bit key samples for other colour types, which is why the rgb tRNS case passes an
// empty palette.
PngSpec withPalette(PngSpec spec, std::vector<BYTE> palette, std::vector<BYTE> transparency = {})
{
    spec.palette = std::move(palette);
    spec.transparency = std::move(transparency);
    return spec;
}

// 9 x 9 RGB, one pixel past an 8 x 8 Adam7 block, with red x * 20, green y * 20 and blue 7; pixel
// (8, 5) is 160, 100, 7, which is 0xFFA06407.
PngSpec interlacedRgb()
{
    std::vector<BYTE> rows;
    for (BYTE y = 0; y < 9; ++y)
        for (BYTE x = 0; x < 9; ++x)
            rows.insert(rows.end(), {static_cast<BYTE>(x * 20), static_cast<BYTE>(y * 20), 7});
    PngSpec spec = png(PNG_COLOR_TYPE_RGB, 8, rows, 9, 9);
    spec.interlaced = true;
    return spec;
}

// Red, green, blue and (9, 8, 7), so index 3 reads back as 0xFF090807.
const std::vector<BYTE> kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};

TEST(ImageDecode, PngVariantsGiveTheirPixelFormatAndPixels)
{
    // Worked probes: in grey 2, 0x20 is 00 10 00 00, so pixel 1 is level 2 of 3, scaled to 170 =
    // 0xAA; in palette 2, row 1 is 0xE0, so pixel 1 is index 2, blue; grey 16 keeps the high byte
    // of 0xABCD; palette tRNS gives index 1 alpha 128 and so loads as 32bppARGB; rgb tRNS keys 4,
    // 5, 6, which pixel (1, 0) matches, so its alpha is 0.
    const PngCase cases[] = {
        {"grey 8", png(PNG_COLOR_TYPE_GRAY, 8, {0, 128, 200, 255}), PixelFormat8bppIndexed, 1, 0, 0xFF808080},
        {"grey 16", png(PNG_COLOR_TYPE_GRAY, 16, {0, 0, 0xAB, 0xCD, 1, 2, 3, 4}), PixelFormat32bppARGB, 1, 0,
         0xFFABABAB},
        {"grey alpha", png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 30, 40, 50, 60, 70, 80}), PixelFormat32bppARGB, 0, 0,
         0x140A0A0A},
        {"grey 1", png(PNG_COLOR_TYPE_GRAY, 1, {0x40, 0x80}), PixelFormat1bppIndexed, 1, 0, 0xFFFFFFFF},
        {"grey 2", png(PNG_COLOR_TYPE_GRAY, 2, {0x20, 0x30}), PixelFormat8bppIndexed, 1, 0, 0xFFAAAAAA},
        {"grey 4", png(PNG_COLOR_TYPE_GRAY, 4, {0x0F, 0x80}), PixelFormat8bppIndexed, 1, 0, 0xFFFFFFFF},
        {"palette 8", withPalette(png(PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3}), kPalette), PixelFormat8bppIndexed, 1,
         1, 0xFF090807},
        {"palette 4", withPalette(png(PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x23}), kPalette), PixelFormat4bppIndexed, 0,
         1, 0xFF0000FF},
        {"palette 2", withPalette(png(PNG_COLOR_TYPE_PALETTE, 2, {0x10, 0xE0}), kPalette), PixelFormat8bppIndexed, 1,
         1, 0xFF0000FF},
        {"palette 1", withPalette(png(PNG_COLOR_TYPE_PALETTE, 1, {0x40, 0x80}), {255, 0, 0, 0, 255, 0}), PixelFormat1bppIndexed, 1,
         0, 0xFF00FF00},
        {"rgb 8", png(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), PixelFormat24bppRGB, 1, 1,
         0xFF0A0B0C},
        {"rgba 8", png(PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
         PixelFormat32bppARGB, 1, 0, 0x08050607},
        {"rgb 16", png(PNG_COLOR_TYPE_RGB, 16, std::vector<BYTE>(24, 0x80)), PixelFormat48bppRGB, 1, 1, 0xFF808080},
        {"rgba 16", png(PNG_COLOR_TYPE_RGB_ALPHA, 16, std::vector<BYTE>(32, 0xC0)), PixelFormat64bppARGB, 0, 0,
         0xC0C0C0C0},
        {"palette tRNS", withPalette(png(PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3}), kPalette, {0, 128}),
         PixelFormat32bppARGB, 1, 0, 0x8000FF00},
        {"rgb tRNS", withPalette(png(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {},
                                 {0, 4, 0, 5, 0, 6}),
         PixelFormat32bppARGB, 1, 0, 0x00040506},
        {"interlaced", interlacedRgb(), PixelFormat24bppRGB, 8, 5, 0xFFA06407},
    };
    TempDir dir;
    // ASSERT_EQ inside the loop ends the whole test at the first case that fails to load, and the
    // cases after it do not run.
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = loadBitmap(dir, makePng(c.spec));
        ASSERT_EQ(bitmap->GetLastStatus(), Ok);
        EXPECT_EQ(bitmap->GetPixelFormat(), c.format);
        EXPECT_EQ(bitmap->GetWidth(), c.spec.width);
        EXPECT_EQ(argbAt(*bitmap, c.x, c.y), c.pixel);
    }
}

TEST(ImageDecode, PixelsLieInMemoryAsTheFormatSays)
{
    TempDir dir;
    auto rgb = loadBitmap(dir, makePng(png(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})));
    BitmapData data;
    ASSERT_EQ(rgb->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    // Row 1 starts one Stride past Scan0; a 2-pixel 24-bit row is 6 bytes, padded to the 4-byte
    // multiple 8.
    const auto* row1 = static_cast<const BYTE*>(data.Scan0) + data.Stride;
    EXPECT_EQ(data.Stride, 8);
    // Memory holds B, G, R: the file pixels (7, 8, 9) and (10, 11, 12) appear as 9, 8, 7, 12, 11,
    // 10.
    EXPECT_EQ(std::vector<BYTE>(row1, row1 + 6), (std::vector<BYTE>{9, 8, 7, 12, 11, 10}));
    rgb->UnlockBits(&data);

    // The samples are R 0x1234, G 0x5678, B 0x9ABC. In memory they run B, G, R, each with its low
    // byte first: BC 9A 78 56 34 12.
    auto deep = loadBitmap(dir, makePng(png(PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 1, 1)));
    ASSERT_EQ(deep->LockBits(nullptr, ImageLockModeRead, PixelFormat48bppRGB, &data), Ok);
    const auto* p = static_cast<const BYTE*>(data.Scan0);
    EXPECT_EQ(std::vector<BYTE>(p, p + 6), (std::vector<BYTE>{0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12}));
    deep->UnlockBits(&data);

    auto grey = loadBitmap(dir, makePng(png(PNG_COLOR_TYPE_GRAY, 8, {0, 128, 200, 255})));
    ASSERT_EQ(grey->LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), Ok);
    // The index equals the grey level, so the first byte of row 1 is the file's 200.
    EXPECT_EQ(static_cast<const BYTE*>(data.Scan0)[data.Stride], 200);
    grey->UnlockBits(&data);
    // GetPaletteSize gives the bytes of the whole ColorPalette with its entries, so the buffer is
    // sized by it; entry 200 must be the opaque grey 0xC8C8C8.
    std::vector<BYTE> paletteBytes(static_cast<std::size_t>(grey->GetPaletteSize()));
    auto* palette = reinterpret_cast<ColorPalette*>(paletteBytes.data());
    ASSERT_EQ(grey->GetPalette(palette, grey->GetPaletteSize()), Ok);
    ASSERT_EQ(palette->Count, 256u);
    EXPECT_EQ(palette->Entries[200], 0xFFC8C8C8);
}

TEST(ImageDecode, JpegVariants)
{
    struct Case {
        const char* name;
        int components;
        std::vector<BYTE> sample;
        bool progressive;
        PixelFormat format;
        ARGB pixel;
    };
    // In the cmyk case C, Y and K are 255 and M is 0, so only M carries ink, and the pixel reads
    // back as magenta.
    const Case cases[] = {
        {"grey", 1, {100}, false, PixelFormat8bppIndexed, 0xFF646464},
        {"colour", 3, {200, 50, 20}, false, PixelFormat24bppRGB, 0xFFC83214},
        {"progressive", 3, {200, 50, 20}, true, PixelFormat24bppRGB, 0xFFC83214},
        // Adobe CMYK as written by libjpeg: stored inverted, 255 is no ink.
        {"cmyk", 4, {255, 0, 255, 255}, false, PixelFormat24bppRGB, 0xFFFF00FF},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegSpec spec;
        spec.components = c.components;
        spec.progressive = c.progressive;
        // 64 copies of one sample fill the default 8 x 8 JpegSpec with a flat colour, so the probe
        // at (3, 4) sees that colour, within the tolerance of 3 allowed for lossy compression.
        for (int i = 0; i < 64; ++i)
            spec.pixels.insert(spec.pixels.end(), c.sample.begin(), c.sample.end());
        auto bitmap = loadBitmap(dir, makeJpeg(spec));
        ASSERT_EQ(bitmap->GetLastStatus(), Ok);
        EXPECT_EQ(bitmap->GetPixelFormat(), c.format);
        const ARGB got = argbAt(*bitmap, 3, 4);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 3);
    }
}

TEST(ImageDecode, ResolutionComesFromTheFileElse96Dpi)
{
    TempDir dir;
    JpegSpec jpeg;
    jpeg.components = 1;
    jpeg.pixels.assign(64, 0);
    jpeg.dotsPerInch = 300;
    // 20000 pixels per metre times 0.0254 metres per inch is 508 dpi.
    PngSpec png20000 = png(PNG_COLOR_TYPE_GRAY, 8, {0, 0, 0, 0});
    png20000.pixelsPerMetre = 20000;
    struct Case {
        const char* name;
        std::string file;
        REAL dpi;
    };
    // BMP also stores pixels per metre, so 3937 becomes about 100 dpi. Files with no density fall
    // back to 96.
    const Case cases[] = {
        {"jpeg density", makeJpeg(jpeg), 300.0f},
        {"png pHYs", makePng(png20000), 508.0f},
        {"png without pHYs", makePng(png(PNG_COLOR_TYPE_GRAY, 8, {0, 0, 0, 0})), 96.0f},
        {"bmp", makeBmp(1, 1, 24, {}, {1, 2, 3, 0}, 3937), 3937 * 0.0254f},
        {"bmp without", makeBmp(1, 1, 24, {}, {1, 2, 3, 0}), 96.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = loadBitmap(dir, c.file);
        ASSERT_EQ(bitmap->GetLastStatus(), Ok);
        EXPECT_FLOAT_EQ(bitmap->GetHorizontalResolution(), c.dpi);
        EXPECT_FLOAT_EQ(bitmap->GetVerticalResolution(), c.dpi);
    }
}

TEST(ImageDecode, BmpDepthsAndRowOrder)
{
    TempDir dir;
    // 2 x 2, 8-bit: bottom row first in the file.
    const std::vector<BYTE> grey = {0, 0, 0, 0, 80, 80, 80, 0, 160, 160, 160, 0, 255, 255, 255, 0};
    // The palette is greys 0, 80, 160 and 255. The first file row, {2, 3}, is the bottom row y =
    // 1, so (1, 0) is index 1, 0x50, and (0, 1) is index 2, 0xA0.
    auto indexed = loadBitmap(dir, makeBmp(2, 2, 8, grey, {2, 3, 0, 0, 0, 1, 0, 0}));
    ASSERT_EQ(indexed->GetLastStatus(), Ok);
    EXPECT_EQ(indexed->GetPixelFormat(), PixelFormat8bppIndexed);
    EXPECT_EQ(argbAt(*indexed, 1, 0), 0xFF505050);
    EXPECT_EQ(argbAt(*indexed, 0, 1), 0xFFA0A0A0);

    // A negative height makes the first file row the top one; its bytes 1, 2, 3 are B, G, R.
    auto topDown = loadBitmap(dir, makeBmp(1, -2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}));
    ASSERT_EQ(topDown->GetLastStatus(), Ok);
    EXPECT_EQ(topDown->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(argbAt(*topDown, 0, 0), 0xFF030201);

    // A 32-bit BMP loads as 32bppRGB: the fourth byte is not alpha, and the pixel reads back
    // opaque.
    auto wide = loadBitmap(dir, makeBmp(1, 1, 32, {}, {1, 2, 3, 0}));
    EXPECT_EQ(wide->GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(argbAt(*wide, 0, 0), 0xFF030201);

    // 0xA0 is 1010 in its top bits, so pixels 0 and 2 take palette entry 1 (white) and pixel 1
    // takes entry 0 (black).
    auto mono = loadBitmap(dir, makeBmp(3, 1, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {0xA0, 0, 0, 0}));
    EXPECT_EQ(mono->GetPixelFormat(), PixelFormat1bppIndexed);
    EXPECT_EQ(argbAt(*mono, 0, 0), 0xFFFFFFFF);
    EXPECT_EQ(argbAt(*mono, 1, 0), 0xFF000000);
}

TEST(ImageDecode, FromMemoryDecodesABlob)
{
    const std::string file = makePng(png(PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<BYTE>(16, 0x7F)));
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromMemory(file.data(), static_cast<UINT>(file.size())));
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);
    // Bytes that match no format still give a Bitmap object, but one with a failure status and a
    // zero width.
    std::unique_ptr<Bitmap> garbage(Bitmap::FromMemory("nonsense", 8));
    EXPECT_NE(garbage->GetLastStatus(), Ok);
    EXPECT_EQ(garbage->GetWidth(), 0u);
}

} // namespace

namespace {

TEST(ImageDecode, FindsTheFileWhateverTheCaseOfItsName)
{
    TempDir dir;
    // The file is written as Scan0001.png but opened as SCAN0001.PNG with a backslash separator,
    // so the load succeeds only if the lookup ignores case.
    writeFile(dir / "Scan0001.png", makePng(png(PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4})));
    const std::wstring spelled = widePath(dir.path()) + L"\\SCAN0001.PNG";
    Bitmap bitmap(spelled.c_str());
    EXPECT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 2u);
}

} // namespace
