/*
 * Tests that CDib turns BMP and TIFF files into bottom-up device-independent bitmaps, and that
 * readImgInfo and readTiffInfo report their headers. Each file test builds a small file in memory
 * with makeBmp or makeTiff, writes it into a temporary folder through the CDibFiles fixture, reads
 * it, and compares size, header, colour table and pixel bytes. Message boxes raised while reading
 * are recorded by MessageBoxCapture, so tests can check the exact text shown or that nothing was
 * shown. GrayMode changes the process-wide colour-to-grey mode for one scope, and pixel finds a
 * byte in the padded bottom-up rows.
 */
#include "CDib.h"
#include "MessageBoxCapture.h"
#include "SliceFiles.h"
#include "TestSupport.h"
#include "VolChannelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using dravo::test::TempDir;
using dravo::test::writeFile;
using namespace dravo::slicefiles;

namespace {

std::wstring widePath(const std::filesystem::path& path) { return path.wstring(); }

// Restores the process-wide colour-to-grey mode after a test.
struct GrayMode {
    explicit GrayMode(WORD mode) { setColorToGrayMode(mode); }
    // Puts the mode back to 0 so later tests read colour BMPs unchanged. Being a destructor, it
    // also runs when an ASSERT leaves the test early.
    ~GrayMode() { setColorToGrayMode(0); }
};

// Keeps every captured box's text in the order shown, so a test can compare both the wording and
// the number of messages at once.
std::vector<std::wstring> texts(const platform::MessageBoxCapture& capture) {
    std::vector<std::wstring> result;
    for (const auto& box : capture.shown())
        result.push_back(box.text);
    return result;
}

// Rows are padded to a multiple of 4 bytes. For width 10 at 8 bits the stride is (80 + 31) / 32 *
// 4 = 12. x is a byte index, so this reads a pixel only for 8-bit images, and row 0 is the bottom
// row.
BYTE pixel(const CDib& dib, int x, int yFromBottom) {
    const LONG rowBytes = (dib.getSize().cx * dib.getHeader()->biBitCount + 31) / 32 * 4;
    return dib.getBits()[yFromBottom * rowBytes + x];
}

// Each test gets its own temporary folder and one capture that records every box shown while the
// test runs.
class CDibFiles : public ::testing::Test {
protected:
    // Writing the same name again overwrites the earlier file, which the looping tests rely on to
    // reuse one path.
    std::wstring file(const std::string& name, const std::string& bytes) {
        writeFile(m_dir / name, bytes);
        return widePath(m_dir / name);
    }

    TempDir m_dir;
    platform::MessageBoxCapture m_boxes;
};

} // namespace

// The settings made before create are expected to be reset by it: conversion back to 8 bits and
// the range back to (65535, 0). The stride is (5 * 8 + 31) / 32 * 4 = 8 bytes, so the image holds
// 8 * 3 = 24 bytes.
TEST(CDib, CreateBuildsZeroBitsAndTheGreyRamp) {
    CDib dib;
    dib.setConvertTo8Bit(false);
    dib.setConversionRange({4095, 10});
    dib.create(CSize(5, 3), 8);
    EXPECT_EQ(dib.getSize(), CSize(5, 3));
    EXPECT_EQ(dib.getColorCount(), 256u);
    EXPECT_EQ(dib.getImageSize(), 8u * 3);
    EXPECT_TRUE(dib.getConvertTo8Bit());
    EXPECT_EQ(dib.getConversionRange(), (std::pair<std::int32_t, std::int32_t>(65535, 0)));
    for (DWORD i = 0; i < dib.getImageSize(); ++i)
        ASSERT_EQ(dib.getBits()[i], 0);
    // From entry 1 up, the grey ramp holds the index minus one in each channel, as the palette's
    // last entry also shows.
    const RGBQUAD* table = dib.getColorTable();
    EXPECT_EQ(table[1].rgbRed, 0);
    EXPECT_EQ(table[2].rgbGreen, 1);
    EXPECT_EQ(table[255].rgbBlue, 254);
    ASSERT_EQ(dib.getPalette().size(), 256u);
    EXPECT_EQ(dib.getPalette()[255].peRed, 254);

    // After clear, the bits pointer, the size and the palette must all be empty.
    dib.clear();
    EXPECT_EQ(dib.getBits(), nullptr);
    EXPECT_EQ(dib.getSize(), CSize(0, 0));
    EXPECT_TRUE(dib.getPalette().empty());
}

TEST(CDib, TwoColourTableIsBlackAndWhiteWithoutPalette) {
    CDib dib;
    // A 9-pixel row at 1 bit needs 2 bytes, padded to 4, so two rows take 8 bytes. A two-colour
    // table builds no palette.
    dib.create(CSize(9, 2), 1);
    ASSERT_EQ(dib.getColorCount(), 2u);
    EXPECT_EQ(dib.getColorTable()[0].rgbRed, 0);
    EXPECT_EQ(dib.getColorTable()[1].rgbRed, 255);
    EXPECT_TRUE(dib.getPalette().empty());
    EXPECT_EQ(dib.getImageSize(), 4u * 2);
}

TEST_F(CDibFiles, OneBitBmpBecomesEightBitIgnoringItsPalette) {
    BmpSpec spec;
    spec.width = 10;
    spec.height = 2;
    spec.bitCount = 1;
    spec.palette = {255, 255, 255, 0, 0, 0, 0, 0}; // inverted
    // Each 10-pixel row takes 2 bytes, padded to 4; the bottom row comes first. Set bits must
    // become 255 and clear bits 0 even though the file's palette maps them the other way, so the
    // expected values follow the bit pattern, not the palette.
    spec.bits = {0b10100000, 0b01000000, 0, 0, 0xFF, 0xC0, 0, 0};
    CDib dib;
    ASSERT_EQ(dib.read(file("a.bmp", makeBmp(spec)), imgFileBmp, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 8);
    EXPECT_EQ(dib.getColorCount(), 256u);
    EXPECT_EQ(dib.getColorTable()[255].rgbGreen, 255);
    // Widened to 8 bits, a 10-pixel row needs (80 + 31) / 32 * 4 = 12 bytes.
    EXPECT_EQ(dib.getImageSize(), 12u * 2);
    const std::vector<BYTE> bottom = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0};
    const std::vector<BYTE> top(10, 255);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixel(dib, x, 0), bottom[x]) << x;
        EXPECT_EQ(pixel(dib, x, 1), top[x]) << x;
    }
    EXPECT_EQ(pixel(dib, 10, 1), 0); // padding
    EXPECT_TRUE(m_boxes.shown().empty());
}

// Only the exact text yields the calibration. A change of case or one letter fewer leaves both
// bounds at 0, while the pixels and the 256-colour table are read the same either way.
TEST_F(CDibFiles, MarkerBlockGivesTheCalibrationOnlyWithItsText) {
    struct Case {
        const char* text;
        std::int32_t low, high;
    };
    for (const Case& c : {Case{"Veldran", -1000, 3000}, Case{"veldran", 0, 0}, Case{"Veldra", 0, 0}}) {
        SCOPED_TRACE(c.text);
        BmpSpec spec;
        spec.width = 4;
        spec.height = 1;
        spec.palette = grayPalette();
        spec.marker = makeMarker(c.text, -1000, 3000, 1234);
        spec.bits = {1, 2, 3, 4};
        CDib dib;
        ASSERT_EQ(dib.read(file("m.bmp", makeBmp(spec)), imgFileBmp, 0), 1);
        EXPECT_EQ(dib.getCalibrationLow(), c.low);
        EXPECT_EQ(dib.getCalibrationHigh(), c.high);
        EXPECT_EQ(dib.getColorCount(), 256u);
        EXPECT_EQ(pixel(dib, 3, 0), 4);
    }
    // A region of any other length holds no marker block.
    BmpSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.palette = grayPalette();
    spec.marker = makeMarker("Veldran", -1000, 3000, 0);
    // One extra byte changes the region's length, so the same block is ignored.
    spec.marker.push_back(0);
    spec.bits = {1, 2, 3, 4};
    CDib dib;
    ASSERT_EQ(dib.read(file("n.bmp", makeBmp(spec)), imgFileBmp, 0), 1);
    EXPECT_EQ(dib.getCalibrationLow(), 0);
}

TEST_F(CDibFiles, ColourBmpStaysColourWithoutGreyMode) {
    BmpSpec spec;
    spec.width = 1;
    spec.height = 2;
    spec.bitCount = 24;
    // One 24-bit pixel per row is 3 bytes padded to 4. The bytes must come through untouched, and
    // there is no colour table.
    spec.bits = {10, 20, 30, 0, 40, 50, 60, 0};
    CDib dib;
    ASSERT_EQ(dib.read(file("c.bmp", makeBmp(spec)), imgFileBmp, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 24);
    EXPECT_EQ(dib.getColorCount(), 0u);
    EXPECT_EQ(std::memcmp(dib.getBits(), spec.bits.data(), 8), 0);
}

TEST_F(CDibFiles, ColourBmpTurnsGreyUnderAGreyMode) {
    BmpSpec spec;
    spec.width = 1;
    spec.height = 2;
    spec.bitCount = 24;
    // The bottom pixel is stored blue 0, green 0, red 200; the top one is blue 40, green 50, red
    // 60.
    spec.bits = {0, 0, 200, 0, 40, 50, 60, 0};
    const std::wstring path = file("g.bmp", makeBmp(spec));
    struct Case {
        WORD mode;
        BYTE bottom, top;
    };
    // Mode 1 is expected to keep red (200, 60) and mode 3 blue (0, 40). Mode 4 weighs red, green
    // and blue by 2125, 7154 and 721 ten-thousandths: the bottom gives 2125 * 200 / 10000 = 42,
    // and the top (127500 + 357700 + 28840) / 10000 = 51.
    for (const Case& c : {Case{1, 200, 60}, Case{3, 0, 40}, Case{4, 42, (2125 * 60 + 7154 * 50 + 721 * 40) / 10000}}) {
        SCOPED_TRACE(c.mode);
        GrayMode mode(c.mode);
        CDib dib;
        ASSERT_EQ(dib.read(path, imgFileBmp, 0), 1);
        EXPECT_EQ(dib.getHeader()->biBitCount, 8);
        EXPECT_EQ(dib.getColorCount(), 256u);
        EXPECT_EQ(dib.getColorTable()[255].rgbRed, 255);
        EXPECT_EQ(pixel(dib, 0, 0), c.bottom);
        EXPECT_EQ(pixel(dib, 0, 1), c.top);
    }
}

TEST_F(CDibFiles, TopDownBmpIsStoredBottomUp) {
    BmpSpec spec;
    spec.width = 4;
    // A negative height marks a top-down file: rows 1, 2 and 3 come first to last in the file.
    // Stored bottom-up, row 3 ends at the bottom.
    spec.height = -3;
    spec.palette = grayPalette();
    spec.bits = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    CDib dib;
    ASSERT_EQ(dib.read(file("t.bmp", makeBmp(spec)), imgFileBmp, 0), 1);
    EXPECT_EQ(dib.getSize(), CSize(4, 3));
    EXPECT_EQ(pixel(dib, 0, 0), 3);
    EXPECT_EQ(pixel(dib, 0, 2), 1);
}

TEST_F(CDibFiles, LargeSlicesKeepEveryRowInPlace) {
    // Files larger than what a reader fetches around its headers, rows of
    // a length that is no multiple of the copy width, and strips that do
    // and do not follow each other: every row must land in its place.
    constexpr std::uint32_t width = 100;
    // A height of 301 is not a multiple of the 7- or 16-row strips, so the last strip is short.
    constexpr std::uint32_t height = 301;
    // Each value depends on both x and y, so a row landing in the wrong place or shifted by any
    // amount shows up as a mismatch.
    auto value = [](std::uint32_t x, std::uint32_t y) { return static_cast<WORD>(x * 7 + y * 300); };
    struct Case {
        const char* name;
        int fileType;
        std::uint32_t bits;
        std::uint32_t rowsPerStrip;
        std::uint32_t stripGap;
        bool topDown;
        bool reduced = false; // 16-bit samples made 8-bit (their high bytes)
    };
    const Case cases[] = {
        {"tiff one strip", imgFileTif, 8, 0, 0, true},
        {"tiff joined strips", imgFileTif, 8, 7, 0, true},
        {"tiff strips apart", imgFileTif, 8, 7, 3, true},
        {"tiff 16-bit", imgFileTif, 16, 16, 0, true},
        {"tiff 16-bit reduced", imgFileTif, 16, 16, 0, true, true},
        {"bmp top down", imgFileBmp, 8, 0, 0, true},
        {"bmp bottom up", imgFileBmp, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t sampleBytes = c.bits / 8;
        std::vector<BYTE> rows; // top row first
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                const WORD v = value(x, y);
                // An 8-bit sample keeps the low byte of the value. A 16-bit sample is stored low
                // byte first, then high byte.
                rows.push_back(static_cast<BYTE>(sampleBytes == 1 ? v : v & 0xFF));
                if (sampleBytes == 2)
                    rows.push_back(static_cast<BYTE>(v >> 8));
            }
        std::string bytes;
        if (c.fileType == imgFileTif) {
            TiffSpec spec;
            spec.width = width;
            spec.height = height;
            spec.bitsPerSample = c.bits;
            spec.rowsPerStrip = c.rowsPerStrip;
            spec.stripGap = c.stripGap;
            spec.pixels = rows;
            bytes = makeTiff(spec);
        } else {
            BmpSpec spec;
            spec.width = width;
            // For a bottom-up file the rows are written in reverse, so both orders describe the
            // same picture.
            spec.height = c.topDown ? -std::int32_t{height} : std::int32_t{height};
            spec.palette = grayPalette();
            for (std::uint32_t y = 0; y < height; ++y) {
                const std::uint32_t from = c.topDown ? y : height - 1 - y;
                spec.bits.insert(spec.bits.end(), rows.begin() + from * width, rows.begin() + (from + 1) * width);
            }
            bytes = makeBmp(spec);
        }
        CDib dib;
        // A 16-bit case that is not reduced turns conversion off, so its samples must come through
        // at full width.
        dib.setConvertTo8Bit(c.bits == 8 || c.reduced);
        ASSERT_EQ(dib.read(file("large", bytes), c.fileType, 0), 1);
        ASSERT_EQ(dib.getSize(), CSize(width, height));
        if (c.reduced) {
            std::vector<BYTE> high;
            // Reduction keeps each sample's high byte, which sits at the odd positions of the
            // little-endian rows.
            for (std::size_t i = 1; i < rows.size(); i += 2)
                high.push_back(rows[i]);
            rows = high;
        }
        ASSERT_EQ(dib.getHeader()->biBitCount, c.reduced ? 8u : c.bits);
        // 100 and 200 bytes are both multiples of 4, so rows carry no padding and follow each
        // other directly.
        const std::uint32_t rowBytes = width * (c.reduced ? 1 : sampleBytes);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Picture row y, counted from the top, is bitmap row height - 1 - y from the bottom.
            const BYTE* row = dib.getBits() + std::size_t(height - 1 - y) * rowBytes;
            ASSERT_EQ(0, std::memcmp(row, rows.data() + std::size_t(y) * rowBytes, rowBytes)) << "row " << y;
        }
    }
}

TEST_F(CDibFiles, ReadingAStackAgreesWithReadingEachSliceAlone) {
    // One image reads a stack and expects each slice laid out like the one
    // before; files of the same length laid out otherwise must come out as
    // a fresh image reads them, failures included.
    auto tiff = [](std::uint32_t width, std::uint32_t height, BYTE seed, std::uint32_t bits = 8) {
        TiffSpec spec;
        spec.width = width;
        spec.height = height;
        spec.bitsPerSample = bits;
        for (std::uint32_t i = 0; i < width * height * (bits / 8); ++i)
            spec.pixels.push_back(static_cast<BYTE>(i * 31 + seed));
        return makeTiff(spec);
    };
    // When a lambda sets colors below 256, it writes clrUsed and cuts the palette to 4 bytes per
    // colour. The trailing bytes let a file match another's length while its bits sit elsewhere.
    // For example, 256 colours with 64 extra bytes and 240 colours with 128 extra bytes both add
    // 1088 bytes after the headers.
    auto bmp = [](std::int32_t height, std::vector<BYTE> marker, BYTE seed, DWORD colors = 256,
                  std::size_t trailing = 0) {
        BmpSpec spec;
        spec.width = 4;
        spec.height = height;
        spec.clrUsed = colors == 256 ? 0 : colors;
        spec.palette = grayPalette();
        spec.palette.resize(4 * colors);
        spec.marker = std::move(marker);
        for (std::int32_t i = 0; i < 4 * std::abs(height); ++i)
            spec.bits.push_back(static_cast<BYTE>(i * 7 + seed));
        return makeBmp(spec) + std::string(trailing, 'x');
    };
    std::string misplaced = tiff(100, 300, 5); // the directory said to lie past the end
    const DWORD past = static_cast<DWORD>(misplaced.size() + 10);
    // Overwrites the four bytes at offset 4, where a little-endian TIFF keeps the first
    // directory's offset, with a place 10 bytes past the end.
    std::memcpy(misplaced.data() + 4, &past, 4);
    const std::vector<BYTE> marker = makeMarker("Veldran", 1, 2, 0);
    const struct {
        const char* name;
        int fileType;
        std::string bytes;
    } stack[] = {
        {"tiff 100x300", imgFileTif, tiff(100, 300, 1)},
        {"tiff 100x300 again", imgFileTif, tiff(100, 300, 2)},
        {"tiff 200x150, same length and offsets", imgFileTif, tiff(200, 150, 3)},
        {"tiff with its directory past the end", imgFileTif, misplaced},
        {"tiff 100x300 after a failure", imgFileTif, tiff(100, 300, 4)},
        {"a folder", imgFileTif, ""},
        {"tiff 100x300 after a folder", imgFileTif, tiff(100, 300, 10)},
        {"tiff 100x300 one byte longer", imgFileTif, tiff(100, 300, 11) + "x"},
        {"tiff 100x300 after a longer one", imgFileTif, tiff(100, 300, 12)},
        {"tiff 100x300 cut short", imgFileTif, tiff(100, 300, 13).substr(0, 30000)},
        {"tiff 100x300 after a short one", imgFileTif, tiff(100, 300, 14)},
        // 16-bit samples, reduced through working memory.
        {"tiff 16-bit 100x300", imgFileTif, tiff(100, 300, 5, 16)},
        {"tiff 16-bit 100x300 again", imgFileTif, tiff(100, 300, 6, 16)},
        {"tiff 16-bit 200x150, same length and offsets", imgFileTif, tiff(200, 150, 7, 16)},
        {"tiff 8-bit 200x300, same length and offsets", imgFileTif, tiff(200, 300, 8)},
        {"tiff 16-bit 100x300 after 8-bit", imgFileTif, tiff(100, 300, 9, 16)},
        {"bmp 4x20", imgFileBmp, bmp(20, {}, 1)},
        {"bmp 4x-20, top down", imgFileBmp, bmp(-20, {}, 2)},
        {"bmp 4x7 with a marker, same length", imgFileBmp, bmp(7, marker, 3)},
        {"bmp 4x20 again", imgFileBmp, bmp(20, {}, 4)},
        {"a folder", imgFileBmp, ""},
        {"bmp 4x20 after a folder", imgFileBmp, bmp(20, {}, 7)},
        // Bits 64 bytes earlier: the same place in a cache line.
        {"bmp 4x20 and 64 bytes after its bits", imgFileBmp, bmp(20, {}, 5, 256, 64)},
        {"bmp 4x20 with 240 colours, same length", imgFileBmp, bmp(20, {}, 6, 240, 128)},
    };
    std::filesystem::create_directory(m_dir / "folder");
    CDib image;
    for (const auto& slice : stack) {
        SCOPED_TRACE(slice.name);
        // Empty bytes mark the slice that is read from a folder path instead of a file.
        const bool folder = slice.bytes.empty();
        const std::wstring path = folder ? widePath(m_dir / "folder") : file("slice", slice.bytes);
        // The stacked image's bits are copied before reading, so a failed read can be checked for
        // having left them unchanged.
        const std::vector<BYTE> previous(image.getBits(), image.getBits() + image.getImageSize());
        const std::size_t before = m_boxes.shown().size();
        CDib alone;
        // A fresh image reads the slice first. Its result and its messages, counted from before to
        // between, are what the stacked image must reproduce from between to the end.
        const int expected = alone.read(path, slice.fileType, 0);
        const std::size_t between = m_boxes.shown().size();
        ASSERT_EQ(image.read(path, slice.fileType, 0), expected);
        const std::vector<std::wstring> all = texts(m_boxes);
        EXPECT_EQ(std::vector<std::wstring>(all.begin() + between, all.end()),
                  std::vector<std::wstring>(all.begin() + before, all.begin() + between));
        if (folder) { // fails silently, leaving the image as it was
            EXPECT_EQ(std::vector<BYTE>(image.getBits(), image.getBits() + image.getImageSize()), previous);
        }
        // After a failure there is nothing further to compare, but the next slice still runs
        // against the same stacked image.
        if (expected == 0)
            continue;
        ASSERT_EQ(image.getSize(), alone.getSize());
        ASSERT_EQ(image.getImageSize(), alone.getImageSize());
        // The whole header is compared byte for byte, so fields such as the colour count and
        // resolution must match as well as the size.
        EXPECT_EQ(std::memcmp(image.getHeader(), alone.getHeader(), sizeof(BITMAPINFOHEADER)), 0);
        EXPECT_EQ(std::memcmp(image.getBits(), alone.getBits(), alone.getImageSize()), 0);
        EXPECT_EQ(image.getCalibrationHigh(), alone.getCalibrationHigh());
    }
}

TEST_F(CDibFiles, BadBmpFilesShowTheirMessage) {
    BmpSpec good;
    good.width = 4;
    good.height = 2;
    good.palette = grayPalette();
    good.bits.assign(8, 7);
    const std::string valid = makeBmp(good);
    // Copies the valid file and overwrites four bytes at one offset; each case's name tells which
    // header field is hit.
    auto patched32 = [&](std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* message;
    };
    const std::vector<Case> cases = {
        {"short header", "BM\x10", L"read error 1"},
        {"not BM", "XX" + valid.substr(2), L"Invalid bitmap file"},
        {"truncated bits", valid.substr(0, valid.size() - 1), L"Read error 1"},
        {"offset past the end", patched32(10, 1u << 30), L"Read error 1"},
        {"offset inside the header", patched32(10, 20), L"Invalid bitmap file"},
        {"colour table past the region", patched32(46, 300), L"Invalid bitmap file"},
        {"zero width", patched32(18, 0), L"Invalid bitmap file"},
        {"huge height", patched32(22, 0x40000000), L"Invalid bitmap file"},
        {"bit count 7", patched32(28, 1 | (7u << 16)), L"Invalid bitmap file"},
        {"run-length coded", patched32(30, 1), L"Invalid bitmap file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture per case keeps each case's messages apart from the fixture's capture and from
        // the other cases.
        platform::MessageBoxCapture boxes;
        CDib dib;
        // Each bad file must fail with exactly one box holding the expected text.
        EXPECT_EQ(dib.read(file("bad.bmp", c.bytes), imgFileBmp, 0), 0);
        EXPECT_EQ(texts(boxes), std::vector<std::wstring>{c.message});
    }
}

TEST_F(CDibFiles, MissingFileFailsSilently) {
    CDib dib;
    BITMAPINFOHEADER info{};
    for (int type : {imgFileBmp, imgFileTif}) {
        // A missing file is refused by both the reader and the header reader for either type, and
        // no box is shown, as checked after the loop.
        EXPECT_EQ(dib.read(widePath(m_dir / "none"), type, 0), 0);
        EXPECT_EQ(readImgInfo(widePath(m_dir / "none"), &info, type), 0);
    }
    EXPECT_TRUE(m_boxes.shown().empty());
}

TEST_F(CDibFiles, BmpInfoReportsGreyBitCountUnderAGreyMode) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 5;
    spec.bitCount = 24;
    spec.pixelsPerMetre = 2000;
    // Three 24-bit pixels take 9 bytes per row, padded to 12, so five rows are 60 bytes.
    spec.bits.assign(12 * 5, 0);
    const std::wstring path = file("i.bmp", makeBmp(spec));
    BITMAPINFOHEADER info{};
    ASSERT_EQ(readImgInfo(path, &info, imgFileBmp), 1);
    EXPECT_EQ(info.biWidth, 3);
    EXPECT_EQ(info.biHeight, 5);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biXPelsPerMeter, 2000);
    // Under grey mode 4 the header reader reports the 8-bit count the reader would produce, not
    // the file's 24.
    GrayMode mode(4);
    ASSERT_EQ(readImgInfo(path, &info, imgFileBmp), 1);
    EXPECT_EQ(info.biBitCount, 8);
}

TEST_F(CDibFiles, EightBitTiffRowsComeOutBottomUp) {
    TiffSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.pixels = {1, 2, 3, 4, 5, 6};
    CDib dib;
    ASSERT_EQ(dib.read(file("a.tif", makeTiff(spec)), imgFileTif, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 8);
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 2835);
    EXPECT_EQ(dib.getColorCount(), 256u);
    EXPECT_EQ(dib.getColorTable()[255].rgbRed, 254);
    // Rows of 3 bytes are padded to 4, and the second TIFF row comes first because bitmap rows are
    // stored bottom-up.
    const std::vector<BYTE> expected = {4, 5, 6, 0, 1, 2, 3, 0};
    EXPECT_EQ(std::vector<BYTE>(dib.getBits(), dib.getBits() + 8), expected);
}

TEST_F(CDibFiles, TiffStripsAreReadEachAtItsOffset) {
    // Rows of 2 bytes are padded in the bitmap, rows of 4 are not: the two
    // ways rows reach their places.
    for (std::uint32_t width : {2u, 4u})
        for (bool shortOffsets : {false, true}) {
            // Each case runs with strip offsets written both as SHORT and as LONG values.
            SCOPED_TRACE(testing::Message() << width << (shortOffsets ? " short" : " long"));
            TiffSpec spec;
            spec.width = width;
            spec.height = 5;
            // With 2 rows per strip, 5 rows make strips of 2, 2 and 1 rows. The 3-byte gaps
            // between strips mean each strip must be read from its own offset rather than straight
            // after the one before.
            spec.rowsPerStrip = 2;
            spec.stripGap = 3;
            spec.shortStripOffsets = shortOffsets;
            for (BYTE row = 1; row <= 5; ++row)
                spec.pixels.insert(spec.pixels.end(), width, row);
            CDib dib;
            ASSERT_EQ(dib.read(file("s.tif", makeTiff(spec)), imgFileTif, 0), 1);
            // Row r of the file, counted from the top, holds the value r + 1 and sits at bitmap
            // row 4 - r. Both the first and last pixel are checked, so a shift within the row is
            // caught.
            for (int row = 0; row < 5; ++row)
                for (int x : {0, int(width) - 1})
                    EXPECT_EQ(pixel(dib, x, 4 - row), row + 1) << row;
        }
}

TEST_F(CDibFiles, SixteenBitTiffIsReducedThroughTheConversionRange) {
    TiffSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.bitsPerSample = 16;
    const std::vector<WORD> values = {0, 300, 4095, 65535};
    spec.pixels.resize(8);
    // The 16-bit samples are copied in host byte order, which the test expects to match the
    // little-endian file.
    std::memcpy(spec.pixels.data(), values.data(), 8);
    const std::wstring path = file("w.tif", makeTiff(spec));

    CDib dib;
    ASSERT_EQ(dib.read(path, imgFileTif, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 8);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(dib, x, 0), values[x] >> 8) << x;

    dib.setConversionRange({4095, 0});
    ASSERT_EQ(dib.read(path, imgFileTif, 0), 1);
    // With the range (4095, 0), a sample scales by 256 / 4096. So 300 becomes 18, 4095 becomes
    // 255, and 65535 is clamped to 255.
    const std::vector<int> reduced = {0, 300 * 256 / 4096, 255, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(dib, x, 0), reduced[x]) << x;

    // In this pair the first value is the upper bound and the second the lower, as with the
    // default (65535, 0).
    dib.setConversionRange({1300, 1000});
    ASSERT_EQ(dib.read(path, imgFileTif, 0), 1);
    EXPECT_EQ(pixel(dib, 1, 0), 0); // below the lower bound

    // Changing the settings between reads of the same CDib takes effect on the next read. With
    // conversion off, the raw samples come through unchanged.
    dib.setConvertTo8Bit(false);
    ASSERT_EQ(dib.read(path, imgFileTif, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 16);
    EXPECT_EQ(std::memcmp(dib.getBits(), values.data(), 8), 0);
}

TEST_F(CDibFiles, TiffCalibrationFollowsTheConversionRangeFor16Bit) {
    TiffSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.bitsPerSample = 16;
    spec.pixels = {0, 0};
    spec.calibrationLow = -1000;
    spec.calibrationHigh = 3000;
    CDib dib;
    dib.setConversionRange({4095, 0});
    ASSERT_EQ(dib.read(file("c.tif", makeTiff(spec)), imgFileTif, 0), 1);
    EXPECT_EQ(dib.getCalibrationLow(), -1000);
    // The high end is expected to become -1000 + 4001 / 65535 * 4095. That is -1000 + 250.005,
    // which truncates toward zero to -749.
    EXPECT_EQ(dib.getCalibrationHigh(), static_cast<int>(-1000 + 4001 / 65535.0 * 4095));

    spec.bitsPerSample = 8;
    spec.pixels = {0};
    // For 8-bit samples the conversion range leaves the calibration as given in the file.
    ASSERT_EQ(dib.read(file("c8.tif", makeTiff(spec)), imgFileTif, 0), 1);
    EXPECT_EQ(dib.getCalibrationHigh(), 3000);
}

TEST_F(CDibFiles, PaletteTiffTakesTheHighBytesOfItsColourMap) {
    TiffSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.photometric = 3;
    spec.pixels = {0, 1};
    // The map holds all reds, then all greens, then all blues, one 16-bit word per entry. Only the
    // high bytes are expected to land in the table: red 0x12 and 0x34, green 0x56 and 0x78, blue
    // 0x9A and 0xBC.
    spec.colorMap = {0x1200, 0x34FF, 0x5600, 0x78FF, 0x9A00, 0xBCFF};
    CDib dib;
    ASSERT_EQ(dib.read(file("p.tif", makeTiff(spec)), imgFileTif, 0), 1);
    ASSERT_EQ(dib.getColorCount(), 2u);
    const RGBQUAD* table = dib.getColorTable();
    EXPECT_EQ(table[0].rgbRed, 0x12);
    EXPECT_EQ(table[1].rgbRed, 0x34);
    EXPECT_EQ(table[0].rgbGreen, 0x56);
    EXPECT_EQ(table[1].rgbBlue, 0xBC);
    EXPECT_EQ(dib.getPalette().size(), 2u);
}

TEST_F(CDibFiles, BadTiffFilesShowTheirMessage) {
    TiffSpec base;
    base.width = 2;
    base.height = 2;
    base.pixels = {1, 2, 3, 4};
    // infoMessage: what the header reader says of the same file, where it
    // refuses it too.
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* message;
        // When infoMessage is null, the header reader is not checked for that case.
        const wchar_t* infoMessage = nullptr;
    };
    std::vector<Case> cases;
    auto with = [&](const char* name, auto change, const wchar_t* message, const wchar_t* infoMessage = nullptr) {
        TiffSpec spec = base;
        change(spec);
        cases.push_back({name, makeTiff(spec), message, infoMessage});
    };
    // SamplesPerPixel in a field of another type than SHORT.
    auto samples = [](WORD type, std::uint32_t value) {
        return [=](TiffSpec& s) {
            s.samplesPerPixel.reset();
            s.extraTags.push_back({277, type, 1, value});
        };
    };
    std::string bigEndian = makeTiff(base);
    // The 'MM' byte order marks a big-endian file, which both readers must refuse.
    bigEndian[0] = bigEndian[1] = 'M';
    cases.push_back({"big-endian", bigEndian, L"Invalid tiff file", L"Invalid tiff file"});
    cases.push_back({"short", "II*", L"Invalid tiff file", L"Invalid tiff file"});
    std::string farDirectory = makeTiff(base);
    // Byte 7 is the top byte of the first directory's offset, so setting it sends the directory
    // far past the end.
    farDirectory[7] = 0x70;
    cases.push_back({"directory past the end", farDirectory, L"Read error 1", L"Read error 1"});
    const std::string valid = makeTiff(base);
    cases.push_back({"truncated directory", valid.substr(0, valid.size() - 20), L"Read error 1", L"Read error 1"});
    with("planar", [](TiffSpec& s) { s.planarConfiguration = 2; }, L"Not supported file structure",
         L"Not supported file structure");
    with("compressed", [](TiffSpec& s) { s.compression = 5; }, L"Not supported file type", L"Not supported file type");
    with("RGB", [](TiffSpec& s) { s.photometric = 2; }, L"Not supported file type", L"Not supported file type");
    // Only one sample per pixel is read: the others would be taken for
    // pixels of their own.
    with("three samples", [](TiffSpec& s) { s.samplesPerPixel = 3; }, L"Not supported file type",
         L"Not supported file type");
    with("no samples", samples(9, 0), L"Not supported file type", L"Not supported file type");
    with("-1 samples", samples(9, 0xFFFFFFFFu), L"Not supported file type", L"Not supported file type");
    with("INT32_MIN samples", samples(9, 0x80000000u), L"Not supported file type", L"Not supported file type");
    // 65537 as a LONG would read as 1 if cut to 16 bits, so it must be refused as a whole value.
    with("65537 samples", samples(4, 0x10001u), L"Not supported file type", L"Not supported file type");
    with("12 bits", [](TiffSpec& s) { s.bitsPerSample = 12; }, L"Not supported color depth");
    with("huge palette", [](TiffSpec& s) {
        s.photometric = 3;
        s.colorMap.assign(3 * 300, 0);
    }, L"Not supported file type", L"Not supported file type");
    with("zero width", [](TiffSpec& s) { s.width = 0; }, L"Invalid tiff file");
    // A 0x10000 by 0x10000 image is refused as invalid, while a zero width is refused with the
    // same text.
    with("huge", [](TiffSpec& s) { s.width = s.height = 0x10000; }, L"Invalid tiff file");
    with("strip past the end", [](TiffSpec& s) { s.extraTags.push_back({273, 4, 1, 0x7FFF0000}); },
         L"Read error 1");
    with("too few strips", [](TiffSpec& s) {
        s.height = 4;
        s.pixels.assign(8, 1);
        s.rowsPerStrip = 2;
        // The case name says the file lists too few strips for its height; it must be refused as
        // invalid.
        s.extraTags.push_back({278, 4, 1, 1});
    }, L"Invalid tiff file");
    with("resolution outside", [](TiffSpec& s) { s.extraTags.push_back({282, 5, 1, 0x7FFFFFF0}); },
         L"Read error 1", L"Read error 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = file("bad.tif", c.bytes);
        {
            platform::MessageBoxCapture boxes;
            CDib dib;
            EXPECT_EQ(dib.read(path, imgFileTif, 0), 0);
            EXPECT_EQ(texts(boxes), std::vector<std::wstring>{c.message});
        }
        if (c.infoMessage) {
            platform::MessageBoxCapture boxes;
            BITMAPINFOHEADER info{};
            EXPECT_EQ(readImgInfo(path, &info, imgFileTif), 0);
            EXPECT_EQ(texts(boxes), std::vector<std::wstring>{c.infoMessage});
        }
    }
}

// One sample per pixel reads the same in every integer field type, and a
// file without the tag holds one.
TEST_F(CDibFiles, TiffOfOneSamplePerPixelIsReadWhateverTheFieldType) {
    TiffSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.pixels = {7, 9};
    // With the default tag removed, only the tags in each form describe the sample count, and the
    // absent form has none at all.
    spec.samplesPerPixel.reset();
    const std::pair<const char*, std::vector<TiffTag>> forms[] = {
        {"absent", {}}, {"LONG", {{277, 4, 1, 1}}}, {"SLONG", {{277, 9, 1, 1}}}, {"SSHORT", {{277, 8, 1, 1}}}};
    for (const auto& [name, tags] : forms) {
        SCOPED_TRACE(name);
        spec.extraTags = tags;
        const std::wstring path = file("one.tif", makeTiff(spec));
        CDib dib;
        ASSERT_EQ(dib.read(path, imgFileTif, 0), 1);
        EXPECT_EQ(pixel(dib, 1, 0), 9);
        BITMAPINFOHEADER info{};
        EXPECT_EQ(readImgInfo(path, &info, imgFileTif), 1);
        EXPECT_EQ(info.biWidth, 2);
    }
    // None of the four forms may raise a box from either reader.
    EXPECT_TRUE(m_boxes.shown().empty());
}

TEST_F(CDibFiles, TiffInfoIsStricterThanTheSliceReader) {
    TiffSpec spec;
    spec.width = 7;
    spec.height = 3;
    spec.bitsPerSample = 16;
    // Resolution unit 3 is the centimetre, so values per centimetre are multiplied by 100 per
    // metre. For y, 101 / 4 = 25.25 per centimetre gives 2525. For x, 50 over a zero denominator
    // is expected to give 5000, the same as a denominator of 1.
    spec.resolutionUnit = 3;
    spec.xResolution = std::array<std::uint32_t, 2>{50, 0};
    spec.yResolution = std::array<std::uint32_t, 2>{101, 4};
    spec.pixels.assign(7 * 3 * 2, 0);
    BITMAPINFOHEADER info{};
    ASSERT_EQ(readImgInfo(file("i.tif", makeTiff(spec)), &info, imgFileTif), 1);
    EXPECT_EQ(info.biWidth, 7);
    EXPECT_EQ(info.biHeight, 3);
    EXPECT_EQ(info.biBitCount, 16);
    EXPECT_EQ(info.biPlanes, 1);
    // A 16-bit file is still reported with 256 colours in use.
    EXPECT_EQ(info.biClrUsed, 256u);
    EXPECT_EQ(info.biXPelsPerMeter, 5000);
    EXPECT_EQ(info.biYPelsPerMeter, 2525);

    spec.photometric.reset();
    const std::wstring path = file("p.tif", makeTiff(spec));
    // Without a photometric tag the header reader refuses the file with a box, yet the slice
    // reader still reads it.
    EXPECT_EQ(readTiffInfo(path, &info), 0);
    EXPECT_EQ(texts(m_boxes), std::vector<std::wstring>{L"Not supported file type"});
    CDib dib;
    EXPECT_EQ(dib.read(path, imgFileTif, 0), 1);

    // Without resolution tags the file gives no resolution.
    spec.xResolution.reset();
    spec.yResolution.reset();
    spec.photometric = 1;
    ASSERT_EQ(readTiffInfo(file("r.tif", makeTiff(spec)), &info), 1);
    // With both resolution tags removed, the header reports a resolution of 0.
    EXPECT_EQ(info.biXPelsPerMeter, 0);
}
