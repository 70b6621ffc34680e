/*
 * Exercises CImg's per-pixel operations, convertWindow, copyImg and rgbToGray on tiny images.
 * rowOf builds a one-row image from a list, and pixels reads any image back row by row as 64-bit
 * integers. That way images of every pixel type compare against one Values vector. copyImg takes
 * destination, destination position, source, source position and size, and returns 1 on success
 * and 0 when it refuses.
 */
#include "CImg.h"
#include "ImageConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;

// A one-row image holding the values.
template <class Img, class V>
Img rowOf(std::initializer_list<V> values) {
    Img img(static_cast<LONG>(values.size()), 1, 1, 0);
    LONG x = 0;
    // The cast narrows each listed value to the image's pixel type.
    for (V v : values)
        img.rows[0][x++] = static_cast<typename Img::PixelType>(v);
    return img;
}

template <class Img>
std::vector<std::int64_t> pixels(const Img& img) {
    std::vector<std::int64_t> out;
    for (LONG y = 0; y < img.height; ++y)
        for (LONG x = 0; x < img.width; ++x)
            out.push_back(static_cast<std::int64_t>(img.rows[y][x]));
    return out;
}

using Values = std::vector<std::int64_t>;

TEST(ImagePixelOps, ShiftInvertAndMask) {
    // Each pixel shifts right: 0x1230 >> 4 is 0x0123.
    EXPECT_EQ(pixels(rowOf<Img16>({0xFFFF, 0x1230}).shiftRight(4)), (Values{0x0FFF, 0x0123}));
    EXPECT_EQ(pixels(rowOf<Img16>({0xFFFF, 0x1230}).shiftRight(36)), (Values{0x0FFF, 0x0123})); // modulo 32
    // A 20-bit shift clears every bit of a 16-bit pixel.
    EXPECT_EQ(pixels(rowOf<Img16>({0xFFFF}).shiftRight(20)), (Values{0}));
    // Inverting subtracts from the type's maximum: 0xFFFF - 0x00FF = 0xFF00, and for 8 bits 255 -
    // 200 = 55.
    EXPECT_EQ(pixels(rowOf<Img16>({0, 0x00FF}).invert()), (Values{0xFFFF, 0xFF00}));
    EXPECT_EQ(pixels(rowOf<Img8>({0, 200}).invert()), (Values{255, 55}));
    // 0xABCD & 0x0F0F = 0x0B0D, and 0x0FFF keeps only the mask's bits.
    EXPECT_EQ(pixels(rowOf<Img16>({0xABCD, 0x0FFF}).andMask(0x0F0F)), (Values{0x0B0D, 0x0F0F}));
}

TEST(ImagePixelOps, StretchMapsTheWindowOntoZeroToMax) {
    // Values below 1000 give 0 and values above 2000 give 255. Inside the window, (v - 1000) * 255
    // / 1000 truncates, so 1500 gives 127.5 -> 127 and 1999 gives 254.745 -> 254. The empty window
    // below stands for 0 to 65535, where 257 * 255 / 65535 is exactly 1.
    EXPECT_EQ(pixels(rowOf<Img16>({999, 1000, 1500, 1999, 2000, 65535}).stretch(255, 1000, 2000)),
              (Values{0, 0, 127, 254, 255, 255}));
    // An empty window stands for the value range.
    EXPECT_EQ(pixels(rowOf<Img16>({65535, 257, 0}).stretch(255, 100, 100)), (Values{255, 1, 0}));
    // For signed pixels -500 maps to 500 * 255 / 2000 = 63.75 -> 63, and 0 maps to 127.5 -> 127.
    // In the next check 0 sits 32768 above the bottom. 32768 * 2^30 needs 45 bits, and dividing by
    // 65535 gives 536879104, of which only the low 16 bits fit the short pixel.
    EXPECT_EQ(pixels(rowOf<CImg<short, int>>({-1000, -500, 0, 1000}).stretch(255, -1000, 1000)),
              (Values{0, 63, 127, 255}));
    // A large maxOut does not overflow the signed arithmetic.
    EXPECT_EQ(pixels(rowOf<CImg<short, int>>({0}).stretch(1 << 30, -32768, 32767)), (Values{static_cast<short>(536879104)}));
}

TEST(ImagePixelOps, SubtractAndMultiplyClampToTheRange) {
    using Tiff16 = CImg<unsigned short, int>;
    // 40000 * 2 = 80000 is clamped to 65535, the top of the unsigned short range.
    EXPECT_EQ(pixels(rowOf<Tiff16>({40000, 3, 100}).multiplyClamped(2.0)), (Values{65535, 6, 200}));
    // 3 * 0.5 = 1.5 ends as 1.
    EXPECT_EQ(pixels(rowOf<Tiff16>({3, 40000}).multiplyClamped(0.5)), (Values{1, 20000}));
    // Negative, huge and NaN products land on 0, 65535 and 0 respectively.
    EXPECT_EQ(pixels(rowOf<Tiff16>({3}).multiplyClamped(-1.5)), (Values{0}));
    EXPECT_EQ(pixels(rowOf<Tiff16>({3}).multiplyClamped(1e300)), (Values{65535}));
    EXPECT_EQ(pixels(rowOf<Tiff16>({3}).multiplyClamped(std::nan(""))), (Values{0}));
    // 10 - 500 stops at 0 instead of wrapping.
    EXPECT_EQ(pixels(rowOf<Tiff16>({10, 1000}).subtractClamped(500)), (Values{0, 500}));
    using Int = CImg<int, int>;
    // INT32_MIN - INT32_MAX clamps to INT32_MIN, while 5 - INT32_MAX fits and is kept.
    EXPECT_EQ(pixels(rowOf<Int>({INT32_MIN, 5}).subtractClamped(INT32_MAX)), (Values{INT32_MIN, 5 - INT32_MAX}));
    // -7 * 4 = -28 stays, while INT32_MAX * 4 clamps.
    EXPECT_EQ(pixels(rowOf<Int>({INT32_MAX, -7}).multiplyClamped(4.0)), (Values{INT32_MAX, -28}));
    Int ranged = rowOf<Int>({10, 90});
    // setValueRange narrows the clamp to 0..50, so 90 becomes 50 even at a factor of 1.
    ranged.setValueRange(0, 50);
    EXPECT_EQ(pixels(ranged.multiplyClamped(1.0)), (Values{10, 50}));
}

template <class S>
Values convert(std::vector<S> source, S lo, S hi) {
    // The helper fills a one-row 8-bit image from the raw samples through convertWindow with the
    // window lo to hi, then reads it back.
    Img8 img(static_cast<LONG>(source.size()), 1, 4, 0);
    img.convertWindow(lo, hi, source.data());
    return pixels(img);
}

TEST(ImagePixelOps, ConvertWindowDirectAndScaled) {
    // With the window 0 to 255, samples are copied and clamped: 300 to 255 and -5 to 0.
    EXPECT_EQ(convert<short>({0, 10, 300, -5}, 0, 255), (Values{0, 10, 255, 0}));
    // A 32768-wide window scales and rounds: -16384 lies 16384 in, and 16384 * 255 / 32768 = 127.5
    // gives 128.
    EXPECT_EQ(convert<short>({0, -32768, -16384}, -32768, 0), (Values{255, 0, 128}));
    // With equal ends, each sample minus the low end is clamped. So 32767 - (-32768) = 65535 gives
    // 255, and -32768 gives 0.
    EXPECT_EQ(convert<short>({32767, -32768}, -32768, -32768), (Values{255, 0}));
    // Unlike stretch, 1500 here rounds 127.5 up to 128.
    EXPECT_EQ(convert<unsigned short>({0, 1000, 1500, 2000, 4000}, 1000, 2000), (Values{0, 0, 128, 255, 255}));
    // In a 255-wide window from INT32_MIN, both samples lie far above the top and give 255. In the
    // next check INT32_MIN + 3 minus the low end is 3.
    EXPECT_EQ(convert<std::int32_t>({INT32_MAX, 0}, INT32_MIN, INT32_MIN + 255), (Values{255, 255}));
    // The window width wraps to a negative number: direct mode.
    EXPECT_EQ(convert<std::int32_t>({INT32_MAX, INT32_MIN + 3}, INT32_MIN, INT32_MAX), (Values{255, 3}));
    // With equal ends 4 and 4, 5 - 4 = 1, and 4000000000 clamps to 255.
    EXPECT_EQ(convert<DWORD>({5, 4000000000u}, 4, 4), (Values{1, 255}));
    // The full 64-bit unsigned range puts UINT64_MAX at 255 and 10 at 0.
    EXPECT_EQ(convert<std::uint64_t>({UINT64_MAX, 10}, 0, UINT64_MAX), (Values{255, 0}));
    // This 200-wide window scales: -1 is 99 in, so 99 * 255 / 200 = 126.2 -> 126, and 50 gives 150
    // * 255 / 200 = 191.25 -> 191.
    EXPECT_EQ(convert<std::int64_t>({-1, 50}, -100, 100), (Values{126, 191}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN gives 255, and 0.5 in a 0 to 1 window gives 127.5, rounded to 128.
    EXPECT_EQ(convert<float>({nan, 0.5f, 1.0f, 0.0f}, 0.0f, 1.0f), (Values{255, 128, 255, 0}));
    EXPECT_EQ(convert<double>({std::nan(""), 2.0}, 0.0, 255.0), (Values{255, 2}));
}

TEST(ImagePixelOps, ConvertWindowFillsABottomUpBitmapAndReadsUnalignedData) {
    BYTE bitmap[8] = {};
    Img8 img;
    // The 8-byte buffer becomes a 2 by 2 image whose rows lie four bytes apart, so only bytes 0,
    // 1, 4 and 5 hold pixels.
    img.attach(bitmap, CSize(2, 2), 4, nullptr, 1);
    // Two rows of 16-bit values starting at an odd address.
    std::vector<unsigned char> bytes = {0, 1, 0, 2, 0, 3, 0, 4, 0};
    // From the odd address the bytes read as little-endian 1, 2, 3, 4, two per row.
    img.convertWindow<unsigned short>(0, 255, reinterpret_cast<const unsigned short*>(bytes.data() + 1));
    EXPECT_EQ(bitmap[0], 3); // the file's second row is the bitmap's first row in memory
    EXPECT_EQ(bitmap[1], 4);
    EXPECT_EQ(bitmap[4], 1);
    EXPECT_EQ(bitmap[5], 2);
}

TEST(ImagePixelOps, CopyImgClampsToTheDestinationRange) {
    Img16 source = rowOf<Img16>({300, 7, 65535});
    Img8 destination;
    // 16-bit values over 255 clamp into the 8-bit destination, which is built to the source's
    // width with no row padding.
    ASSERT_EQ(copyImg(&destination, nullptr, &source, nullptr, nullptr), 1);
    EXPECT_EQ(pixels(destination), (Values{255, 7, 255}));
    EXPECT_EQ(destination.rowBytes, 3);
    EXPECT_EQ(destination.maxValue, 255);

    CImg<int, int> wide;
    CImg<short, int> signedSource = rowOf<CImg<short, int>>({-3, 4});
    // A short-to-int copy keeps the signs.
    ASSERT_EQ(copyImg(&wide, nullptr, &signedSource, nullptr, nullptr), 1);
    EXPECT_EQ(pixels(wide), (Values{-3, 4}));
    wide.rows[0][0] = -70000;
    CImg<unsigned char, unsigned char> preview;
    // -70000 clamps to 0 in unsigned char.
    ASSERT_EQ(copyImg(&preview, nullptr, &wide, nullptr, nullptr), 1);
    EXPECT_EQ(pixels(preview), (Values{0, 4}));
}

TEST(ImagePixelOps, CopyImgIntoAnAttachedImageCopiesTheOverlap) {
    // Pixel (x, y) holds x + 10 * y, so each value names its position.
    Img16 source(4, 3, 1, 0);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x)
            source.rows[y][x] = static_cast<unsigned short>(x + 10 * y);
    BYTE outside[4] = {};
    Img8 small;
    small.attach(outside, CSize(2, 2), 1);
    // With no positions or size, the 2 by 2 top-left overlap is copied into the attached buffer.
    ASSERT_EQ(copyImg(&small, nullptr, &source, nullptr, nullptr), 1);
    EXPECT_EQ((Values{outside[0], outside[1], outside[2], outside[3]}), (Values{0, 1, 10, 11}));

    const POINT from{2, 1}, to{1, 1};
    const SIZE one{1, 1};
    // One pixel from source (2, 1), value 12, goes to destination (1, 1), the buffer's last byte.
    ASSERT_EQ(copyImg(&small, &to, &source, &from, &one), 1);
    EXPECT_EQ(outside[3], 12);
    const POINT beyond{2, 0};
    // These calls are refused: a destination position at the image's width, a source position at
    // the source's width, a negative size, a null destination and an empty source.
    EXPECT_EQ(copyImg(&small, &beyond, &source, nullptr, nullptr), 0);
    const POINT outsideSource{4, 0};
    EXPECT_EQ(copyImg(&small, nullptr, &source, &outsideSource, nullptr), 0);
    const SIZE negative{-1, 2};
    EXPECT_EQ(copyImg(&small, nullptr, &source, nullptr, &negative), 0);
    EXPECT_EQ(copyImg(static_cast<Img8*>(nullptr), nullptr, &source, nullptr, nullptr), 0);
    const Img16 empty;
    EXPECT_EQ(copyImg(&small, nullptr, &empty, nullptr, nullptr), 0);
}

TEST(ImagePixelOps, CopyImgOntoItself) {
    Img8 img = rowOf<Img8>({1, 2, 3, 4});
    BYTE* before = img.rows[0];
    // Copying an image onto itself with no positions, or with a null source, changes nothing and
    // returns 0. The row pointer and the pixels stay as before.
    EXPECT_EQ(copyImg(&img, nullptr, &img, nullptr, nullptr), 0);
    EXPECT_EQ(copyImg(&img, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(img.rows[0], before);
    EXPECT_EQ(pixels(img), (Values{1, 2, 3, 4}));

    // Shifting the pixels within the image reads them from a copy.
    const POINT to{1, 0};
    // With destination x 1, pixels 1, 2, 3 land at x 1 to 3, giving 1, 1, 2, 3.
    ASSERT_EQ(copyImg(&img, &to, &img, nullptr, nullptr), 1);
    EXPECT_EQ(pixels(img), (Values{1, 1, 2, 3}));
    const POINT from{2, 0};
    // A null source reads the image itself. After the shift the row is 1, 1, 2, 3, so cutting from
    // x 2 leaves 2 and 3.
    ASSERT_EQ(copyImg(&img, nullptr, nullptr, &from, nullptr), 1); // an owned image without position is rebuilt
    EXPECT_EQ(pixels(img), (Values{2, 3}));
}

TEST(ImagePixelOps, RgbToGrayModes) {
    const BYTE red200[3] = {0, 0, 200};
    const BYTE mixed[4] = {10, 20, 30, 99};
    struct Case {
        const BYTE* pixel;
        int mode;
        int grey;
    };
    // Mode 1 takes the third byte, mode 2 the second and mode 3 the first. Modes 4 and 5 weigh all
    // three, giving 42 and 59 for red200 and 21 for mixed. Modes 0 and 6 give 0.
    for (auto c : {Case{red200, 1, 200}, Case{red200, 2, 0}, Case{red200, 3, 0}, Case{red200, 4, 42},
                   Case{red200, 5, 59}, Case{red200, 0, 0}, Case{red200, 6, 0}, Case{mixed, 2, 20},
                   Case{mixed, 3, 10}, Case{mixed, 4, 21}, Case{mixed, 5, 21}})
        EXPECT_EQ(rgbToGray(c.pixel, c.mode), c.grey) << c.mode;
}

} // namespace
