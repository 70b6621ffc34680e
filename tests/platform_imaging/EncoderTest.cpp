/*
 * Checks the image encoders: the lookup block, round trips through each encoder with the pixel
 * error and resolution allowed, the JPEG quality parameter, what a failed save leaves on disk,
 * palettes kept by indexed images, and equal pixels from both PNG compression paths. Source images
 * come from gradient, which fills a 32bppARGB bitmap and clones it into the wanted format.
 * largestError then compares the reloaded image with the source channel by channel, after
 * encoderFor has found the encoder's CLSID by MIME type for Save.
 */
#include "ImageCodecs.h"
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Gdiplus;
using namespace dravo::test;

namespace {

TEST(ImageEncoders, LookUpByMimeTypeInOneBlock)
{
    UINT count = 0, size = 0;
    // The size call gives the encoder count and the total bytes. These exceed count entries
    // because the MIME texts are placed in the same block after the array.
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    ASSERT_EQ(count, 4u);
    ASSERT_GT(size, count * sizeof(ImageCodecInfo));
    // The block is built from std::max_align_t so that the ImageCodecInfo array is aligned; the
    // extra element covers the remainder lost by the division.
    std::vector<std::max_align_t> block(size / sizeof(std::max_align_t) + 1);
    auto* encoders = reinterpret_cast<ImageCodecInfo*>(block.data());
    ASSERT_EQ(GdipGetImageEncoders(count, size, encoders), Ok);
    std::vector<std::wstring> types;
    for (UINT i = 0; i < count; ++i) {
        // The texts lie inside the caller's block.
        EXPECT_GE(reinterpret_cast<const BYTE*>(encoders[i].MimeType), reinterpret_cast<const BYTE*>(encoders + count));
        EXPECT_LT(reinterpret_cast<const BYTE*>(encoders[i].MimeType), reinterpret_cast<const BYTE*>(encoders) + size);
        types.emplace_back(encoders[i].MimeType);
    }
    // The order is fixed, which makes index 1 JPEG and index 3 PNG on the next line.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"image/bmp", L"image/jpeg", L"image/tiff", L"image/png"}));
    EXPECT_FALSE(encoders[1].Clsid == encoders[3].Clsid);
    // A block one byte short of the reported size is refused with GenericError.
    EXPECT_EQ(GdipGetImageEncoders(count, size - 1, encoders), GenericError);
}

// A 16 x 16 colour gradient.
std::unique_ptr<Bitmap> gradient(PixelFormat format)
{
    // Each pixel has alpha 0xFF, red x * 16, green y * 16 and blue 0x40; for example, (15, 2) is
    // 0xFFF02040. The fill is done in 32bppARGB, and Clone converts it to the requested format.
    auto bitmap = std::make_unique<Bitmap>(16, 16, PixelFormat32bppARGB);
    BitmapData data;
    bitmap->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
            reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x] =
                0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | 0x40;
    bitmap->UnlockBits(&data);
    return std::unique_ptr<Bitmap>(bitmap->Clone(0, 0, 16, 16, format));
}

// Both bitmaps must be at least 16 x 16. Each pixel is read as 32bppARGB, and the result is the
// largest absolute difference over A, R, G and B, with 0 meaning identical.
int largestError(Bitmap& a, Bitmap& b)
{
    int worst = 0;
    for (INT y = 0; y < 16; ++y)
        for (INT x = 0; x < 16; ++x)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(static_cast<int>((argbAt(a, x, y) >> shift) & 0xFF)
                                                 - static_cast<int>((argbAt(b, x, y) >> shift) & 0xFF)));
    return worst;
}

TEST(ImageEncoders, SaveAndLoadAgain)
{
    struct Case {
        const wchar_t* mime;
        PixelFormat source;
        PixelFormat loaded;
        int tolerance;
    };
    // A 32bppARGB source saved as BMP reloads as 32bppRGB with no error, since every gradient
    // pixel is opaque; only JPEG may differ, by up to 24 per channel.
    const Case cases[] = {
        {L"image/bmp", PixelFormat24bppRGB, PixelFormat24bppRGB, 0},
        {L"image/bmp", PixelFormat32bppARGB, PixelFormat32bppRGB, 0},
        {L"image/png", PixelFormat24bppRGB, PixelFormat24bppRGB, 0},
        {L"image/png", PixelFormat32bppARGB, PixelFormat32bppARGB, 0},
        {L"image/png", PixelFormat48bppRGB, PixelFormat48bppRGB, 0},
        {L"image/jpeg", PixelFormat24bppRGB, PixelFormat24bppRGB, 24},
    };
    TempDir dir;
    // All cases use one path, so each Save overwrites the file before it.
    const std::wstring path = widePath(dir / "saved");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source);
        auto original = gradient(c.source);
        original->SetResolution(300.0f, 150.0f);
        const CLSID encoder = encoderFor(c.mime);
        ASSERT_EQ(original->Save(path.c_str(), &encoder), Ok);
        Bitmap loaded(path.c_str());
        ASSERT_EQ(loaded.GetLastStatus(), Ok);
        EXPECT_EQ(loaded.GetPixelFormat(), c.loaded);
        EXPECT_LE(largestError(*original, loaded), c.tolerance);
        // The 0.05 slack covers formats that store whole pixels per metre: 300 dpi is 11811.02 per
        // metre, kept as 11811, which reads back as 299.9994 dpi.
        EXPECT_NEAR(loaded.GetHorizontalResolution(), 300.0f, 0.05f);
        EXPECT_NEAR(loaded.GetVerticalResolution(), 150.0f, 0.05f);
    }
}

TEST(ImageEncoders, JpegQualityParameter)
{
    TempDir dir;
    auto original = gradient(PixelFormat24bppRGB);
    const CLSID jpeg = encoderFor(L"image/jpeg");
    auto saveWith = [&](ULONG quality, const std::string& name) {
        // The one parameter is EncoderQuality, a single LONG that points at the lambda's own
        // quality argument, which lives until Save returns.
        EncoderParameters parameters{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
        return original->Save(widePath(dir / name).c_str(), &jpeg, &parameters);
    };
    ASSERT_EQ(saveWith(5, "low.jpg"), Ok);
    ASSERT_EQ(saveWith(100, "high.jpg"), Ok);
    // Quality 5 must give a smaller file than quality 100, and a larger error against the
    // original.
    EXPECT_LT(readFile(dir / "low.jpg").size(), readFile(dir / "high.jpg").size());
    Bitmap low(widePath(dir / "low.jpg").c_str());
    Bitmap high(widePath(dir / "high.jpg").c_str());
    EXPECT_LT(largestError(*original, high), largestError(*original, low));

    // 101 lies outside 0 to 100, so the save fails with InvalidParameter and creates no file.
    EXPECT_EQ(saveWith(101, "bad.jpg"), InvalidParameter);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.jpg"));
}

TEST(ImageEncoders, SaveReplacesWholeOrLeavesTheOldFile)
{
    TempDir dir;
    auto image = gradient(PixelFormat24bppRGB);
    const CLSID png = encoderFor(L"image/png");
    writeFile(dir / "target.png", "old");
    // Saving over a file that holds "old" replaces it with a loadable PNG. The folder then holds
    // exactly one entry, so no side file is left behind.
    ASSERT_EQ(image->Save(widePath(dir / "target.png").c_str(), &png), Ok);
    EXPECT_EQ(Bitmap(widePath(dir / "target.png").c_str()).GetLastStatus(), Ok);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A save into a folder that does not exist fails. A save with an unknown encoder CLSID also
    // fails and must leave the existing file's bytes unchanged.
    EXPECT_NE(image->Save(widePath(dir / "missing" / "x.png").c_str(), &png), Ok);
    const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    writeFile(dir / "kept.png", "old");
    EXPECT_NE(image->Save(widePath(dir / "kept.png").c_str(), &unknown), Ok);
    EXPECT_EQ(readFile(dir / "kept.png"), "old");
}

TEST(ImageEncoders, IndexedImagesKeepTheirPalette)
{
    TempDir dir;
    PngSpec spec;
    // Colour type 3 is the PNG palette type. Rows 0x01 and 0x10 give indices 0, 1 on row 0 and 1,
    // 0 on row 1, so (1, 0) is (200, 100, 50) and (1, 1) is (10, 20, 30).
    spec.colorType = 3;
    spec.bitDepth = 4;
    spec.rows = {0x01, 0x10};
    spec.palette = {10, 20, 30, 200, 100, 50};
    auto indexed = loadBitmap(dir, makePng(spec));
    for (const wchar_t* mime : {L"image/bmp", L"image/png"}) {
        const CLSID encoder = encoderFor(mime);
        // Both encoders write to one path, so the PNG overwrites the BMP before it is loaded.
        const std::wstring path = widePath(dir / "indexed");
        ASSERT_EQ(indexed->Save(path.c_str(), &encoder), Ok);
        Bitmap loaded(path.c_str());
        EXPECT_EQ(loaded.GetPixelFormat(), PixelFormat4bppIndexed);
        EXPECT_EQ(argbAt(loaded, 1, 0), 0xFFC86432u);
        EXPECT_EQ(argbAt(loaded, 1, 1), 0xFF0A141Eu);
    }
}

} // namespace

namespace {

// Small images are compressed in one pass, large ones row by row through
// zlib: both must give the same picture, for every layout PNG is written in.
TEST(ImageEncoders, PngPixelsAreTheSameWhicheverWayTheyAreCompressed)
{
    using platform::imaging::Raster;
    const PixelFormat formats[] = {PixelFormat24bppRGB,       PixelFormat32bppARGB,    PixelFormat32bppRGB,
                                   PixelFormat48bppRGB,       PixelFormat64bppARGB,    PixelFormat16bppGrayScale,
                                   PixelFormat8bppIndexed,    PixelFormat1bppIndexed};
    for (const PixelFormat format : formats) {
        SCOPED_TRACE(testing::Message() << std::hex << format);
        // An odd width, so that the rows in memory are padded.
        Raster image(37, 5, format);
        // Every byte up to the stride is filled, padding included, so the comparison below has to
        // leave the padding out.
        for (UINT y = 0; y < image.height(); ++y)
            for (INT i = 0; i < image.stride(); ++i)
                image.row(y)[i] = static_cast<BYTE>(i * 7 + y * 31);
        if (IsIndexedPixelFormat(format))
            for (UINT i = 0; i < (format == PixelFormat1bppIndexed ? 2u : 256u); ++i)
                image.palette.push_back(0xFF000000u | i * 0x010305u);

        std::vector<BYTE> whole, streamed;
        ASSERT_EQ(platform::imaging::encodePng(image, whole), Ok);
        // The call with 0 must give a different byte stream from the default call, yet both must
        // end in the same 12 bytes, the size of an empty PNG IEND chunk.
        ASSERT_EQ(platform::imaging::encodePng(image, streamed, 0), Ok);
        EXPECT_NE(whole, streamed);
        ASSERT_GE(whole.size(), 12u);
        EXPECT_TRUE(std::equal(whole.end() - 12, whole.end(), streamed.end() - 12)) << "no IEND chunk";

        Raster a, b;
        ASSERT_EQ(platform::imaging::decodePng(whole, a), Ok);
        ASSERT_EQ(platform::imaging::decodePng(streamed, b), Ok);
        ASSERT_EQ(a.format(), b.format());
        ASSERT_EQ(a.width(), 37u);
        // Only bytes that hold pixels are compared: 37 pixels at 24 bits take 111 bytes, and at 1
        // bit they take 5; the padding after them may differ.
        const std::size_t rowBytes = (std::size_t{a.width()} * a.bitsPerPixel() + 7) / 8;
        for (UINT y = 0; y < a.height(); ++y)
            EXPECT_TRUE(std::equal(a.row(y), a.row(y) + rowBytes, b.row(y))) << "row " << y;
        EXPECT_EQ(a.palette, b.palette);
    }
}

} // namespace
