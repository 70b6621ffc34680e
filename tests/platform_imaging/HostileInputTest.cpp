/*
 * Feeds damaged or made-up BMP, PNG and JPEG bytes to Bitmap::FromMemory and to CImage::Load. Each
 * must be refused with an error status, an empty image and no pixels to lock. Most damaged files
 * start from valid fixtures and have header fields rewritten at fixed offsets through withLong or
 * withBigEndianLong, or are cut short, or have single bytes flipped.
 */
#include "CImage.h"
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Gdiplus;
using namespace dravo::test;

namespace {

// 2 x 2 at 24 bits: each row is 6 bytes padded to 8, 16 bytes in all.
std::string validBmp() { return makeBmp(2, 2, 24, {}, std::vector<BYTE>(16, 0x55)); }

std::string validPng()
{
    PngSpec spec;
    spec.colorType = 2;
    spec.width = 16;
    spec.height = 16;
    for (int i = 0; i < 16 * 16 * 3; ++i)
        spec.rows.push_back(static_cast<BYTE>(i * 7));
    return makePng(spec);
}

std::string validJpeg()
{
    JpegSpec spec;
    spec.width = 16;
    spec.height = 16;
    for (int i = 0; i < 16 * 16 * 3; ++i)
        spec.pixels.push_back(static_cast<BYTE>(i * 7));
    return makeJpeg(spec);
}

// Overwrites 4 bytes at offset with value in little-endian order, as BMP headers store it, so
// 0x12345678 becomes 78 56 34 12. The file is taken by value, so the caller's copy is unchanged.
std::string withLong(std::string file, std::size_t offset, std::uint32_t value)
{
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return file.replace(offset, 4, bytes, 4);
}

// The big-endian form, for PNG: the IHDR width sits at 16 and the height at 20, after the 8-byte
// signature and the chunk's length and type.
std::string withBigEndianLong(std::string file, std::size_t offset, std::uint32_t value)
{
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return file.replace(offset, 4, bytes, 4);
}

TEST(ImageHostileInput, DamagedFilesFailCleanly)
{
    const std::string bmp = validBmp();
    const std::string png = validPng();
    const std::string jpeg = validJpeg();
    struct Case {
        const char* name;
        std::string file;
    };
    // The BMP offsets follow makeBmp: 10 pixel offset, 14 header size, 18 width, 22 height, 30
    // compression. PNG offset 33 lies just past the IHDR chunk, which is 8 + 12 + 13 bytes.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "this is no image at all"},
        {"bmp signature only", "BM"},
        {"bmp truncated pixels", bmp.substr(0, bmp.size() - 5)},
        {"bmp absurd size", withLong(withLong(bmp, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
        {"bmp too many pixels", withLong(withLong(bmp, 18, 60000), 22, 60000)},
        {"bmp most negative height", withLong(bmp, 22, 0x80000000u)},
        {"bmp zero width", withLong(bmp, 18, 0)},
        {"bmp pixels beyond the end", withLong(bmp, 10, 0xFFFFFFF0u)},
        {"bmp huge header", withLong(bmp, 14, 0xFFFFFFF0u)},
        {"bmp run-length", withLong(bmp, 30, 1)},
        {"png truncated", png.substr(0, png.size() / 2)},
        {"png without its end", png.substr(0, png.size() - 12)},
        {"png bad crc", [&] { std::string f = png; f[f.size() - 20] ^= 0x55; return f; }()},
        {"png absurd size", withBigEndianLong(withBigEndianLong(png, 16, 100000), 20, 100000)},
        // After the header chunk: an EXIF chunk claiming a gigabyte.
        {"png chunk longer than the file", png.substr(0, 33) + std::string("\x40\x00\x00\x60" "eXIfII*\0", 12) + png.substr(33)},
        {"jpeg truncated", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg header only", jpeg.substr(0, 20)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Bitmap> bitmap(Bitmap::FromMemory(c.file.data(), static_cast<UINT>(c.file.size())));
        EXPECT_NE(bitmap->GetLastStatus(), Ok);
        EXPECT_EQ(bitmap->GetWidth(), 0u);
        BitmapData data;
        EXPECT_NE(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);

        writeFile(dir / "bad", c.file);
        CImage image;
        // Each input also goes through a file on disk into CImage, which must return a failing
        // HRESULT and stay null.
        EXPECT_TRUE(FAILED(image.Load(widePath(dir / "bad").c_str())));
        EXPECT_TRUE(image.IsNull());
    }
}

TEST(ImageHostileInput, FlippedBytesNeverCrash)
{
    for (const std::string& valid : {validBmp(), validPng(), validJpeg()}) {
        // A step of 1 + size / 150 touches about 150 positions per file, and each byte is flipped
        // three ways. Only a crash fails the test, but a decode that succeeds must report a
        // non-zero size.
        for (std::size_t i = 0; i < valid.size(); i += 1 + valid.size() / 150) {
            for (const BYTE flip : {0x01, 0x80, 0xFF}) {
                std::string file = valid;
                file[i] = static_cast<char>(file[i] ^ flip);
                std::unique_ptr<Bitmap> bitmap(Bitmap::FromMemory(file.data(), static_cast<UINT>(file.size())));
                if (bitmap->GetLastStatus() == Ok) {
                    EXPECT_GT(bitmap->GetWidth(), 0u);
                    EXPECT_GT(bitmap->GetHeight(), 0u);
                }
            }
        }
    }
}

TEST(ImageHostileInput, MissingFile)
{
    TempDir dir;
    Bitmap bitmap(widePath(dir / "nothing.png").c_str());
    EXPECT_EQ(bitmap.GetLastStatus(), FileNotFound);
    // A failure status is reported once; the next call returns Ok.
    EXPECT_EQ(bitmap.GetLastStatus(), Ok) << "the status is handed out once";
}

} // namespace
