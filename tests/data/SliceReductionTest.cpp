/*
 * ImageBinMean and ImageBinMedian reduce a stack of slices by blocks of fx by fy pixels over fz
 * slices and drop partial blocks. Each returns a new owned image with no row padding, or one with
 * null rows when refused. ImageCrop cuts a rectangle, and ImageReduceX keeps every nth pixel of
 * each row from an offset. imageOf and pixels build and read the test images.
 */
#include "SliceReduction.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;
using dravo::test::imageOf;
using dravo::test::pixels;

TEST(SliceReduction, MeanRoundsHalvesUp) {
    struct Case {
        std::vector<int> block;
        int mean;
    };
    for (const Case& c : {Case{{1, 2, 2, 2}, 2}, Case{{1, 1, 2, 2}, 2}, Case{{1, 1, 1, 2}, 1}, Case{{0, 0, 0, 1}, 0}}) {
        std::vector<Img8> slices{imageOf<Img8>(2, 1, {c.block[0], c.block[1]}),
                                 imageOf<Img8>(2, 1, {c.block[2], c.block[3]})};
        // The block here is two pixels of two slices, four values. Sums 7, 6, 5 and 1 give means
        // 1.75, 1.5, 1.25 and 0.25, rounded to 2, 2, 1 and 0.
        const Img8 mean = ImageBinMean(slices.data(), 2, 1, 2);
        EXPECT_EQ(pixels(mean), std::vector<int>{c.mean});
        EXPECT_EQ(mean.rowBytes, 1);
    }
}

TEST(SliceReduction, MeanDropsPartialBlocks) {
    std::vector<Img8> slices{imageOf<Img8>(5, 3, {1, 1, 3, 3, 99, 1, 1, 3, 3, 99, 99, 99, 99, 99, 99})};
    // 5 by 3 with 2 by 2 blocks leaves 2 by 1. The last column and the last row, all 99, fall in
    // partial blocks and are dropped.
    const Img8 mean = ImageBinMean(slices.data(), 2, 2, 1);
    EXPECT_EQ(mean.width, 2);
    EXPECT_EQ(mean.height, 1);
    EXPECT_EQ(pixels(mean), (std::vector<int>{1, 3}));
    EXPECT_EQ(mean.attached, 0);
}

TEST(SliceReduction, MeanOfFullSamplesDoesNotOverflow) {
    std::vector<Img8> eight(8, imageOf<Img8>(8, 8, std::vector<int>(64, 255)));
    // 512 samples of 255 sum to 130560, more than an unsigned short can hold.
    EXPECT_EQ(pixels(ImageBinMean(eight.data(), 8, 8, 8)), std::vector<int>{255});
    // 300 x 300 samples of 65535 need more than 32 bits per sum.
    std::vector<Img16> deep(300, imageOf<Img16>(1, 300, std::vector<int>(300, 65535)));
    // 90000 * 65535 = 5898150000, above 2^32.
    EXPECT_EQ(pixels(ImageBinMean(deep.data(), 1, 300, 300)), std::vector<int>{65535});
}

TEST(SliceReduction, NoReductionOrEmptyInputGivesACopy) {
    std::vector<Img8> slices{imageOf<Img8>(3, 2, {1, 2, 3, 4, 5, 6})};
    // Factors of 1, 0 or below reduce nothing, and the copy has rows of its own.
    for (LONG f : {1, 0, -2}) {
        const Img8 mean = ImageBinMean(slices.data(), f, f, f);
        EXPECT_EQ(pixels(mean), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_NE(mean.rows[0], slices[0].rows[0]);
        EXPECT_EQ(pixels(ImageBinMedian(slices.data(), f, 1, 1)), pixels(slices[0]));
    }
    std::vector<Img8> empty(2);
    // Empty input slices give an image with null rows.
    EXPECT_EQ(ImageBinMean(empty.data(), 2, 2, 2).rows, nullptr);
    EXPECT_EQ(ImageBinMedian(empty.data(), 2, 2, 2).rows, nullptr);
    // Narrower than a block: nothing is left.
    EXPECT_EQ(ImageBinMean(slices.data(), 4, 1, 1).rows, nullptr);
}

TEST(SliceReduction, AStackWithASmallerSliceIsRefused) {
    std::vector<Img8> slices{imageOf<Img8>(4, 4, std::vector<int>(16, 1)), imageOf<Img8>(4, 2, std::vector<int>(8, 1))};
    // A second slice shorter than the first is refused, as is an empty one.
    EXPECT_EQ(ImageBinMean(slices.data(), 2, 2, 2).rows, nullptr);
    EXPECT_EQ(ImageBinMedian(slices.data(), 2, 2, 2).rows, nullptr);
    slices[1] = Img8();
    EXPECT_EQ(ImageBinMean(slices.data(), 2, 2, 2).rows, nullptr);
}

TEST(SliceReduction, MedianTakesTheLowerMiddleValue) {
    std::vector<Img16> two{imageOf<Img16>(2, 1, {9, 1}), imageOf<Img16>(2, 1, {7, 3})};
    // The block 9, 1, 7, 3 sorts to 1, 3, 7, 9, and the lower middle is 3.
    EXPECT_EQ(pixels(ImageBinMedian(two.data(), 2, 1, 2)), std::vector<int>{3});
    std::vector<Img8> one{imageOf<Img8>(3, 1, {5, 200, 200})};
    // 5, 200, 200 has the middle value 200.
    EXPECT_EQ(pixels(ImageBinMedian(one.data(), 3, 1, 1)), std::vector<int>{200});
    std::vector<Img8> blocks{imageOf<Img8>(4, 2, {1, 2, 50, 60, 3, 4, 70, 40})};
    unsigned char scratch[4];
    // The scratch buffer holds one 2 by 2 block. Blocks 1, 2, 3, 4 and 50, 60, 70, 40 give 2 and
    // 50.
    EXPECT_EQ(pixels(ImageBinMedian(blocks.data(), 2, 2, 1, scratch)), (std::vector<int>{2, 50}));
}

TEST(SliceReduction, CropCutsTheRegionAndRefusesOneOutside) {
    std::vector<int> values(36);
    for (int i = 0; i < 36; ++i)
        values[std::size_t(i)] = i;
    const Img8 slice = imageOf<Img8>(6, 6, values);
    // CRect(2, 1, 5, 4) takes columns 2 to 4 of rows 1 to 3, with right and bottom excluded,
    // starting at 1 * 6 + 2 = 8.
    const Img8 crop = ImageCrop(slice, CRect(2, 1, 5, 4));
    EXPECT_EQ(pixels(crop), (std::vector<int>{8, 9, 10, 14, 15, 16, 20, 21, 22}));
    EXPECT_EQ(crop.rowBytes, 3);
    EXPECT_EQ(pixels(ImageCrop(slice, CRect(0, 0, 6, 6))), values);
    // These are refused: a negative left, a right or bottom past 6, and an empty or inverted
    // width.
    for (const CRect& outside : {CRect(-1, 0, 3, 3), CRect(0, 0, 7, 3), CRect(0, 4, 3, 7), CRect(3, 0, 3, 3),
                                 CRect(4, 0, 2, 3)})
        EXPECT_EQ(ImageCrop(slice, outside).rows, nullptr);
}

TEST(SliceReduction, ReduceXKeepsEveryNthPixel) {
    const Img16 nine = imageOf<Img16>(9, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // From offset 1 in steps of 3 the kept pixels are 1, 4, 7.
    EXPECT_EQ(pixels(ImageReduceX(nine, 1, 3)), (std::vector<int>{1, 4, 7}));
    const Img16 ten = imageOf<Img16>(10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    // The width is 10 / 3 = 3 whatever the offset, giving 0, 3, 6 per row. From offset 5 the third
    // pick, 11, lies past 9, so it stays 0.
    EXPECT_EQ(pixels(ImageReduceX(ten, 0, 3)), (std::vector<int>{0, 3, 6, 10, 13, 16}));
    // Past the row's end nothing is read; those pixels stay zero.
    EXPECT_EQ(pixels(ImageReduceX(ten, 5, 3)), (std::vector<int>{5, 8, 0, 15, 18, 0}));
    // Offset 12 is past every row, so every pixel stays 0.
    EXPECT_EQ(pixels(ImageReduceX(ten, 12, 3)), (std::vector<int>(6, 0)));
    EXPECT_EQ(pixels(ImageReduceX(nine, 0, 1)), pixels(nine));
    // A negative offset is refused.
    EXPECT_EQ(ImageReduceX(nine, -1, 3).rows, nullptr);
}

} // namespace
