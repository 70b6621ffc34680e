/*
 * Exercises CDcmFile's parse of DICOM files, its checkSupported verdict, readPalette and
 * readFrame, plus the free decodeRle, on files assembled by DcmBuilder. Each test builds a data
 * set in one transfer syntax, writes it to a temporary file through OpenedFile, whose constructor
 * calls open, and then inspects the parsed fields or reads frames into CImg images.
 * checkSupported, readPalette and readFrame are only called after open has filled the fields they
 * work from. Many cases feed truncated, oversized or contradictory headers and expect the parse to
 * stop, or the read to be refused, while values already read survive.
 */
#include "CDcmFile.h"

#include "DcmBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using dravo::test::DcmBuilder;
using dravo::test::DcmSyntax;

namespace {

// Writes the bytes to a file and opens it.
struct OpenedFile {
    // Members initialise in declaration order, so dir and path already exist when this body writes
    // the file; open's return, 1 on success, is kept for the tests that check it.
    explicit OpenedFile(const std::string& bytes) {
        dravo::test::writeFile(path, bytes);
        result = dcm.open(path.wstring());
    }
    dravo::test::TempDir dir;
    // Built from dir, which is declared just above and so constructed first.
    std::filesystem::path path = dir / "image.dcm";
    CDcmFile dcm;
    int result = 0;
};

// A data set with a value of every kind the parser keeps.
DcmBuilder describedImage(DcmSyntax syntax) {
    DcmBuilder b(syntax);
    b.text(0x0008, 0x0060, "CS", "CT");
    b.text(0x0010, 0x0010, "PN", "Doe^Jane");
    b.text(0x0018, 0x0050, "DS", "0.5");
    b.text(0x0018, 0x0088, "DS", "0.25");
    // Backslash separates the values of a multi-valued DS; 3e1 checks exponent form and is
    // expected to read as 30.
    b.text(0x0020, 0x0032, "DS", "-10.5\\20\\3e1");
    // The test expects bits stored 12 and high bit 11, which no line here sets, so image writes
    // them too.
    b.image(3, 5, 16);
    // Pixel representation 1 marks signed samples.
    b.element(0x0028, 0x0103, "US", b.u16(1));
    b.text(0x0028, 0x0008, "IS", "2");
    b.text(0x0028, 0x0030, "DS", "0.2\\0.3");
    // Only the first of the two centres is kept, and 40.7 is cut to 40.
    b.text(0x0028, 0x1050, "DS", "40.7\\-300");
    b.text(0x0028, 0x1051, "DS", "400");
    b.text(0x0028, 0x1052, "DS", "-1024");
    b.text(0x0028, 0x1053, "DS", "1.5");
    b.text(0x0028, 0x1054, "LO", "HU");
    // Two frames of 3 x 5 pixels at 2 bytes each: 2 * 3 * 5 * 2 = 60 bytes, the pixelDataLength
    // the test expects.
    b.pixelData(std::string(2 * 3 * 5 * 2, '\x01'));
    return b;
}

// Each TEST_P below runs once for every syntax listed in INSTANTIATE_TEST_SUITE_P.
class DcmSyntaxTest : public testing::TestWithParam<DcmSyntax> {};

TEST_P(DcmSyntaxTest, EveryEncodingYieldsTheSameValues) {
    OpenedFile f(describedImage(GetParam()).file());
    const CDcmFile& d = f.dcm;
    ASSERT_EQ(f.result, 1);
    EXPECT_EQ(d.checkSupported(), CDcmFile::supported);
    EXPECT_EQ(d.modality, "CT");
    EXPECT_EQ(d.patientName, "Doe^Jane");
    EXPECT_EQ(d.sliceThickness, 0.5);
    EXPECT_EQ(d.spacingBetweenSlices, 0.25);
    EXPECT_EQ(d.imagePosition[0], -10.5);
    EXPECT_EQ(d.imagePosition[2], 30.0);
    EXPECT_EQ(d.samplesPerPixel, 1);
    EXPECT_EQ(d.photometric, CDcmFile::monochrome2);
    EXPECT_EQ(d.rows, 3);
    EXPECT_EQ(d.columns, 5);
    EXPECT_EQ(d.bitsAllocated, 16);
    EXPECT_EQ(d.bitsStored, 12);
    EXPECT_EQ(d.highBit, 11);
    EXPECT_EQ(d.pixelRepresentation, 1);
    EXPECT_EQ(d.numberOfFrames, 2);
    EXPECT_EQ(d.pixelSpacing1, 0.2);
    EXPECT_EQ(d.pixelSpacing2, 0.3);
    EXPECT_EQ(d.windowCenter, 40);
    EXPECT_EQ(d.windowWidth, 400);
    EXPECT_EQ(d.rescaleIntercept, -1024.0);
    EXPECT_EQ(d.rescaleSlope, 1.5);
    EXPECT_EQ(d.rescaleType, CDcmFile::rescaleHU);
    EXPECT_EQ(d.pixelDataLength, 60u);
    // Pixel data is the last element written, so its offset plus its 60 bytes reaches the end of
    // the file.
    EXPECT_EQ(d.pixelDataOffset + 60, std::filesystem::file_size(f.path));
    EXPECT_EQ(d.fileName, f.path.wstring());
}

INSTANTIATE_TEST_SUITE_P(Dcm, DcmSyntaxTest,
                         testing::Values(DcmSyntax::implicitLittle, DcmSyntax::explicitLittle,
                                         DcmSyntax::explicitBig, DcmSyntax::rleLossless, DcmSyntax::noMeta));

// The parse state is taken from the transfer syntax; a file without a meta header is read as
// implicit little endian with no compression.
TEST(CDcmFile, ParseStateFollowsTheTransferSyntax) {
    struct Case {
        DcmSyntax syntax;
        bool explicitVr, bigEndian;
        WORD compression;
    };
    for (const Case& c : {Case{DcmSyntax::implicitLittle, false, false, CDcmFile::compressionNone},
                          Case{DcmSyntax::explicitLittle, true, false, CDcmFile::compressionNone},
                          Case{DcmSyntax::explicitBig, true, true, CDcmFile::compressionNone},
                          Case{DcmSyntax::rleLossless, true, false, CDcmFile::compressionRle},
                          Case{DcmSyntax::noMeta, false, false, CDcmFile::compressionNone}}) {
        // One rows element of 7 is enough: it reads back as 7 only if the byte order and VR form
        // were chosen right.
        OpenedFile f(DcmBuilder(c.syntax).us(0x0028, 0x0010, 7).file());
        EXPECT_EQ(f.dcm.explicitVr, c.explicitVr) << static_cast<int>(c.syntax);
        EXPECT_EQ(f.dcm.bigEndian, c.bigEndian) << static_cast<int>(c.syntax);
        EXPECT_EQ(f.dcm.compression, c.compression) << static_cast<int>(c.syntax);
        EXPECT_EQ(f.dcm.rows, 7) << static_cast<int>(c.syntax);
    }
}

TEST(CDcmFile, CheckSupportedNamesWhatIsMissing) {
    using namespace std::string_literals;
    // A two-segment fragment used wherever a valid 1 x 2 frame of 16-bit samples is needed.
    const std::string rleFrame = dravo::test::rleFragment({"\x01\x12\x34"s, "\x01\x56\x78"s}, 2);
    // A described image of one frame of rows x 2 pixels, with its pixels.
    auto image = [](DcmSyntax syntax, const char* photometric, WORD bits, WORD samples = 1, WORD rows = 1) {
        DcmBuilder b(syntax);
        b.image(rows, 2, bits, samples, photometric);
        // Bytes are rows * 2 columns * samples, doubled above 8 bits, so 12 and 16 bits both take
        // 2 bytes a sample; one row of 8-bit RGB is 1 * 2 * 3 * 1 = 6 bytes.
        return b.pixelData(std::string(std::size_t{rows} * 2 * samples * (bits > 8 ? 2 : 1), '\0'));
    };
    // Has no samples-per-pixel element; the cases expect it accepted with 16 bits allocated but
    // refused as unsupportedAllocation with 8.
    DcmBuilder noSamples(DcmSyntax::explicitLittle);
    noSamples.text(0x0028, 0x0004, "CS", "MONOCHROME2").us(0x0028, 0x0010, 1).us(0x0028, 0x0011, 2);
    DcmBuilder noSamples8 = DcmBuilder(noSamples).us(0x0028, 0x0100, 8);
    DcmBuilder noSamples16 = DcmBuilder(noSamples).us(0x0028, 0x0100, 16);
    DcmBuilder noPixels(DcmSyntax::explicitLittle);
    noPixels.image(1, 2, 8);
    DcmBuilder noRows(DcmSyntax::explicitLittle);
    // Zero rows with pixels present still counts as noPixelData.
    noRows.image(0, 2, 8).pixelData("ab");
    DcmBuilder truncated(DcmSyntax::explicitLittle);
    // Pixel data declares 4 bytes but holds 3, while 2 x 2 pixels at 8 bits need all 4.
    truncated.image(2, 2, 8).element(0x7FE0, 0x0010, "OW", "abc", 4);
    DcmBuilder framesMissing(DcmSyntax::explicitLittle);
    // Three frames of 2 bytes need 6, but only 4 are there.
    framesMissing.image(1, 2, 8).text(0x0028, 0x0008, "IS", "3").pixelData("abcd");
    // A few hundred bytes that claim gigabytes.
    DcmBuilder huge(DcmSyntax::explicitLittle);
    // 65535 x 65535 pixels times 1000 frames is about 4.29e12 bytes against 256 present; the
    // expected incompletePixelData needs that size computed without wrapping to a small number.
    huge.image(65535, 65535, 8).text(0x0028, 0x0008, "IS", "1000").pixelData(std::string(256, 'x'));
    DcmBuilder rleOk(DcmSyntax::rleLossless);
    rleOk.image(1, 2, 16).text(0x0028, 0x0008, "IS", "2");
    // Frame 0 starts at offset 0, frame 1 after frame 0's fragment plus its 8-byte item header.
    rleOk.encapsulated({0, static_cast<std::uint32_t>(rleFrame.size() + 8)}, {rleFrame, rleFrame});
    DcmBuilder rleMissing(DcmSyntax::rleLossless);
    // Two frames declared with an empty offset table; only frame 0 can be located, so the file is
    // incomplete.
    rleMissing.image(1, 2, 16).text(0x0028, 0x0008, "IS", "2").encapsulated({}, {rleFrame, rleFrame});
    DcmBuilder rleBadHeader(DcmSyntax::rleLossless);
    rleBadHeader.image(1, 2, 16).encapsulated({}, {dravo::test::rleFragment({"\x01\x12\x34"s}, 16)});
    // A data set without a meta header that names a compressed syntax.
    DcmBuilder jpegNoMeta = image(DcmSyntax::noMeta, "MONOCHROME2", 8);
    DcmBuilder jpegInDataSet(DcmSyntax::noMeta);
    // A (0002,0010) transfer syntax element with the JPEG UID of 22 characters, written into the
    // data set itself; the case expects checkSupported to honour it even without a meta header.
    jpegInDataSet.raw(DcmBuilder::le16(0x0002) + DcmBuilder::le16(0x0010) + "UI" + DcmBuilder::le16(22) +
                      "1.2.840.10008.1.2.4.50");
    jpegInDataSet.raw(jpegNoMeta.dataSet());

    struct Case {
        const char* name;
        DcmBuilder file;
        const char* uid;
        int expected;
    };
    // A uid other than nullptr is handed to file(); the cases expect a JPEG UID and an empty one
    // alike to give unsupportedSyntax.
    const Case cases[] = {
        {"explicit little", image(DcmSyntax::explicitLittle, "MONOCHROME2", 16), nullptr, CDcmFile::supported},
        {"no meta header", image(DcmSyntax::noMeta, "MONOCHROME1", 8), nullptr, CDcmFile::supported},
        {"rgb", image(DcmSyntax::explicitLittle, "RGB", 8, 3), nullptr, CDcmFile::supported},
        {"big endian", image(DcmSyntax::explicitBig, "PALETTE COLOR", 12), nullptr, CDcmFile::supported},
        {"16 bits without samples per pixel", DcmBuilder(noSamples16).pixelData("abcd"), nullptr,
         CDcmFile::supported},
        {"rle", rleOk, nullptr, CDcmFile::supported},
        {"jpeg", image(DcmSyntax::explicitLittle, "MONOCHROME2", 8), "1.2.840.10008.1.2.4.50",
         CDcmFile::unsupportedSyntax},
        {"no syntax", image(DcmSyntax::explicitLittle, "MONOCHROME2", 8), "", CDcmFile::unsupportedSyntax},
        {"jpeg named in a data set without meta header", jpegInDataSet, nullptr, CDcmFile::unsupportedSyntax},
        {"ybr", image(DcmSyntax::explicitLittle, "YBR_FULL", 8), nullptr, CDcmFile::unsupportedPhotometric},
        {"32 bits", image(DcmSyntax::explicitLittle, "MONOCHROME2", 32), nullptr, CDcmFile::unsupportedAllocation},
        {"16-bit rgb", image(DcmSyntax::explicitLittle, "RGB", 16, 3), nullptr, CDcmFile::unsupportedAllocation},
        {"8 bits without samples per pixel", DcmBuilder(noSamples8).pixelData("ab"), nullptr,
         CDcmFile::unsupportedAllocation},
        {"no pixel data", noPixels, nullptr, CDcmFile::noPixelData},
        {"no rows", noRows, nullptr, CDcmFile::noPixelData},
        {"truncated pixel data", truncated, nullptr, CDcmFile::incompletePixelData},
        {"frames beyond the pixel data", framesMissing, nullptr, CDcmFile::incompletePixelData},
        {"a huge image in a small file", huge, nullptr, CDcmFile::incompletePixelData},
        {"rle frame without a fragment", rleMissing, nullptr, CDcmFile::incompletePixelData},
        {"rle fragment of 16 segments", rleBadHeader, nullptr, CDcmFile::incompletePixelData},
    };
    // A fresh OpenedFile per case, so no parsed state carries from one file to the next.
    for (const Case& c : cases) {
        OpenedFile f(c.file.file(c.uid));
        EXPECT_EQ(f.dcm.checkSupported(), c.expected) << c.name;
    }
}

// Only one trailing space goes: MR with two spaces keeps one, and a text stops at an embedded zero
// byte.
TEST(CDcmFile, TextsLoseOnePaddingSpaceAndEndAtZero) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.element(0x0028, 0x0004, "CS", "MONOCHROME2 ");
    b.element(0x0010, 0x0010, "PN", std::string("Doe\0xy", 6));
    b.element(0x0008, 0x0060, "CS", "MR  ");
    OpenedFile f(b.file());
    EXPECT_EQ(f.dcm.photometric, CDcmFile::monochrome2);
    EXPECT_EQ(f.dcm.patientName, "Doe");
    EXPECT_EQ(f.dcm.modality, "MR ");
}

// One spacing value serves both axes, a zero takes the other value, and without (0028,0030) the
// resolution (0018,1050) is used; an unreadable first value leaves both 0.
TEST(CDcmFile, PixelSpacingFallsBackToTheOtherValueOrTheResolution) {
    struct Case {
        const char* spacing;
        const char* resolution;
        double first, second;
    };
    for (const Case& c : {Case{"0.2\\0.2", nullptr, 0.2, 0.2}, Case{"0.2", nullptr, 0.2, 0.2},
                          Case{"0\\0.4", nullptr, 0.4, 0.4}, Case{nullptr, "0.35", 0.35, 0.35},
                          Case{"x\\0.2", nullptr, 0, 0}}) {
        DcmBuilder b(DcmSyntax::explicitLittle);
        if (c.resolution)
            b.text(0x0018, 0x1050, "DS", c.resolution);
        if (c.spacing)
            b.text(0x0028, 0x0030, "DS", c.spacing);
        OpenedFile f(b.file());
        EXPECT_EQ(f.dcm.pixelSpacing1, c.first) << (c.spacing ? c.spacing : "none");
        EXPECT_EQ(f.dcm.pixelSpacing2, c.second) << (c.spacing ? c.spacing : "none");
    }
}

// The count falls back to 1 when pixel data exists and the count is negative, and is 0 without
// pixel data whatever the count says.
TEST(CDcmFile, NumberOfFramesFollowsThePixelData) {
    DcmBuilder withPixels(DcmSyntax::explicitLittle);
    withPixels.image(1, 1, 8).pixelData("ab");
    EXPECT_EQ(OpenedFile(withPixels.file()).dcm.numberOfFrames, 1);

    DcmBuilder withoutPixels(DcmSyntax::explicitLittle);
    withoutPixels.image(1, 1, 8).text(0x0028, 0x0008, "IS", "5");
    EXPECT_EQ(OpenedFile(withoutPixels.file()).dcm.numberOfFrames, 0);

    DcmBuilder negative(DcmSyntax::explicitLittle);
    negative.text(0x0028, 0x0008, "IS", "-3").pixelData("ab");
    EXPECT_EQ(OpenedFile(negative.file()).dcm.numberOfFrames, 1);
}

TEST(CDcmFile, WindowValuesKeepTheirFullRange) {
    // The window is kept as the file says; narrowing it is the reader's
    // business, and numbers beyond 32 bits saturate instead of wrapping.
    struct Case {
        const char* center;
        const char* width;
        int expectedCenter, expectedWidth;
    };
    for (const Case& c : {Case{"70000", "-90000", 70000, -90000},
                          Case{"99999999999", "-99999999999\\1", INT_MAX, INT_MIN},
                          Case{" +12.9", "abc", 12, 0}}) {
        DcmBuilder b(DcmSyntax::explicitLittle);
        b.text(0x0028, 0x1050, "DS", c.center).text(0x0028, 0x1051, "DS", c.width);
        OpenedFile f(b.file());
        EXPECT_EQ(f.dcm.windowCenter, c.expectedCenter) << c.center;
        EXPECT_EQ(f.dcm.windowWidth, c.expectedWidth) << c.width;
    }
}

// In explicit VR, UT and OF carry a 4-byte length; taken as 2 bytes, the rows element after them
// would be misplaced and not read as 12.
TEST(CDcmFile, LongTextsAndFloatDataCarryTheir32BitLength) {
    for (DcmSyntax syntax : {DcmSyntax::explicitLittle, DcmSyntax::explicitBig}) {
        DcmBuilder b(syntax);
        b.text(0x0020, 0x4000, "UT", std::string(300, 'c')).element(0x0028, 0x0009, "OF", "floatbox");
        b.us(0x0028, 0x0010, 12);
        EXPECT_EQ(OpenedFile(b.file()).dcm.rows, 12) << static_cast<int>(syntax);
    }
}

// A US value must be exactly 2 bytes: a 4-byte rows element after the good one leaves 9, and a
// 1-byte columns element leaves columns 0.
TEST(CDcmFile, SixteenBitValuesNeedTheirExactLength) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.us(0x0028, 0x0010, 9).element(0x0028, 0x0010, "US", "abcd").element(0x0028, 0x0011, "US", "a");
    OpenedFile f(b.file());
    EXPECT_EQ(f.dcm.rows, 9);
    EXPECT_EQ(f.dcm.columns, 0);
}

// An all-zero 8-byte element header stops the parse with success, so the columns element after it
// is never read.
TEST(CDcmFile, ZeroTagEndsTheParse) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.us(0x0028, 0x0010, 4).raw(std::string(8, '\0')).us(0x0028, 0x0011, 6);
    OpenedFile f(b.file());
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.dcm.rows, 4);
    EXPECT_EQ(f.dcm.columns, 0);
}

// Bit 0 of form chooses undefined length for sequences and bit 1 for items, covering all four
// combinations; values inside nested items still land in the top-level fields.
TEST(CDcmFile, SequencesOfEveryLengthFormAreWalkedAndTheirValuesKept) {
    for (DcmSyntax syntax : {DcmSyntax::explicitLittle, DcmSyntax::explicitBig}) {
        for (int form = 0; form < 4; ++form) {
            const bool undefinedSequence = form & 1, undefinedItems = form & 2;
            DcmBuilder inner = DcmBuilder(syntax);
            inner.text(0x0010, 0x0020, "LO", "inner");
            DcmBuilder item = DcmBuilder(syntax);
            item.text(0x0010, 0x0010, "PN", "nested").sequence(0x0008, 0x1140, {inner}, undefinedSequence,
                                                               undefinedItems);
            DcmBuilder b(syntax);
            b.sequence(0x0008, 0x1115, {item, item.child()}, undefinedSequence, undefinedItems);
            b.us(0x0028, 0x0010, 5);
            OpenedFile f(b.file());
            EXPECT_EQ(f.dcm.patientName, "nested") << form;
            EXPECT_EQ(f.dcm.patientId, "inner") << form;
            EXPECT_EQ(f.dcm.rows, 5) << form;
        }
    }
}

// The icon sequence (0088,0200) holds its own 64 x 64 image and pixels; neither may replace the
// main image's 2 x 3 pixels and 6 bytes.
TEST(CDcmFile, IconImageSequenceKeepsNoValues) {
    for (bool undefinedLength : {false, true}) {
        DcmBuilder icon(DcmSyntax::explicitLittle);
        icon.image(64, 64, 8).pixelData(std::string(16, 'i'));
        DcmBuilder b(DcmSyntax::explicitLittle);
        b.sequence(0x0088, 0x0200, {icon}, undefinedLength, undefinedLength);
        b.image(2, 3, 8).pixelData("pixels");
        OpenedFile f(b.file());
        EXPECT_EQ(f.dcm.rows, 2);
        EXPECT_EQ(f.dcm.columns, 3);
        EXPECT_EQ(f.dcm.pixelDataLength, 6u);
    }
}

// In implicit VR an undefined-length sequence before the pixels still lets open succeed and rows
// be read, but the pixel data is not found, so numberOfFrames stays 0.
TEST(CDcmFile, ImplicitUndefinedSequenceBeforeThePixelsLeavesNoFrames) {
    DcmBuilder item(DcmSyntax::implicitLittle);
    item.text(0x0010, 0x0010, "PN", "x");
    DcmBuilder b(DcmSyntax::implicitLittle);
    b.image(1, 1, 8).sequence(0x0008, 0x1115, {item}, true).pixelData("ab");
    OpenedFile f(b.file());
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.dcm.rows, 1);
    EXPECT_EQ(f.dcm.numberOfFrames, 0);
}

// Each tail breaks the structure after a valid rows element: rows 3 survives, no later name is
// kept and no frames are found.
TEST(CDcmFile, HostileStructureEndsTheParseAndKeepsWhatWasRead) {
    struct Case {
        const char* name;
        std::string tail;
    };
    const DcmBuilder e(DcmSyntax::explicitLittle);
    // 100000 undefined-length sequences, each opening an undefined-length item inside the last;
    // open is expected to return 1 on them.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += DcmBuilder::le16(0x0008) + DcmBuilder::le16(0x1115) + "SQ" + std::string(2, '\0') +
                DcmBuilder::le32(DcmBuilder::undefined) + DcmBuilder::le16(0xFFFE) + DcmBuilder::le16(0xE000) +
                DcmBuilder::le32(DcmBuilder::undefined);
    const Case cases[] = {
        {"text beyond the file", DcmBuilder::le16(0x0010) + DcmBuilder::le16(0x0010) + "PN" +
                                     DcmBuilder::le16(200) + "short"},
        {"undefined text", DcmBuilder::le16(0x0010) + DcmBuilder::le16(0x0010) + "UN" + std::string(2, '\0') +
                               DcmBuilder::le32(DcmBuilder::undefined) + "abcdefgh"},
        {"truncated header", std::string("\x28\0\x11\0US", 6)},
        {"truncated long length", std::string("\x10\0\x10\0OB\0\0\x04", 9)},
        {"deep nesting", deep},
    };
    for (const Case& c : cases) {
        DcmBuilder b(DcmSyntax::explicitLittle);
        b.us(0x0028, 0x0010, 3).raw(c.tail);
        OpenedFile f(b.file());
        EXPECT_EQ(f.result, 1) << c.name;
        EXPECT_EQ(f.dcm.rows, 3) << c.name;
        EXPECT_EQ(f.dcm.patientName, "") << c.name;
        EXPECT_EQ(f.dcm.numberOfFrames, 0) << c.name;
    }
}

// Odd lengths are not rounded up to even: the element after the 3-byte name still parses, and 3
// pixel bytes stay 3.
TEST(CDcmFile, OddLengthsAreTakenAsTheyCome) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.element(0x0010, 0x0010, "PN", "Odd").us(0x0028, 0x0010, 3).element(0x0028, 0x0030, "DS", "0.5");
    b.pixelData("abc");
    OpenedFile f(b.file());
    EXPECT_EQ(f.dcm.patientName, "Odd");
    EXPECT_EQ(f.dcm.rows, 3);
    EXPECT_EQ(f.dcm.pixelSpacing2, 0.5);
    EXPECT_EQ(f.dcm.pixelDataLength, 3u);
}

// Reopening on a missing file returns 0 and leaves rows 0, little endian and monochrome2, so
// fields are reset before the file is tried; an empty file opens with 1 and no frames.
TEST(CDcmFile, OpenFailsOnlyWithoutAFileAndResetsFirst) {
    OpenedFile f(describedImage(DcmSyntax::explicitBig).file());
    EXPECT_EQ(f.dcm.open((f.dir.path() / "missing.dcm").wstring()), 0);
    EXPECT_EQ(f.dcm.rows, 0);
    EXPECT_FALSE(f.dcm.bigEndian);
    EXPECT_EQ(f.dcm.photometric, CDcmFile::monochrome2);

    dravo::test::writeFile(f.dir / "empty.dcm", "");
    EXPECT_EQ(f.dcm.open((f.dir.path() / "empty.dcm").wstring()), 1);
    EXPECT_EQ(f.dcm.numberOfFrames, 0);
}

} // namespace

namespace {

// A palette image whose three tables hold the given entries: one byte each
// for 8-bit entries, otherwise 16-bit values whose high byte is the entry.
DcmBuilder paletteImage(DcmSyntax syntax, WORD firstMapped, const std::string& red, const std::string& green,
                        const std::string& blue, int bits) {
    DcmBuilder b(syntax);
    b.image(1, 1, 8, 1, "PALETTE COLOR");
    const std::pair<WORD, const std::string*> luts[] = {{0x1101, &red}, {0x1102, &green}, {0x1103, &blue}};
    for (const auto& [descriptor, entries] : luts) {
        // The descriptor's three values are entry count, first mapped value and bits per entry.
        b.element(0x0028, descriptor, "US",
                  b.samples16({static_cast<WORD>(entries->size()), firstMapped, static_cast<WORD>(bits)}));
        std::string data;
        for (char entry : *entries)
            data += bits == 8 ? std::string(1, entry) : b.u16(static_cast<WORD>((BYTE(entry) << 8) | 0x5A));
        // Each table's data element sits 0x100 above its descriptor, (0028,1201) for red's
        // (0028,1101).
        b.element(0x0028, static_cast<WORD>(descriptor + 0x100), "OW", DcmBuilder::padded(data, '\0'));
    }
    return b.pixelData("ab");
}

// Writes each entry as its red, green and blue bytes followed by a space, so a table reads as
// groups of three letters.
std::string paletteChannels(const RGBQUAD* table, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += {static_cast<char>(table[i].rgbRed), static_cast<char>(table[i].rgbGreen),
                static_cast<char>(table[i].rgbBlue), ' '};
    return out;
}

} // namespace

TEST(CDcmFile, PaletteTablesFillTheColourTable) {
    // Entries below the first mapped value take its colour, entries beyond
    // the table its last one; of 16-bit entries the high byte counts.
    for (DcmSyntax syntax : {DcmSyntax::explicitLittle, DcmSyntax::explicitBig, DcmSyntax::implicitLittle}) {
        for (int bits : {8, 16}) {
            // First mapped value 2 with 4 entries: slots 0 and 1 take entry 0, slots 2 to 5 take
            // entries 0 to 3, and slots 6 and 7 repeat entry 3.
            OpenedFile f(paletteImage(syntax, 2, "abcd", "ABCD", "0123", bits).file());
            RGBQUAD table[8] = {};
            f.dcm.readPalette(table, 8);
            EXPECT_EQ(paletteChannels(table, 8), "aA0 aA0 aA0 bB1 cC2 dD3 dD3 dD3 ")
                << static_cast<int>(syntax) << " " << bits;
        }
    }
}

TEST(CDcmFile, PaletteEdgesLeaveTheTableSound) {
    // First mapped value 5 lies beyond the 3-slot table, so every slot takes the first entry.
    OpenedFile beyond(paletteImage(DcmSyntax::explicitLittle, 5, "xy", "XY", "01", 8).file());
    RGBQUAD table[3] = {};
    beyond.dcm.readPalette(table, 3);
    EXPECT_EQ(paletteChannels(table, 3), "xX0 xX0 xX0 ");

    // A table whose data runs past the end of the file is not read.
    std::string bytes = paletteImage(DcmSyntax::explicitLittle, 0, "abcd", "ABCD", "0123", 8).file();
    OpenedFile truncated(bytes);
    // Only the red table claims 1 << 30 bytes; red keeps 9 while green is filled, so each table is
    // checked on its own.
    truncated.dcm.redLut.dataLength = 1u << 30;
    RGBQUAD untouched[2] = {{9, 9, 9, 0}, {9, 9, 9, 0}};
    truncated.dcm.readPalette(untouched, 2);
    EXPECT_EQ(untouched[0].rgbRed, 9);
    EXPECT_EQ(untouched[0].rgbGreen, 'A');
}

namespace {

// The frame is prefilled with 0xEE; the expected zeros for a short segment show the decoder clears
// what it cannot decode.
std::vector<BYTE> decoded(const std::string& fragment, std::size_t frameBytes, int planes, bool& ok) {
    std::vector<BYTE> frame(frameBytes, 0xEE);
    ok = decodeRle({reinterpret_cast<const BYTE*>(fragment.data()), fragment.size()}, frame, planes);
    return frame;
}

} // namespace

TEST(DecodeRle, PackBitsRunsFillEachSegmentsShareAndPlanesInterleave) {
    using namespace std::string_literals;
    using dravo::test::rleFragment;
    bool ok = false;
    // High bytes 01 02 03 in the first segment, low bytes as a run of 7F.
    EXPECT_EQ(decoded(rleFragment({"\x02\x01\x02\x03"s, "\xFE\x7F"s}, 2), 6, 2, ok),
              (std::vector<BYTE>{0x7F, 0x01, 0x7F, 0x02, 0x7F, 0x03}));
    EXPECT_TRUE(ok);
    // Red, green and blue planes of two pixels; -128 is no operation.
    EXPECT_EQ(decoded(rleFragment({"\x80\x01\x10\x11"s, "\xFF\x20"s, "\x00\x30\x00\x31"s}, 3), 6, 3, ok),
              (std::vector<BYTE>{0x10, 0x20, 0x30, 0x11, 0x20, 0x31}));
    EXPECT_TRUE(ok);
    // Runs and literals are cut to the segment's share; a short segment
    // leaves zeros.
    EXPECT_EQ(decoded(rleFragment({"\x81\x41"s, "\x05\x61"s}, 2), 6, 1, ok),
              (std::vector<BYTE>{0x41, 0x41, 0x41, 0x61, 0, 0}));
    EXPECT_TRUE(ok);
}

TEST(DecodeRle, HostileHeadersFail) {
    using namespace std::string_literals;
    using dravo::test::DcmBuilder;
    using dravo::test::rleFragment;
    std::string beyond = rleFragment({"\x00\x01"s, "\x00\x02"s}, 2);
    // Bytes 8 to 11 of the header hold the second segment's offset, which is also where the first
    // segment ends; 70000 lies past the fragment.
    beyond.replace(8, 4, DcmBuilder::le32(70000));
    std::string backwards = rleFragment({"\x00\x01"s, "\x00\x02"s}, 2);
    // Offset 10 lies inside the header, before the first segment's start, so the first segment
    // would end before it begins.
    backwards.replace(8, 4, DcmBuilder::le32(10));
    const struct {
        const char* name;
        std::string fragment;
        std::size_t frameBytes;
    } cases[] = {
        {"no segments", rleFragment({"\x00\x01"s}, 0), 2},
        {"16 segments", rleFragment({"\x00\x01"s}, 16), 2},
        {"segment end beyond the fragment", beyond, 2},
        {"segment ending before its start", backwards, 2},
        {"header only", rleFragment({}, 1), 2},
        {"odd 16-bit frame", rleFragment({"\x00\x01"s, "\x00\x02"s}, 2), 3},
    };
    for (const auto& c : cases) {
        // ok starts true, so a case passes only if decodeRle sets it false.
        bool ok = true;
        decoded(c.fragment, c.frameBytes, 2, ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

namespace {

using Grey8 = CImg<unsigned char, unsigned short>;
using Grey16 = CImg<unsigned short, DWORD>;

template <class Image>
auto pixelsOf(const Image& image) {
    // Copies the width pixels of each row in row order, leaving out any padding between rows.
    std::vector<std::remove_cvref_t<decltype(image.rows[0][0])>> out;
    for (LONG y = 0; y < image.height; ++y)
        out.insert(out.end(), image.rows[y], image.rows[y] + image.width);
    return out;
}

std::vector<unsigned> rgbOf(const CRgbImg& image) {
    std::vector<unsigned> out;
    for (const CRgb& p : pixelsOf(image))
        out.push_back(unsigned(p.red) << 16 | unsigned(p.green) << 8 | p.blue);
    return out;
}

} // namespace

TEST(CDcmFileFrames, EightBitFramesOfAMultiFrameFile) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    // 2 x 3 pixels in 3 frames of 6 bytes: frame 2 starts at byte 12, which is 'm'.
    b.image(2, 3, 8).text(0x0028, 0x0008, "IS", "3").pixelData("abcdefghijklmnopqr");
    OpenedFile f(b.file());
    Grey8 image;
    ASSERT_EQ(f.dcm.readFrame(image, 2), 1);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned char>{'m', 'n', 'o', 'p', 'q', 'r'}));

    // Refused frames leave the image as it was.
    for (int index : {3, -1, 65536 + 2}) {
        EXPECT_EQ(f.dcm.readFrame(image, index), 0) << index;
        EXPECT_EQ(image.rows[0][0], 'm') << index;
    }
    // The wrong kind of image is refused too.
    Grey16 deep;
    CRgbImg colour;
    // The frames are 8-bit grey, so 16-bit and colour targets are refused.
    EXPECT_EQ(f.dcm.readFrame(deep, 0), 0);
    EXPECT_EQ(f.dcm.readFrame(colour, 0), 0);
}

TEST(CDcmFileFrames, AnAttachedImageReceivesTheFrameInItsRowOrder) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.image(2, 3, 8).pixelData("abcdef");
    OpenedFile f(b.file());
    BYTE bits[4 * 3] = {};
    Grey8 view;
    // A 4-wide, 3-high buffer with a stride of 4; the expected bytes put frame row 0 in buffer row
    // 2 and row 1 in buffer row 1, leaving buffer row 0 and each row's fourth byte zero.
    view.attach(bits, CSize(4, 3), 4, nullptr, 1);
    ASSERT_EQ(f.dcm.readFrame(view, 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bits), sizeof bits), std::string("\0\0\0\0def\0abc\0", 12));
}

TEST(CDcmFileFrames, SixteenBitSamplesInEveryByteOrder) {
    for (DcmSyntax syntax : {DcmSyntax::implicitLittle, DcmSyntax::explicitLittle, DcmSyntax::explicitBig,
                             DcmSyntax::noMeta}) {
        DcmBuilder b(syntax);
        b.image(2, 2, 16).text(0x0028, 0x0008, "IS", "2");
        // An odd-length element before the pixels leaves them at an odd offset.
        b.element(0x0010, 0x0010, "PN", "odd");
        b.pixelData(b.samples16({1, 0x1234, 0xFFFF, 0x8000, 5, 6, 7, 8}));
        OpenedFile f(b.file());
        Grey16 image;
        ASSERT_EQ(f.dcm.readFrame(image, 0), 1) << static_cast<int>(syntax);
        EXPECT_EQ(pixelsOf(image), (std::vector<unsigned short>{1, 0x1234, 0xFFFF, 0x8000}));
        ASSERT_EQ(f.dcm.readFrame(image, 1), 1);
        EXPECT_EQ(pixelsOf(image), (std::vector<unsigned short>{5, 6, 7, 8}));
    }
}

TEST(CDcmFileFrames, TwelveBitSamplesPairAcrossRowEnds) {
    // Samples 0x123, 0x456, 0x789, ... packed two to three bytes.
    const std::string packed = "\x23\x61\x45\x89\xC7\xAB\xEF\x1D\x32\x54\x76\x98\xBA\x0C";
    const struct {
        WORD rows, columns;
        std::size_t bytes;
    } cases[] = {{3, 3, 14}, {2, 2, 6}};
    const std::vector<unsigned short> samples = {0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x321, 0x654, 0x987, 0xCBA};
    for (const auto& c : cases) {
        DcmBuilder b(DcmSyntax::explicitLittle);
        b.image(c.rows, c.columns, 12);
        OpenedFile exact(DcmBuilder(b).pixelData(packed.substr(0, c.bytes)).file());
        Grey16 image;
        ASSERT_EQ(exact.dcm.readFrame(image, 0), 1) << c.bytes;
        EXPECT_EQ(pixelsOf(image), std::vector<unsigned short>(samples.begin(), samples.begin() + c.rows * c.columns));
        OpenedFile shortData(DcmBuilder(b).pixelData(packed.substr(0, c.bytes - 1)).file());
        EXPECT_EQ(shortData.dcm.readFrame(image, 0), 0) << c.bytes;
    }
}

TEST(CDcmFileFrames, ColourFramesInterleavedOrInPlanes) {
    const std::string interleaved = "\x10\x20\x30\x11\x21\x31\x12\x22\x32\x13\x23\x33";
    const std::string planar = "\x10\x11\x12\x13\x20\x21\x22\x23\x30\x31\x32\x33";
    for (int configuration : {0, 1}) {
        DcmBuilder b(DcmSyntax::explicitLittle);
        // Planar configuration 0 interleaves red, green and blue per pixel; 1 stores all red, then
        // all green, then all blue.
        b.image(2, 2, 8, 3, "RGB").us(0x0028, 0x0006, static_cast<WORD>(configuration));
        b.pixelData(configuration ? planar : interleaved);
        OpenedFile f(b.file());
        CRgbImg image;
        ASSERT_EQ(f.dcm.readFrame(image, 0), 1) << configuration;
        EXPECT_EQ(rgbOf(image), (std::vector<unsigned>{0x102030, 0x112131, 0x122232, 0x132333})) << configuration;

        // Into a wider bitmap: only the frame's pixels change.
        std::vector<CRgb> bits(3 * 2, CRgb(0x01, 0x02, 0x03));
        CRgbImg view;
        view.attach(reinterpret_cast<BYTE*>(bits.data()), CSize(3, 2), 1);
        ASSERT_EQ(f.dcm.readFrame(view, 0), 1);
        EXPECT_EQ(rgbOf(view), (std::vector<unsigned>{0x102030, 0x112131, 0x030201, 0x122232, 0x132333, 0x030201}))
            << configuration;
    }
}

TEST(CDcmFileFrames, RleFramesFoundThroughTheOffsetTable) {
    using namespace std::string_literals;
    using dravo::test::rleFragment;
    // Two 16-bit frames of 1 x 2: high bytes in the first segment.
    const std::string frame0 = rleFragment({"\x01\x12\x34"s, "\x01\x56\x78"s}, 2);
    const std::string frame1 = rleFragment({"\xFF\x00"s, "\xFF\x07"s}, 2);
    DcmBuilder b(DcmSyntax::rleLossless);
    b.image(1, 2, 16).text(0x0028, 0x0008, "IS", "2");
    // Frame 0 at offset 0 and frame 1 just past frame 0's fragment and its 8-byte item header.
    b.encapsulated({0, static_cast<std::uint32_t>(frame0.size() + 8)}, {frame0, frame1});
    OpenedFile f(b.file());
    ASSERT_EQ(f.dcm.numberOfFrames, 2);
    Grey16 image;
    ASSERT_EQ(f.dcm.readFrame(image, 0), 1);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned short>{0x1256, 0x3478}));
    ASSERT_EQ(f.dcm.readFrame(image, 1), 1);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned short>{7, 7}));

    // Without a table only the first frame is found.
    DcmBuilder noTable(DcmSyntax::rleLossless);
    noTable.image(1, 2, 16).text(0x0028, 0x0008, "IS", "2").encapsulated({}, {frame0, frame1});
    OpenedFile g(noTable.file());
    EXPECT_EQ(g.dcm.readFrame(image, 0), 1);
    // With no offset table, frame 1's fragment is never located.
    EXPECT_EQ(g.dcm.readFrame(image, 1), 0);
}

TEST(CDcmFileFrames, RleColourFramesAreInterleavedWhateverThePlanarConfiguration) {
    using namespace std::string_literals;
    const std::string fragment = dravo::test::rleFragment({"\x01\x10\x11"s, "\xFF\x20"s, "\x01\x30\x31"s}, 3);
    for (int configuration : {0, 1}) {
        DcmBuilder b(DcmSyntax::rleLossless);
        b.image(1, 2, 8, 3, "RGB").us(0x0028, 0x0006, static_cast<WORD>(configuration));
        b.encapsulated({}, {fragment});
        OpenedFile f(b.file());
        CRgbImg image;
        ASSERT_EQ(f.dcm.readFrame(image, 0), 1);
        EXPECT_EQ(rgbOf(image), (std::vector<unsigned>{0x102030, 0x112031})) << configuration;
    }
}

TEST(CDcmFileFrames, HostileFramesAreRefused) {
    using namespace std::string_literals;
    using dravo::test::rleFragment;
    const std::string good = rleFragment({"\x01\x12\x34"s, "\x01\x56\x78"s}, 2);
    struct Case {
        const char* name;
        DcmBuilder file;
        int index = 0;
    };
    // Declares 4 frames of rows x columns at 16 bits; each case then appends hostile pixel data.
    auto rle = [](WORD rows, WORD columns) {
        DcmBuilder b(DcmSyntax::rleLossless);
        b.image(rows, columns, 16).text(0x0028, 0x0008, "IS", "4");
        return b;
    };
    std::vector<Case> cases;
    cases.push_back({"16 segments", rle(1, 2).encapsulated({}, {rleFragment({"\x01\x12\x34"s, "\x01\x56\x78"s}, 16)})});
    cases.push_back({"0 segments", rle(1, 2).encapsulated({}, {rleFragment({"\x01\x12\x34"s}, 0)})});
    // Frame 1's offset 0xFFFFFFF0 points far past the end of the file.
    cases.push_back({"table entry beyond the file", rle(1, 2).encapsulated({0, 0xFFFFFFF0}, {good, good}), 1});
    // The table lists only frame 0, so frame 1 has no entry.
    cases.push_back({"index beyond the table", rle(1, 2).encapsulated({0}, {good, good}), 1});
    // 40000 x 20000 pixels at 2 bytes is 1.6e9 bytes, to come from a fragment of a few bytes.
    cases.push_back({"frame far larger than its fragment", rle(40000, 20000).encapsulated({}, {good})});
    DcmBuilder undefinedTable = rle(1, 2);
    // Pixel data of undefined length whose first item, the offset table, also has undefined
    // length.
    undefinedTable.element(0x7FE0, 0x0010, "OB", "", DcmBuilder::undefined)
        .raw(undefinedTable.u16(0xFFFE) + undefinedTable.u16(0xE000) + undefinedTable.u32(DcmBuilder::undefined));
    cases.push_back({"undefined offset table", undefinedTable});
    DcmBuilder emptyFragment = rle(1, 2);
    emptyFragment.encapsulated({}, {""});
    cases.push_back({"empty fragment", emptyFragment});
    for (const Case& c : cases) {
        OpenedFile f(c.file.file());
        // A 1 x 1 image holding 99, so any resize or write on a refused frame would show.
        Grey16 image(1, 1, 1, 0);
        image.rows[0][0] = 99;
        EXPECT_EQ(f.dcm.readFrame(image, c.index), 0) << c.name;
        EXPECT_EQ(image.width, 1) << c.name;
        EXPECT_EQ(image.rows[0][0], 99) << c.name;
    }
}

// Samples of a kind the readers cannot decode are never handed out as
// pixels, whether or not the caller checked support first.
TEST(CDcmFileFrames, UndecodableSamplesAreNeverHandedOut) {
    const std::string jpegStream = "\xFF\xD8\xFF\xE0" + std::string(60, '\x11') + "\xFF\xD9";
    DcmBuilder jpeg(DcmSyntax::explicitLittle);
    jpeg.image(1, 2, 8).encapsulated({}, {jpegStream});
    DcmBuilder jpegRgb(DcmSyntax::explicitLittle);
    jpegRgb.image(1, 2, 8, 3, "RGB").encapsulated({}, {jpegStream});
    DcmBuilder jpeg16(DcmSyntax::explicitLittle);
    jpeg16.image(1, 2, 16).encapsulated({}, {jpegStream});
    DcmBuilder ybr(DcmSyntax::explicitLittle);
    ybr.image(1, 2, 8, 3, "YBR_FULL").pixelData("abcdef");
    DcmBuilder rgb16(DcmSyntax::explicitLittle);
    rgb16.image(1, 2, 16, 3, "RGB").pixelData(std::string(12, 'a'));
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"jpeg grey", jpeg.file("1.2.840.10008.1.2.4.50")},
        {"jpeg colour", jpegRgb.file("1.2.840.10008.1.2.4.50")},
        {"jpeg 16-bit", jpeg16.file("1.2.840.10008.1.2.4.70")},
        {"jpeg without a syntax", jpeg.file("")},
        {"ybr", ybr.file()},
        {"16-bit rgb", rgb16.file()},
    };
    // open succeeds on every case, yet each of the three image kinds must be refused and left at
    // width 0.
    for (const auto& c : cases) {
        OpenedFile f(c.file);
        ASSERT_EQ(f.result, 1) << c.name;
        Grey8 grey;
        Grey16 deep;
        CRgbImg colour;
        EXPECT_EQ(f.dcm.readFrame(grey, 0), 0) << c.name;
        EXPECT_EQ(f.dcm.readFrame(deep, 0), 0) << c.name;
        EXPECT_EQ(f.dcm.readFrame(colour, 0), 0) << c.name;
        EXPECT_EQ(grey.width, 0) << c.name;
        EXPECT_EQ(deep.width, 0) << c.name;
        EXPECT_EQ(colour.width, 0) << c.name;
    }
}

TEST(CDcmFileFrames, FrameCountsAndLengthsBeyondTheFileAreBounded) {
    // An absurd frame count: only frames inside the pixel data are read.
    DcmBuilder absurd(DcmSyntax::explicitLittle);
    // Count 2147483647 but 4 bytes of 1 x 2 frames: only frames 0 and 1 exist, and frame
    // 2147483646 would start at byte 4294967292, beyond a 32-bit int.
    absurd.image(1, 2, 8).text(0x0028, 0x0008, "IS", "2147483647").pixelData("abcd");
    OpenedFile a(absurd.file());
    Grey8 image;
    EXPECT_EQ(a.dcm.readFrame(image, 1), 1);
    EXPECT_EQ(a.dcm.readFrame(image, 2), 0);
    EXPECT_EQ(a.dcm.readFrame(image, 2147483646), 0);

    // Pixel data whose length runs past the end of a truncated file: the
    // frames that are there are read, the missing one is not.
    DcmBuilder truncated(DcmSyntax::explicitLittle);
    truncated.image(1, 2, 8).text(0x0028, 0x0008, "IS", "3");
    // Declares 6 bytes but holds 5: frames 0 and 1 fill bytes 0 to 3, and frame 2 would need bytes
    // 4 and 5.
    truncated.element(0x7FE0, 0x0010, "OW", "abcde", 6);
    OpenedFile t(truncated.file());
    EXPECT_EQ(t.dcm.readFrame(image, 1), 1);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned char>{'c', 'd'}));
    EXPECT_EQ(t.dcm.readFrame(image, 2), 0);
}

TEST(CDcmFileFrames, FrameIndexIsNotCutTo16Bits) {
    std::string pixels(65537, 'a');
    pixels.back() = 'z';
    DcmBuilder b(DcmSyntax::explicitLittle);
    // 65537 frames of one byte: index 65536 is the last, 'z', which an index cut to 16 bits would
    // wrap to 0 and read as 'a'.
    b.image(1, 1, 8).text(0x0028, 0x0008, "IS", "65537").pixelData(pixels);
    OpenedFile f(b.file());
    Grey8 image;
    ASSERT_EQ(f.dcm.readFrame(image, 65536), 1);
    EXPECT_EQ(image.rows[0][0], 'z');
    EXPECT_EQ(f.dcm.readFrame(image, 65537), 0);
}
