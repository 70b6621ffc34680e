/*
 * Unit tests for the CImg pixel container, checking its public fields directly: rows, width,
 * height, rowBytes, attached and the value range. They cover creation and clearing, row padding,
 * default ranges per pixel type, attaching to external memory, to row tables or to another image
 * (bottom-up and by region), assignment, copy and move, row realignment and the two histogram
 * methods. Most tests use an 8-bit instantiation with a 16-bit range type and a 16-bit one with a
 * DWORD range type.
 */
#include "CImg.h"
#include "CRgbImg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;

// Fills an image with x + 10 * y.
template <class Img>
void fillPattern(Img& img) {
    // While width and height stay below 10, the tens digit of a value is its row and the units
    // digit its column, so an expected 12 means row 1, column 2.
    for (LONG y = 0; y < img.height; ++y)
        for (LONG x = 0; x < img.width; ++x)
            img.rows[y][x] = static_cast<typename Img::PixelType>(x + 10 * y);
}

TEST(CImg, EmptySizesGiveAnEmptyImageWithTheDefaultRange) {
    // Zero or negative sizes each count as empty. The image is made non-empty with a narrowed
    // range first, so the checks show that create resets both the pixels and the range to the
    // defaults 0..255.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -1}}) {
        Img8 img(7, 7, 4, 0);
        img.setValueRange(3, 9);
        img.create(w, h, 4, 0);
        EXPECT_EQ(img.rows, nullptr);
        EXPECT_EQ(img.width, 0);
        EXPECT_EQ(img.height, 0);
        EXPECT_EQ(img.rowBytes, 0);
        EXPECT_EQ(img.attached, 0);
        EXPECT_EQ(img.minValue, 0);
        EXPECT_EQ(img.maxValue, 255);
    }
}

TEST(CImg, RowBytesAreRoundedToTwoFourOrEightOnly) {
    struct Case {
        LONG width, alignment, bytes8, bytes16;
    };
    // Each case gives the width, the requested alignment and the expected row bytes for 1-byte and
    // 2-byte pixels. Alignments 2, 4 and 8 round up: 3 bytes at alignment 4 become 4, and 6 bytes
    // become 8. Alignments 0, 1 and 3 leave rows unpadded.
    for (auto c : {Case{3, 4, 4, 8}, Case{3, 1, 3, 6}, Case{3, 3, 3, 6}, Case{3, 2, 4, 6}, Case{5, 8, 8, 16},
                   Case{8, 8, 8, 16}, Case{3, 0, 3, 6}}) {
        Img8 a(c.width, 2, c.alignment, 0);
        Img16 b(c.width, 2, c.alignment, 0);
        EXPECT_EQ(a.rowBytes, c.bytes8) << c.width << " " << c.alignment;
        EXPECT_EQ(b.rowBytes, c.bytes16) << c.width << " " << c.alignment;
        // Row pointers must lie exactly rowBytes apart, so the padding really sits between rows.
        EXPECT_EQ(reinterpret_cast<BYTE*>(a.rows[1]) - reinterpret_cast<BYTE*>(a.rows[0]), c.bytes8);
    }
}

TEST(CImg, OwnedPixelsStartAsZero) {
    Img16 img(37, 5, 4, 0);
    for (LONG y = 0; y < img.height; ++y)
        for (LONG x = 0; x < img.width; ++x)
            ASSERT_EQ(img.rows[y][x], 0);
}

TEST(CImg, DefaultValueRanges) {
    // For float and double the defaults must equal these literal bounds exactly. For CRgb they are
    // 0 and 255 in each channel.
    EXPECT_EQ((CImg<short, int>().minValue), -32768);
    EXPECT_EQ((CImg<short, int>().maxValue), 32767);
    EXPECT_EQ((CImg<int, int>().minValue), INT32_MIN);
    EXPECT_EQ((CImg<DWORD, DWORD>().maxValue), 4294967295u);
    EXPECT_EQ((CImg<std::uint64_t, std::uint64_t>().maxValue), UINT64_MAX);
    EXPECT_EQ((CImg<float, float>().maxValue), 3.4e38f);
    EXPECT_EQ((CImg<double, double>().minValue), -1.7e308);
    EXPECT_EQ(CRgbImg().maxValue, CRgb(255));
    EXPECT_EQ(CRgbImg().minValue, CRgb(0, 0, 0));
}

TEST(CImg, CRgbComplementsEachByte) {
    const CRgb c(1, 2, 250);
    // Each channel is complemented on its own: 255 - 1 = 254 and 255 - 250 = 5.
    EXPECT_EQ(~c, CRgb(254, 253, 5));
    EXPECT_EQ(CRgb(7), CRgb(7, 7, 7));
}

TEST(CImg, AttachBottomUpPutsTheFirstMemoryRowLast) {
    BYTE data[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    Img8 img;
    // The trailing 1 attaches bottom-up, so the first 4-byte memory row becomes image row 1.
    ASSERT_EQ(img.attach(data, CSize(3, 2), 4, nullptr, 1), 1);
    EXPECT_EQ(img.rows[1], data);
    EXPECT_EQ(img.rows[0], data + 4);
    EXPECT_EQ(img.rowBytes, 4);
    EXPECT_EQ(img.attached, 1);
    // Writing rows[0][2] must land in data[4 + 2], showing that the view shares the caller's
    // memory.
    img.rows[0][2] = 9;
    EXPECT_EQ(data[6], 9);
}

TEST(CImg, AttachRegionViewsPartOfTheBlock) {
    // Each value equals its index, so block row y, column x holds 6 * y + x.
    std::vector<unsigned short> data(6 * 5);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned short>(i);
    Img16 img;
    const RECT region{2, 1, 10, 3}; // right clipped to the width 6
    ASSERT_EQ(img.attach(reinterpret_cast<BYTE*>(data.data()), CSize(6, 5), 4, &region), 1);
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 2);
    // rowBytes is the block's 12-byte pitch less the 2 * 2 bytes left of the region, 12 - 4 = 8.
    // The same rule gives 8 - 2 for the image view further down.
    EXPECT_EQ(img.rowBytes, 8);
    // rows[0][0] is block row 1, column 2, which holds 6 + 2 = 8.
    EXPECT_EQ(img.rows[0][0], 8);
    EXPECT_EQ(img.rows[1][3], 6 * 2 + 5);
}

TEST(CImg, AttachRefusesEmptyOrOutsideRegions) {
    BYTE data[64] = {};
    // The rectangles are zero-width, zero-height, starting past the 8x8 block, or with a negative
    // left or top. Each image starts non-empty, so a refused attach must also leave it empty.
    const RECT refused[] = {{2, 0, 2, 4}, {0, 3, 4, 3}, {8, 0, 9, 4}, {0, 8, 4, 9}, {-1, 0, 4, 4}, {0, -2, 4, 4}};
    for (const RECT& r : refused) {
        Img8 img(3, 3, 1, 0);
        EXPECT_EQ(img.attach(data, CSize(8, 8), 1, &r), 0) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(img.rows, nullptr);
        EXPECT_EQ(img.width, 0);
    }
    Img8 img;
    EXPECT_EQ(img.attach(nullptr, CSize(8, 8), 1), 0);
    EXPECT_EQ(img.attach(data, CSize(0, 8), 1), 0);
    EXPECT_EQ(img.attach(data, CSize(8, -1), 1), 0);
}

TEST(CImg, AssignmentIntoAnAttachedImageCopiesTheOverlap) {
    BYTE outside[16] = {};
    Img8 target;
    ASSERT_EQ(target.attach(outside, CSize(4, 4), 1), 1);
    target.setValueRange(10, 20);
    Img8 source(2, 6, 1, 0);
    fillPattern(source);
    source.rows[0][0] = 99;
    // The attached target keeps its memory, size and range. Only the 2 columns by 4 rows that
    // overlap the source are copied, so the last two bytes of every row in outside stay 0.
    target = source;
    EXPECT_EQ(target.attached, 1);
    EXPECT_EQ(target.width, 4);
    EXPECT_EQ(target.height, 4);
    EXPECT_EQ(target.minValue, 10);
    EXPECT_EQ(target.maxValue, 20);
    const BYTE expected[16] = {99, 1, 0, 0, 10, 11, 0, 0, 20, 21, 0, 0, 30, 31, 0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(outside[i], expected[i]) << i;
}

TEST(CImg, AssignmentRebuildsAnOwnedTopDownCopy) {
    BYTE data[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    Img8 view;
    view.attach(data, CSize(3, 3), 4, nullptr, 1);
    view.setValueRange(2, 8);
    Img8 copy(5, 5, 1, 0);
    // Assigning a bottom-up view into an owned 5x5 image rebuilds it as an owned top-down copy
    // with the view's range. So copy.rows[0] holds memory row 2 (7, 8, 9), and copy.rows[2][2] is
    // the 3 from memory row 0.
    copy = view;
    EXPECT_EQ(copy.attached, 0);
    EXPECT_EQ(copy.rowBytes, 4);
    EXPECT_EQ(copy.minValue, 2);
    EXPECT_EQ(copy.maxValue, 8);
    EXPECT_EQ(copy.rows[0][0], 7);
    EXPECT_EQ(copy.rows[2][2], 3);
    EXPECT_EQ(reinterpret_cast<BYTE*>(copy.rows[1]) - reinterpret_cast<BYTE*>(copy.rows[0]), 4);
    // data[8] still holds 7, so the copy does not share the attached memory.
    copy.rows[0][0] = 0;
    EXPECT_EQ(data[8], 7);
}

TEST(CImg, AssignmentFromAnEmptyImageChangesNothing) {
    Img8 target(3, 2, 1, 0);
    fillPattern(target);
    BYTE* before = target.rows[0];
    // Assigning a default or zero-width image changes nothing: the pointer, width and pixels
    // survive, and rows[1][2] is still 10 + 2.
    target = Img8();
    const Img8 empty(0, 4, 1, 0);
    target = empty;
    EXPECT_EQ(target.rows[0], before);
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.rows[1][2], 12);
}

TEST(CImg, CopiesOwnTheirPixelsWhileMovesKeepTheStorage) {
    BYTE data[4] = {1, 2, 3, 4};
    Img8 view;
    view.attach(data, CSize(2, 2), 1);
    Img8 copy(view);
    EXPECT_EQ(copy.attached, 0);
    EXPECT_NE(copy.rows[0], data);
    EXPECT_EQ(copy.rows[1][1], 4);

    // However the vector relocates its 20 elements while it grows, each one must still view data
    // with attached set.
    std::vector<Img8> slices;
    for (int i = 0; i < 20; ++i) {
        slices.emplace_back();
        slices.back().attach(data, CSize(2, 2), 1);
    }
    for (const Img8& s : slices) {
        EXPECT_EQ(s.attached, 1);
        EXPECT_EQ(s.rows[0], data);
    }
    Img8 moved(std::move(copy));
    EXPECT_EQ(copy.rows, nullptr);
    EXPECT_EQ(moved.rows[1][1], 4);
}

TEST(CImg, AttachToAnotherImageViewsItsRegion) {
    Img8 source(6, 6, 4, 0);
    fillPattern(source);
    Img8 view;
    const RECT region{2, 1, 5, 4};
    // The source has an 8-byte pitch. View rows[0][0] is source row 1, column 2, which holds 12,
    // and rows[2][2] is row 3, column 4, which holds 34.
    ASSERT_EQ(view.attach(source, &region), 1);
    EXPECT_EQ(view.width, 3);
    EXPECT_EQ(view.height, 3);
    EXPECT_EQ(view.rowBytes, 8 - 2);
    EXPECT_EQ(view.rows[0][0], 12);
    EXPECT_EQ(view.rows[2][2], 34);
    view.rows[1][1] = 200;
    EXPECT_EQ(source.rows[2][3], 200);

    // Region bounds outside the source fall back to its edges.
    const RECT wild{-4, 9, 99, 99};
    // Left -4 and right and bottom 99 clamp to the edges 0 and 6, and top 9 falls back to 0, so
    // the view covers the whole image. The trailing 1 reverses the rows, making view row 5 source
    // row 0.
    ASSERT_EQ(view.attach(source, &wild, 1), 1);
    EXPECT_EQ(view.width, 6);
    EXPECT_EQ(view.height, 6);
    EXPECT_EQ(view.rows[5], source.rows[0]);
    EXPECT_EQ(view.attach(Img8(), nullptr), 0);
}

TEST(CImg, AViewOfABottomUpImageFollowsItsRows) {
    BYTE data[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    Img8 bitmap;
    bitmap.attach(data, CSize(3, 3), 4, nullptr, 1);
    Img8 view;
    const RECT region{1, 1, 3, 3};
    // The region is read in the bitmap's image rows, where image row 0 is memory row 2. View row 0
    // therefore starts at the 5 of (4, 5, 6), and view row 1 at the 2 of (1, 2, 3).
    ASSERT_EQ(view.attach(bitmap, &region), 1);
    EXPECT_EQ(view.rows[0][0], 5);
    EXPECT_EQ(view.rows[1][0], 2);
}

TEST(CImg, RowTableViewShowsUnsignedRowsAsSigned) {
    Img16 source(2, 3, 1, 0);
    source.rows[0][0] = 65535;
    source.rows[2][1] = 32768;
    CImg<short, int> view;
    // A table of row pointers is attached in reversed order and read as short. 65535 becomes -1
    // and 32768 becomes -32768.
    ASSERT_EQ(view.attach(source.rows, source.getSize(), 1, nullptr, 1), 1);
    EXPECT_EQ(view.rows[2][0], -1);
    EXPECT_EQ(view.rows[0][1], -32768);
    EXPECT_EQ(view.attach(static_cast<unsigned short**>(nullptr), CSize(2, 3), 1), 0);
}

TEST(CImg, AlignRowsRelaysOwnedRowsOnly) {
    Img8 img(5, 3, 1, 0);
    fillPattern(img);
    // An owned 5-byte row is relaid at an 8-byte pitch. Pixel values are kept and the 3 new bytes
    // in each row are zero.
    img.alignRows(4);
    EXPECT_EQ(img.rowBytes, 8);
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 5; ++x)
            EXPECT_EQ(img.rows[y][x], x + 10 * y);
        for (LONG x = 5; x < 8; ++x)
            EXPECT_EQ(img.rows[y][x], 0);
        if (y > 0) {
            EXPECT_EQ(img.rows[y] - img.rows[y - 1], 8);
        }
    }

    BYTE data[15] = {};
    Img8 view;
    view.attach(data, CSize(5, 3), 1);
    // An attached view is left as it is: its rows stay 5 bytes apart in the caller's memory.
    view.alignRows(4);
    EXPECT_EQ(view.rowBytes, 5);
    EXPECT_EQ(view.rows[1], data + 5);
}

TEST(CImg, HistogramCountsFromTheRangeBottomWithinTheBins) {
    Img8 img(4, 4, 1, 0);
    fillPattern(img); // 0..3, 10..13, 20..23, 30..33
    img.rows[3][3] = 150;
    // Bins start at 7, so the exact counts show they are reset before counting. The 16 pixels span
    // 0..33, but 150 lies past the 100 bins, so the total is 15.
    std::vector<ULONGLONG> bins(100, 7);
    img.calcHistogram(bins.data(), 100, 1, 1);
    EXPECT_EQ(bins[0], 1u);
    EXPECT_EQ(bins[33], 0u); // replaced by 150, which lies beyond the bins
    EXPECT_EQ(bins[32], 1u);
    ULONGLONG total = 0;
    for (auto b : bins)
        total += b;
    EXPECT_EQ(total, 15u);

    // With the range bottom at 10, bin i counts value 10 + i. The sample 0, 2, 20, 22 hits none of
    // 10..13, while all pixels hold 10, 11, 12 and 13 once each.
    img.setValueRange(10, 255);
    std::vector<ULONGLONG> shifted(4, 0);
    img.calcHistogram(shifted.data(), 4, 0, 2); // rows 0, 2 and columns 0, 2: 0, 2, 20, 22
    EXPECT_EQ(shifted, (std::vector<ULONGLONG>{0, 0, 0, 0}));
    img.calcHistogram(shifted.data(), 4, 0, 0); // step 0 counts every pixel
    EXPECT_EQ(shifted, (std::vector<ULONGLONG>{1, 1, 1, 1}));
}

TEST(CImg, ScaledHistogramStaysInsideItsBins) {
    Img16 img(5, 1, 1, 0);
    const unsigned short values[] = {0, 4095, 4096, 65534, 65535};
    for (int i = 0; i < 5; ++i)
        img.rows[0][i] = values[i];
    std::vector<LONG> direct(65536, 5);
    // Bins start at 5. With 65536 bins every value has a bin of its own, and the empty bin 1 shows
    // the reset.
    img.calcHistogramScaled(direct.data(), 65536);
    EXPECT_EQ(direct[0], 1);
    EXPECT_EQ(direct[4095], 1);
    EXPECT_EQ(direct[65535], 1);
    EXPECT_EQ(direct[1], 0);

    std::vector<LONG> scaled(4097, -1);
    // With 4096 bins over 0..65535, value 4095 lands in bin 255, and 65534 and 65535 share bin
    // 4095. The extra element 4096 must stay -1, so nothing is written past the bins.
    img.calcHistogramScaled(scaled.data(), 4096);
    EXPECT_EQ(scaled[0], 1);
    EXPECT_EQ(scaled[255], 1); // 4095
    EXPECT_EQ(scaled[4095], 2); // 65534, and the top of the range kept in the last bin
    EXPECT_EQ(scaled[4096], -1);

    CImg<short, int> narrow(3, 1, 1, 0);
    narrow.rows[0][0] = -5;
    narrow.rows[0][1] = 0;
    narrow.rows[0][2] = 20;
    narrow.setValueRange(0, 10); // values outside the range are not counted
    std::vector<LONG> four(4, 0);
    // -5 and 20 fall outside 0..10 and are skipped, and 0 goes to bin 0.
    narrow.calcHistogramScaled(four.data(), 4);
    EXPECT_EQ(four, (std::vector<LONG>{1, 0, 0, 0}));
    narrow.setValueRange(0, 0); // an empty range divides by nothing
    narrow.calcHistogramScaled(four.data(), 4);
    EXPECT_EQ(four, (std::vector<LONG>{1, 0, 0, 0}));
}

TEST(CImg, ClearTwiceLeavesAnEmptyImageWithTheDefaultRange) {
    // After each setValueRange, clear must reset the range to the short defaults. The second clear
    // on an already cleared image still leaves rows null.
    CImg<short, int> img(4, 4, 2, 1);
    img.setValueRange(1, 2);
    img.clear();
    EXPECT_EQ(img.minValue, -32768);
    img.setValueRange(1, 2);
    img.clear();
    EXPECT_EQ(img.rows, nullptr);
    EXPECT_EQ(img.maxValue, 32767);
}

} // namespace
