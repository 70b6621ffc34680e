/*
 * Tests the image loaders, which turn BMP or PNG files and registered resource blobs into an
 * ImagePixels buffer of bottom-up blue-green-red rows, 16 bytes each for the 5-pixel width. The
 * tests also cover the MIME-type encoder lookup. One test image is written as hand-built BMP bytes
 * in both row orders and as a 32-bit PNG saved through the imaging layer, so every path must yield
 * the same bytes. Buffers are released through PixelsDeleter.
 */
#include "ImageUtils.h"

#include "Gdiplus.h"
#include "GdiplusCodecs.h"
#include "Resources.h"
#include "TestSupport.h"
#include "WinStyles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 5;
constexpr int H = 3;
constexpr std::size_t rowBytes = 16; // 15 pixel bytes and one pad byte

// The colour of each pixel, (x, y) from the top left.
BYTE red(int x, int y) { return BYTE(10 * x + y); }
// Each channel changes in its own way with x and y, so a swapped channel, a flipped row or a
// shifted pixel causes a mismatch.
BYTE green(int x, int y) { return BYTE(100 + x + 20 * y); }
BYTE blue(int x, int y) { return BYTE(200 + 7 * x - y); }

// Appends the lowest byte first: v = 54 with bytes = 4 gives 0x36, 0, 0, 0.
void putLe(std::string& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(char(v >> 8 * i));
}

// A 24-bit BMP file of the test image; topDown stores the rows top first.
std::string bmp24(bool topDown)
{
    // A 14-byte file header and a 40-byte info header put the pixel data at offset 54, and the
    // file size adds 16 bytes for each of the 3 rows.
    std::string b = "BM";
    putLe(b, 54 + rowBytes * H, 4);
    putLe(b, 0, 4);
    putLe(b, 54, 4);
    putLe(b, 40, 4);
    putLe(b, W, 4);
    // A negative height marks top-down row order; −3 is stored as its 32-bit two's-complement
    // value.
    putLe(b, topDown ? std::uint32_t(-H) : H, 4);
    putLe(b, 1, 2);
    putLe(b, 24, 2);
    // Six zero fields complete the 40-byte info header after width, height, planes and bit count.
    for (int i = 0; i < 6; ++i)
        putLe(b, 0, 4);
    for (int row = 0; row < H; ++row) {
        // Bottom-up files store the last image row first, so file row 0 holds y = 2.
        const int y = topDown ? row : H - 1 - row;
        for (int x = 0; x < W; ++x) {
            b.push_back(char(blue(x, y)));
            b.push_back(char(green(x, y)));
            b.push_back(char(red(x, y)));
        }
        // One pad byte brings each 15-byte row to 16.
        b.push_back('\0');
    }
    return b;
}

// A 32-bit PNG of the test image, through the imaging layer's encoder.
std::string png32(const std::filesystem::path& file)
{
    Gdiplus::Bitmap bitmap(W, H, Gdiplus::PixelFormat32bppARGB);
    const Gdiplus::Rect all(0, 0, W, H);
    Gdiplus::BitmapData data;
    EXPECT_EQ(bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
    for (int y = 0; y < H; ++y) {
        BYTE* p = static_cast<BYTE*>(data.Scan0) + y * data.Stride;
        // In memory a 32bpp ARGB pixel is blue, green, red, alpha; alpha 255 keeps it opaque.
        for (int x = 0; x < W; ++x, p += 4) {
            p[0] = blue(x, y);
            p[1] = green(x, y);
            p[2] = red(x, y);
            p[3] = 255;
        }
    }
    bitmap.UnlockBits(&data);
    const CLSID& png = platform::imaging::encoderClsid(platform::imaging::EncoderKind::Png);
    EXPECT_EQ(bitmap.Save(file.wstring().c_str(), &png), Gdiplus::Ok);
    return dravo::test::readFile(file);
}

struct PixelsDeleter {
    // Frees the pixel buffer and then the struct, both with std::free, and skips a null result.
    void operator()(ImagePixels* p) const
    {
        if (p) {
            std::free(p->pixels);
            std::free(p);
        }
    }
};
using Pixels = std::unique_ptr<ImagePixels, PixelsDeleter>;

// Bottom row first, blue-green-red, rows of 16 bytes.
void expectTestImage(const Pixels& pixels)
{
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, W);
    ASSERT_EQ(pixels->height, H);
    for (int row = 0; row < H; ++row) {
        // Buffer row 0 is image row y = 2, and each pixel takes 3 bytes from the row start.
        const int y = H - 1 - row;
        for (int x = 0; x < W; ++x) {
            const unsigned char* p = pixels->pixels + row * rowBytes + 3 * x;
            ASSERT_EQ(p[0], blue(x, y)) << x << "," << y;
            ASSERT_EQ(p[1], green(x, y)) << x << "," << y;
            ASSERT_EQ(p[2], red(x, y)) << x << "," << y;
        }
    }
}

// Resource blobs must outlive the run.
std::span<const std::byte> keep(std::string bytes)
{
    // Each blob lives in its own heap string held by a static vector, so its bytes keep their
    // address as more blobs are added and last until the program exits.
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(bytes)));
    return std::as_bytes(std::span(kept.back()->data(), kept.back()->size()));
}

// Known types give a non-negative result and the imaging layer's CLSID. Matching is
// case-sensitive, and an unknown type returns −1 and leaves the output unchanged.
TEST(ImageUtils, EncoderByMimeType)
{
    using platform::imaging::EncoderKind;
    const std::pair<const wchar_t*, EncoderKind> known[] = {
        {L"image/bmp", EncoderKind::Bmp}, {L"image/jpeg", EncoderKind::Jpeg}, {L"image/png", EncoderKind::Png}};
    for (const auto& [mime, kind] : known) {
        CLSID clsid{};
        EXPECT_GE(getEncoderClsid(mime, &clsid), 0);
        EXPECT_EQ(clsid, platform::imaging::encoderClsid(kind));
    }
    for (const wchar_t* unknown : {L"image/PNG", L"image/gif", L""}) {
        CLSID clsid{0x12345678, 1, 2, {3}};
        const CLSID before = clsid;
        EXPECT_EQ(getEncoderClsid(unknown, &clsid), -1);
        EXPECT_EQ(clsid, before);
    }
}

// A file that is not an image, or does not exist, yields null.
TEST(ImageUtils, ImageFilesBecomeBottomUpBgrRows)
{
    dravo::test::TempDir dir;
    dravo::test::writeFile(dir / "bottomup.bmp", bmp24(false));
    dravo::test::writeFile(dir / "topdown.bmp", bmp24(true));
    png32(dir / "rgba.png");
    for (const char* name : {"bottomup.bmp", "topdown.bmp", "rgba.png"}) {
        SCOPED_TRACE(name);
        expectTestImage(Pixels(loadImageFilePixels((dir / name).wstring().c_str())));
    }
    dravo::test::writeFile(dir / "text.png", "not an image");
    EXPECT_FALSE(loadImageFilePixels((dir / "text.png").wstring().c_str()));
    EXPECT_FALSE(loadImageFilePixels((dir / "absent.bmp").wstring().c_str()));
}

TEST(ImageUtils, BitmapResourcesBecomeBottomUpBgrRows)
{
    platform::registerResourceBlob(2, 9101, keep(bmp24(false)));
    platform::registerResourceBlob(2, 9102, keep("BM broken"));
    int id = 9101;
    expectTestImage(Pixels(loadBitmapResourcePixels(id)));
    // A malformed blob and an id with nothing registered both yield null.
    for (int bad : {9102, 9103}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(loadBitmapResourcePixels(bad));
    }
}

TEST(ImageUtils, ImageResources)
{
    dravo::test::TempDir dir;
    platform::registerResourceBlob(10, 9201, keep(png32(dir / "logo.png")));
    platform::registerResourceBlob(10, 9202, keep("\x89PNG truncated"));
    platform::registerResourceBlob(2, 9203, keep(bmp24(false)));
    // A PNG registered under type 10 loads with its size; a truncated one, or a valid BMP
    // registered under type 2, yields null.
    const std::unique_ptr<Gdiplus::Bitmap> logo(loadImageResource(9201));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetWidth(), UINT(W));
    EXPECT_EQ(logo->GetHeight(), UINT(H));
    EXPECT_FALSE(loadImageResource(9202));
    EXPECT_FALSE(loadImageResource(9203)) << "only raw-data resources";
}

} // namespace
