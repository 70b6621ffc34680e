// Raw slices through the raw slice format, and JPEG and PNG slices through
// the image services.
#include "CDib.h"
#include "CImg.h"
#include "Gdiplus.h"
#include "MessageBoxCapture.h"
#include "RawDataInfo.h"
#include "TestSupport.h"
#include "VolChannelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using dravo::test::TempDir;
using dravo::test::writeFile;

namespace {

// Installs a raw slice format for its own lifetime and resets it in the destructor. An assertion
// that leaves the scope early still restores the global format for later reads and tests.
struct RawFormat {
    explicit RawFormat(const RawDataInfo& format) { setRawSliceFormat(format); }
    ~RawFormat() { resetRawSliceFormat(); }
};

// Sets the colour-to-grey mode for its lifetime and puts back 0 on destruction. Under mode 0 the
// colour files below load as 24-bit.
struct GrayMode {
    explicit GrayMode(WORD mode) { setColorToGrayMode(mode); }
    ~GrayMode() { setColorToGrayMode(0); }
};

// Row y of the image counted from the top.
std::vector<BYTE> topRow(const CDib& dib, int y) {
    const CSize size = dib.getSize();
    const LONG rowBytes = (size.cx * dib.getHeader()->biBitCount + 31) / 32 * 4;
    const BYTE* row = dib.getBits() + (size.cy - 1 - y) * rowBytes;
    return std::vector<BYTE>(row, row + size.cx * dib.getHeader()->biBitCount / 8);
}

// Turns samples into file bytes. memcpy gives the host's byte order, which these tests pass as
// little-endian. bigEndian then reverses each sizeof(S)-byte sample in place.
template <class S>
std::string samplesOf(const std::vector<S>& values, bool bigEndian) {
    std::string bytes(values.size() * sizeof(S), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    if (bigEndian)
        for (std::size_t i = 0; i < bytes.size(); i += sizeof(S))
            std::reverse(bytes.begin() + i, bytes.begin() + i + sizeof(S));
    return bytes;
}

// zSize 9 is the frame count a successful raw read returns, which is why the reads below compare
// with 9.
RawDataInfo rawFormat(std::int32_t type, std::int32_t width, std::int32_t height) {
    RawDataInfo format;
    format.dataType = type;
    format.width = width;
    format.height = height;
    format.zSize = 9;
    return format;
}

// Each test gets a fresh temporary directory and a message box capture. file() overwrites the same
// slices.raw on every call and returns its wide path.
class RawSlices : public ::testing::Test {
protected:
    std::wstring file(const std::string& bytes) {
        writeFile(m_dir / "slices.raw", bytes);
        return (m_dir / "slices.raw").wstring();
    }
    TempDir m_dir;
    platform::MessageBoxCapture m_boxes;
};

} // namespace

// A frame of 4 x 2 two-byte samples is 16 bytes, so frame 3 starts at 512 + 3 * 16 = 560.
TEST_F(RawSlices, FrameIsReadAfterTheHeaderInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        RawDataInfo format = rawFormat(rawUnsignedShort, 4, 2);
        format.headerSize = 512;
        format.byteOrder = bigEndian ? 1 : 0;
        format.minValue = RawDataInfo::toSlot<std::uint16_t>(1000);
        format.maxValue = RawDataInfo::toSlot<std::uint16_t>(1255); // direct window: v - 1000
        RawFormat installed(format);
        // 0x55 fills the header and frames 0 to 2, and 0x77 fills the frame after. Reading at a
        // wrong offset therefore gives other values than the expected ones.
        std::string bytes(512 + 3 * 16, '\x55');
        bytes += samplesOf<std::uint16_t>({1000, 1001, 1002, 1003, 1100, 1200, 1254, 2000}, bigEndian);
        bytes += std::string(16, '\x77');
        CDib dib;
        ASSERT_EQ(dib.read(file(bytes), imgFileRaw, 3), 9);
        EXPECT_EQ(dib.getHeader()->biBitCount, 8);
        // Scan order 0: the first row read is the bottom row.
        EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{0, 1, 2, 3}));
        // On the 1000..1255 window, 1100 and 1200 read 100 and 200, 1254 reads 254, and 2000
        // clamps to 255.
        EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{100, 200, 254, 255}));
    }
    // Another window over the same samples gives other values.
    RawDataInfo format = rawFormat(rawUnsignedShort, 4, 2);
    format.minValue = RawDataInfo::toSlot<std::uint16_t>(1100);
    format.maxValue = RawDataInfo::toSlot<std::uint16_t>(1610);
    RawFormat installed(format);
    CDib dib;
    ASSERT_EQ(dib.read(file(samplesOf<std::uint16_t>({1000, 1100, 1101, 1355, 1610, 1611, 3, 9}, false)),
                       imgFileRaw, 0), 9);
    EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{0, 0, 1, 128}));
    EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{255, 255, 0, 0}));
}

TEST_F(RawSlices, EverySampleTypeGoesThroughItsWindow) {
    // Two pixels per case: the window's lower end and its upper end, so
    // each reads as 0 and 255 when the type and its byte order are right.
    auto check = [&](std::int32_t type, std::uint64_t lo, std::uint64_t hi, const std::string& littleBytes,
                     int sampleSize) {
        SCOPED_TRACE(type);
        for (bool bigEndian : {false, true}) {
            RawDataInfo format = rawFormat(type, 2, 1);
            // A bool is assigned, so big-endian is 1 and little-endian is 0.
            format.byteOrder = bigEndian;
            // Scan order 1 puts the first row read at the top, the reverse of scan order 0.
            format.scanOrder = 1;
            format.minValue = lo;
            format.maxValue = hi;
            RawFormat installed(format);
            // The little-endian bytes are reversed per sample for the big-endian pass, so both
            // passes hold the same values.
            std::string bytes = littleBytes;
            if (bigEndian)
                for (std::size_t i = 0; i < bytes.size(); i += sampleSize)
                    std::reverse(bytes.begin() + i, bytes.begin() + i + sampleSize);
            CDib dib;
            ASSERT_EQ(dib.read(file(bytes), imgFileRaw, 0), 9);
            EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{0, 255})) << bigEndian;
        }
    };
    // Each window bound goes through toSlot with the same C++ type as the samples, whether signed,
    // float or 64-bit.
    check(rawSignedShort, RawDataInfo::toSlot<std::int16_t>(-500), RawDataInfo::toSlot<std::int16_t>(700),
          samplesOf<std::int16_t>({-500, 700}, false), 2);
    check(rawUnsignedLong, RawDataInfo::toSlot<std::uint32_t>(70000), RawDataInfo::toSlot<std::uint32_t>(90000),
          samplesOf<std::uint32_t>({70000, 90000}, false), 4);
    check(rawSignedLong, RawDataInfo::toSlot<std::int32_t>(-70000), RawDataInfo::toSlot<std::int32_t>(1),
          samplesOf<std::int32_t>({-70000, 1}, false), 4);
    check(rawFloat, RawDataInfo::toSlot<float>(-1.5f), RawDataInfo::toSlot<float>(2.5f),
          samplesOf<float>({-1.5f, 2.5f}, false), 4);
    check(rawDouble, RawDataInfo::toSlot<double>(0.25), RawDataInfo::toSlot<double>(1e9),
          samplesOf<double>({0.25, 1e9}, false), 8);
    // These bounds and samples lie beyond 32 bits, 2^40 and 2^40 + 1000, and the window spans only
    // 1000 between them.
    check(rawUnsignedInt64, RawDataInfo::toSlot<std::uint64_t>(1ull << 40),
          RawDataInfo::toSlot<std::uint64_t>((1ull << 40) + 1000),
          samplesOf<std::uint64_t>({1ull << 40, (1ull << 40) + 1000}, false), 8);
    check(rawSignedInt64, RawDataInfo::toSlot<std::int64_t>(-(1ll << 40)), RawDataInfo::toSlot<std::int64_t>(0),
          samplesOf<std::int64_t>({-(1ll << 40), 0}, false), 8);
}

// 16-bit slices take a faster road than the conversion itself where the
// window allows; every sample value must still come out as the conversion
// makes it, in either byte order, for windows on and off that road.
TEST_F(RawSlices, SixteenBitWindowsMatchTheConversionForEveryValue) {
    // Windows are given in the sample type. 500..500 is empty, and 3000..2000 and 200..-200 are
    // reversed, so the raw path must match the conversion on those too.
    struct Case {
        std::int32_t type;
        std::int32_t lo;
        std::int32_t hi;
    };
    const Case cases[] = {
        {rawUnsignedShort, 0, 4095},     {rawUnsignedShort, 0, 65535},   {rawUnsignedShort, 1000, 1255},
        {rawUnsignedShort, 100, 1100},   {rawUnsignedShort, 0, 10000},   {rawUnsignedShort, 500, 500},
        {rawUnsignedShort, 3000, 2000},  {rawSignedShort, -1024, 3071},  {rawSignedShort, -32768, 32767},
        {rawSignedShort, 0, 255},        {rawSignedShort, 200, -200},    {rawSignedShort, -5, 2047},
    };
    // Each 16-bit pattern appears once, as a 256 by 256 image. For the signed type the same
    // patterns are read as int16, from 0 up to 32767 and then -32768 up to -1.
    std::vector<std::uint16_t> every(65536);
    for (std::uint32_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<std::uint16_t>(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.lo << ".." << c.hi);
        RawDataInfo format = rawFormat(c.type, 256, 256);
        format.scanOrder = 1;
        format.minValue = c.type == rawSignedShort ? RawDataInfo::toSlot<std::int16_t>(std::int16_t(c.lo))
                                                   : RawDataInfo::toSlot<std::uint16_t>(std::uint16_t(c.lo));
        format.maxValue = c.type == rawSignedShort ? RawDataInfo::toSlot<std::int16_t>(std::int16_t(c.hi))
                                                   : RawDataInfo::toSlot<std::uint16_t>(std::uint16_t(c.hi));
        // The expected bytes come from convertWindow on the same values, written into a buffer
        // attached as 256 by 256 at one byte per pixel. A 256-byte row needs no padding, so
        // expected row y starts at byte 256 * y.
        std::vector<BYTE> expected(65536);
        CImg<unsigned char, unsigned short> view(0, 0, 1, 0);
        view.attach(expected.data(), CSize(256, 256), 1);
        if (c.type == rawSignedShort)
            view.convertWindow(std::int16_t(c.lo), std::int16_t(c.hi), reinterpret_cast<const std::int16_t*>(every.data()));
        else
            view.convertWindow(std::uint16_t(c.lo), std::uint16_t(c.hi), every.data());
        for (bool bigEndian : {false, true}) {
            format.byteOrder = bigEndian ? 1 : 0;
            RawFormat installed(format);
            CDib dib;
            // Scan order 1 keeps file row y as top row y, so topRow(dib, y) lines up with expected
            // row y.
            ASSERT_EQ(dib.read(file(samplesOf(every, bigEndian)), imgFileRaw, 0), 9);
            for (int y = 0; y < 256; ++y)
                ASSERT_EQ(topRow(dib, y), std::vector<BYTE>(expected.begin() + 256 * y, expected.begin() + 256 * y + 256))
                    << "row " << y << (bigEndian ? " big-endian" : "");
        }
    }
}

TEST_F(RawSlices, ByteSamplesAreCopiedWithTheScanOrder) {
    // Types 0 and 42 both read as one byte per sample, copied unchanged.
    for (std::int32_t type : {0, 42}) {
        RawDataInfo format = rawFormat(type, 3, 2);
        format.byteOrder = 1; // no bytes to swap
        format.scanOrder = 1;
        RawFormat installed(format);
        CDib dib;
        ASSERT_EQ(dib.read(file("\x01\x02\x03\x04\x05\x06"), imgFileRaw, 0), 9);
        EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{1, 2, 3}));
        EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{4, 5, 6}));
        // A 3-pixel 8-bit row is padded to 4 bytes. The bottom row comes first in memory, so byte
        // 3 is its padding and must be zero.
        EXPECT_EQ(dib.getBits()[3], 0); // row padding
    }
}

TEST_F(RawSlices, UnreadableSliceLeavesTheImageAsItWas) {
    CDib dib;
    // Every refused read below must keep this 2 x 2 image, its size and its first byte of 77, and
    // must show no message box.
    dib.create(CSize(2, 2), 8);
    dib.getBits()[0] = 77;
    const std::wstring path = file(std::string(30, '\x01'));
    struct Case {
        const char* name;
        RawDataInfo format;
        int frame;
    };
    // Double samples at 65536 by 65536 would need 65536 * 65536 * 8 bytes, 32 GiB, for one frame.
    RawDataInfo huge = rawFormat(rawDouble, 0x10000, 0x10000);
    RawDataInfo negativeHeader = rawFormat(0, 2, 2);
    negativeHeader.headerSize = -4;
    // The 30-byte file is too short for frame 1 of 16-byte frames, which needs bytes 16 to 31.
    // Frame 0x7FFFFFFF of 4-byte frames has an offset beyond 32 bits.
    const Case cases[] = {
        {"past the end", rawFormat(rawUnsignedShort, 4, 2), 1},
        {"negative frame", rawFormat(0, 2, 2), -1},
        {"empty slice", rawFormat(0, 0, 2), 0},
        {"oversized slice", huge, 0},
        {"negative header", negativeHeader, 0},
        {"frame far out", rawFormat(0, 2, 2), 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawFormat installed(c.format);
        EXPECT_EQ(dib.read(path, imgFileRaw, c.frame), 0);
        EXPECT_EQ(dib.getSize(), CSize(2, 2));
        EXPECT_EQ(dib.getBits()[0], 77);
    }
    // A missing file fails in the same silent way.
    EXPECT_EQ(dib.read((m_dir / "none.raw").wstring(), imgFileRaw, 0), 0);
    EXPECT_TRUE(m_boxes.shown().empty());
}

// The raw header comes from the installed format alone, so the path need not exist.
TEST_F(RawSlices, InfoComesFromTheFormat) {
    RawDataInfo format = rawFormat(rawUnsignedShort, 640, 480);
    // A pixel size of 0.05 gives 1000 / 0.05 = 20000 pixels per metre on X. biYPelsPerMeter stays
    // at the caller's 5.
    format.pixelSize[0] = 0.05;
    RawFormat installed(format);
    BITMAPINFOHEADER info{};
    info.biYPelsPerMeter = 5;
    ASSERT_EQ(readImgInfo(L"any.raw", &info, imgFileRaw), 1);
    EXPECT_EQ(info.biWidth, 640);
    EXPECT_EQ(info.biHeight, 480);
    EXPECT_EQ(info.biBitCount, 8);
    EXPECT_EQ(info.biXPelsPerMeter, 20000);
    EXPECT_EQ(info.biYPelsPerMeter, 5);
    // A null header pointer returns 0.
    EXPECT_EQ(readImgInfo(L"any.raw", nullptr, imgFileRaw), 0);
}

namespace {

using namespace Gdiplus;

// A 2 x 2 colour image (rows top first: red, green / blue, grey) saved by
// the image services, with an optional UserComment.
std::wstring saveImage(const std::filesystem::path& path, platform::imaging::EncoderKind kind, WORD commentType,
                       std::vector<BYTE> comment, REAL dpi = 96) {
    // 24bpp GDI+ rows store blue, green, red, so the bytes 0, 0, 200 are a red pixel.
    Bitmap bitmap(2, 2, PixelFormat24bppRGB);
    Rect all(0, 0, 2, 2);
    BitmapData data;
    EXPECT_EQ(bitmap.LockBits(&all, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    const BYTE pixels[2][6] = {{0, 0, 200, 0, 200, 0}, {200, 0, 0, 90, 90, 90}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + y * data.Stride, pixels[y], 6);
    bitmap.UnlockBits(&data);
    // The encoder stores this resolution. 96 dpi reads back as 3780 per metre, and 72 dpi as 2834
    // or 2835 depending on the reader.
    bitmap.SetResolution(dpi, dpi);
    if (!comment.empty()) {
        // UserComment carries the comment bytes under the given property type: ASCII for the HU
        // text, undefined for the marker block.
        PropertyItem item{PropertyTagExifUserComment, static_cast<ULONG>(comment.size()), commentType,
                          comment.data()};
        EXPECT_EQ(bitmap.SetPropertyItem(&item), Ok);
    }
    const std::wstring wide = path.wstring();
    EXPECT_EQ(bitmap.Save(wide.c_str(), &platform::imaging::encoderClsid(kind)), Ok);
    return wide;
}

// Returns the bytes of s followed by one zero byte, its terminator.
std::vector<BYTE> text(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end() + 1); }

// Builds a 52-byte block with an eight-byte tag string, terminator included, then low, high and
// resolution as 4-byte ints at offsets 8, 12 and 16. The rest is zeros.
std::vector<BYTE> marker(std::int32_t low, std::int32_t high, std::int32_t resolution) {
    std::vector<BYTE> block(52, 0);
    std::memcpy(block.data(), "Veldran", 8);
    std::memcpy(block.data() + 8, &low, 4);
    std::memcpy(block.data() + 12, &high, 4);
    std::memcpy(block.data() + 16, &resolution, 4);
    return block;
}

} // namespace

TEST(CDibImageFiles, ColourPngStaysColourOrTurnsGreyByTheMode) {
    TempDir dir;
    const std::wstring path = saveImage(dir / "c.png", platform::imaging::EncoderKind::Png, 0, {});
    CDib dib;
    ASSERT_EQ(dib.read(path, imgFilePng, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 24);
    // A 24-bit colour image carries no colour table.
    EXPECT_EQ(dib.getColorCount(), 0u);
    EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{0, 0, 200, 0, 200, 0}));
    EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{200, 0, 0, 90, 90, 90}));
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 3780); // a PNG keeps 96 dpi as 3780 per metre

    struct Case {
        WORD mode;
        std::vector<BYTE> top, bottom;
    };
    // Mode 1 keeps red and mode 3 keeps blue. Mode 5 mixes: red 200 * 0.299, green 200 * 0.587 and
    // blue 200 * 0.114 truncate to 59, 117 and 22, and the grey stays 90.
    const Case cases[] = {{1, {200, 0}, {0, 90}}, {3, {0, 0}, {200, 90}}, {5, {59, 117}, {22, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GrayMode mode(c.mode);
        ASSERT_EQ(dib.read(path, imgFilePng, 0), 1);
        EXPECT_EQ(dib.getHeader()->biBitCount, 8);
        // In every grey mode the image becomes 8-bit with a palette whose entry 255 has red 254,
        // as with DICOM.
        EXPECT_EQ(dib.getColorTable()[255].rgbRed, 254);
        EXPECT_EQ(topRow(dib, 0), c.top);
        EXPECT_EQ(topRow(dib, 1), c.bottom);
        BITMAPINFOHEADER info{};
        // The header reader reports 8 bits under a grey mode, matching the loaded image.
        ASSERT_EQ(readImgInfo(path, &info, imgFilePng), 1);
        EXPECT_EQ(info.biBitCount, 8);
        EXPECT_EQ(info.biXPelsPerMeter, 3780);
    }
}

TEST(CDibImageFiles, HuCommentGivesCalibrationAndResolution) {
    TempDir dir;
    const std::wstring hu = saveImage(dir / "hu.jpg", platform::imaging::EncoderKind::Jpeg, PropertyTagTypeASCII,
                                      text("HU -1000 3000 20000"), 72);
    CDib dib;
    ASSERT_EQ(dib.read(hu, imgFileJpg, 0), 1);
    EXPECT_EQ(dib.getCalibrationLow(), -1000);
    EXPECT_EQ(dib.getCalibrationHigh(), 3000);
    // The third number becomes pixels per metre on both axes, replacing the file's 72 dpi.
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 20000);
    EXPECT_EQ(dib.getHeader()->biYPelsPerMeter, 20000);
    // The HU comment does not turn the JPEG grey; it stays 24-bit.
    EXPECT_EQ(dib.getHeader()->biBitCount, 24);
    BITMAPINFOHEADER info{};
    ASSERT_EQ(readImgInfo(hu, &info, imgFileJpg), 1);
    EXPECT_EQ(info.biXPelsPerMeter, 20000);

    const std::wstring two = saveImage(dir / "two.jpg", platform::imaging::EncoderKind::Jpeg, PropertyTagTypeASCII,
                                       text("HU -1000 3000"), 72);
    ASSERT_EQ(dib.read(two, imgFileJpg, 0), 1);
    EXPECT_EQ(dib.getCalibrationHigh(), 3000);
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 2834);

    // A prefix other than HU sets no calibration, leaving 0 and 0, and leaves the 72 dpi
    // resolution.
    const std::wstring other = saveImage(dir / "o.jpg", platform::imaging::EncoderKind::Jpeg, PropertyTagTypeASCII,
                                         text("CT -1000 3000 20000"), 72);
    ASSERT_EQ(dib.read(other, imgFileJpg, 0), 1);
    EXPECT_EQ(dib.getCalibrationLow(), 0);
    EXPECT_EQ(dib.getCalibrationHigh(), 0);
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 2834);
    ASSERT_EQ(readImgInfo(other, &info, imgFileJpg), 1);
    // For the same file the header reader gives 2835, where read gave 2834.
    EXPECT_EQ(info.biXPelsPerMeter, 2835);
}

TEST(CDibImageFiles, MarkedColourPngBecomesItsBlueChannel) {
    TempDir dir;
    // The marker block turns the colour PNG into 8 bits and supplies calibration and resolution,
    // overriding the saved 96 dpi.
    const std::wstring path = saveImage(dir / "m.png", platform::imaging::EncoderKind::Png,
                                        PropertyTagTypeUndefined, marker(-1024, 3071, 12345));
    CDib dib;
    ASSERT_EQ(dib.read(path, imgFilePng, 0), 1);
    EXPECT_EQ(dib.getHeader()->biBitCount, 8);
    // Each pixel keeps its blue byte. Red and green have 0 blue, the blue pixel 200 and the grey
    // one 90.
    EXPECT_EQ(topRow(dib, 0), (std::vector<BYTE>{0, 0}));
    EXPECT_EQ(topRow(dib, 1), (std::vector<BYTE>{200, 90}));
    EXPECT_EQ(dib.getCalibrationLow(), -1024);
    EXPECT_EQ(dib.getCalibrationHigh(), 3071);
    EXPECT_EQ(dib.getHeader()->biXPelsPerMeter, 12345);
    BITMAPINFOHEADER info{};
    ASSERT_EQ(readImgInfo(path, &info, imgFilePng), 1);
    EXPECT_EQ(info.biBitCount, 8);
    EXPECT_EQ(info.biYPelsPerMeter, 12345);
}

TEST(CDibImageFiles, UnreadableImageFailsSilently) {
    TempDir dir;
    // A PNG signature followed by bytes that form no valid PNG.
    writeFile(dir / "bad.png", "\x89PNG\r\n\x1a\nnot really");
    platform::MessageBoxCapture boxes;
    CDib dib;
    BITMAPINFOHEADER info{};
    // The damaged file and the missing file both make read and readImgInfo return 0, and neither
    // shows a message box.
    for (const char* name : {"bad.png", "none.png"}) {
        EXPECT_EQ(dib.read((dir / name).wstring(), imgFilePng, 0), 0);
        EXPECT_EQ(readImgInfo((dir / name).wstring(), &info, imgFilePng), 0);
    }
    EXPECT_TRUE(boxes.shown().empty());
}
