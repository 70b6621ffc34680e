// The slice-file manager: slots, file and memory modes, its temporary file,
// and the RAW, ISQ and DICOM set-ups.
#include "FileMngr.h"

#include "ByteOrder.h"
#include "CDcmFile.h"
#include "CDib.h"
#include "DcmBuilder.h"
#include "ImportUi.h"
#include "MessageBoxCapture.h"
#include "Paths.h"
#include "SliceFiles.h"
#include "TempFiles.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dravo::test::DcmBuilder;
using dravo::test::DcmSyntax;
using dravo::test::pixels;
using dravo::test::TempDir;
using dravo::test::writeFile;
using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;

FileSlot slotNamed(const wchar_t* name) {
    FileSlot slot;
    // Copies at most one less than the buffer holds, so a longer name is cut and the last element
    // keeps whatever FileSlot's default put there.
    std::wcsncpy(slot.fileName, name, std::size(slot.fileName) - 1);
    return slot;
}

// A slice whose pixels differ from each other and from other seeds' slices.
template <class Image>
Image filled(LONG width, LONG height, int seed) {
    // Each value is seed * 1000 + y * 31 + x; for seed 2 the pixel at x = 1, y = 2 gets 2000 + 62
    // + 1 = 2063.
    std::vector<int> values;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            values.push_back(seed * 1000 + y * 31 + x);
    return dravo::test::imageOf<Image>(width, height, values);
}

fs::path systemTemp() { return fs::path(platform::toNativePath(platform::systemTempFolder())); }

// The memory manager's backing file, used to check that allocMem creates it and clear removes it.
fs::path tempFileOf(const FileMngr& m) { return fs::path(platform::toNativePath(m.getMemMngr().getFileName())); }

// Stands in for the import dialogs: records what it is asked and gives the
// prepared answers.
class FakeImportUi final : public ImportUi {
public:
    // Registration makes FileMngr's import calls reach this object; the destructor unregisters it,
    // so a later test sees no dialog unless it makes its own, as the cancelled-import test
    // expects.
    FakeImportUi() { registerImportUi(this); }
    ~FakeImportUi() { registerImportUi(nullptr); }
    // Copying is deleted because the registration refers to this one object.
    FakeImportUi(const FakeImportUi&) = delete;
    FakeImportUi& operator=(const FakeImportUi&) = delete;

    // Records the description path and the mode it was asked about; an empty rawAnswer makes
    // setupRaw return 0 and leave the width at 0.
    std::optional<RawDataInfo> importRaw(const std::wstring& hdrPath, bool singleFile) override {
        ++rawCalls;
        askedHdr = hdrPath;
        askedSingleFile = singleFile;
        return rawAnswer;
    }
    // Records the stored bit depth the manager reports, so a test can check what the dialog was
    // shown.
    std::optional<std::pair<std::int32_t, std::int32_t>> convertDicom(const CDcmFile& file) override {
        ++dicomCalls;
        askedBitsStored = file.bitsStored;
        return dicomAnswer;
    }
    // Always declines, since no test here reaches a TIFF dialog.
    std::optional<std::pair<std::int32_t, std::int32_t>> convertTiff(const Tiff16Slice&) override {
        return std::nullopt;
    }

    // Both answers start empty, which the manager treats as a cancelled dialog.
    std::optional<RawDataInfo> rawAnswer;
    std::optional<std::pair<std::int32_t, std::int32_t>> dicomAnswer;
    int rawCalls = 0;
    int dicomCalls = 0;
    std::wstring askedHdr;
    bool askedSingleFile = false;
    // Stays -1 while the DICOM dialog has never been asked.
    int askedBitsStored = -1;
};

// Checks the defaults, then that clear drops the volume and its geometry but keeps the digit
// count, the 8-bit switch and the conversion range.
TEST(FileMngr, FreshManagerAndClearKeepTheReadingSettings) {
    FileMngr m;
    EXPECT_EQ(m.getNrDigits(), 4);
    // The pair is upper bound first, then lower bound; the 16-bit TIFF test traces how it scales
    // values.
    EXPECT_EQ(m.getConversionRange(), (std::pair<std::int32_t, std::int32_t>{65535, 0}));
    EXPECT_TRUE(m.getConvertTo8Bit());
    EXPECT_EQ(m.getNrSlices(), 0u);
    Img8 image = filled<Img8>(2, 2, 1);
    // Loading from a manager with no slices fails and also empties the target image.
    EXPECT_FALSE(m.loadSlice(0, image));
    EXPECT_TRUE(image.isEmpty());

    m.setNrDigits(6);
    m.setConvertTo8Bit(false);
    m.setConversionRange({4095, 100});
    // The third argument is the bytes per pixel and the fifth is the binning, as the later getters
    // show.
    ASSERT_TRUE(m.init(3, imgFileTif, 2, CSize(8, 4), 2, L"/data/", 4));
    EXPECT_EQ(m.getNrSlices(), 3u);
    EXPECT_EQ(m.getBinning(), 2);
    m.clear();
    EXPECT_EQ(m.getNrDigits(), 6);
    EXPECT_FALSE(m.getConvertTo8Bit());
    EXPECT_EQ(m.getConversionRange(), (std::pair<std::int32_t, std::int32_t>{4095, 100}));
    EXPECT_EQ(m.getNrSlices(), 0u);
    EXPECT_EQ(m.getSliceSize(), CSize(0, 0));
    EXPECT_EQ(m.getBytesPerPixel(), 1);
    EXPECT_EQ(m.getBinning(), 1);
    EXPECT_EQ(m.getFileType(), 0);
    EXPECT_TRUE(m.getDataFolder().IsEmpty());
}

// Each count, zero, one past maxSlices and the largest 32-bit value, must fail. The failure must
// also wipe the earlier two-slice set-up: no slices, no folder, no slot to set and no memory to
// allocate.
TEST(FileMngr, InitRefusesNoSlicesAndCountsItCannotHold) {
    for (std::uint32_t count : {0u, FileMngr::maxSlices + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        FileMngr m;
        ASSERT_TRUE(m.init(2, imgFileBmp, 1, CSize(4, 4), 1, L"/old/", 4));
        EXPECT_FALSE(m.init(count, imgFileBmp, 1, CSize(4, 4), 1, L"/data/", 4));
        EXPECT_EQ(m.getNrSlices(), 0u);
        EXPECT_TRUE(m.getDataFolder().IsEmpty());
        EXPECT_FALSE(m.setFileSlot(0, slotNamed(L"a.bmp")));
        EXPECT_FALSE(m.allocMem());
    }
}

// A slot index must be below the slice count, so with three slices index 3 is refused and index 2
// accepted.
TEST(FileMngr, SlotsAreBoundedByTheSliceCount) {
    FileMngr m;
    EXPECT_FALSE(m.setFileSlot(0, slotNamed(L"a.bmp")));
    ASSERT_TRUE(m.init(3, imgFileBmp, 1, CSize(4, 4), 1, L"/data/", 4));
    EXPECT_FALSE(m.setFileSlot(3, slotNamed(L"a.bmp")));
    EXPECT_TRUE(m.setFileSlot(2, slotNamed(L"a.bmp")));
    Img8 image;
    EXPECT_FALSE(m.loadSlice(3, image));
}

template <class Image>
class FileMngrMemory : public ::testing::Test {};
using PixelTypes = ::testing::Types<Img8, Img16>;
// Every memory test runs once with 8-bit and once with 16-bit slices.
TYPED_TEST_SUITE(FileMngrMemory, PixelTypes);

TYPED_TEST(FileMngrMemory, SlicesComeBackAsTheyWereStored) {
    using Other = std::conditional_t<std::is_same_v<TypeParam, Img8>, Img16, Img8>;
    // 1 for Img8, 2 for Img16, matching the depth argument of init.
    constexpr int depth = sizeof(typename TypeParam::PixelType);
    const CSize size(5, 3); // rows need padding to the alignment
    FileMngr m;
    // An empty data folder puts the manager in memory mode, where slices live in its temporary
    // file.
    ASSERT_TRUE(m.init(2, imgFileBmp, depth, size, 1, L"", 4));
    // Storing before allocMem fails because there is no slice memory yet.
    EXPECT_FALSE(m.storeSlice(0, slotNamed(L"s0.bmp"), filled<TypeParam>(5, 3, 1))); // no slice memory yet
    ASSERT_TRUE(m.allocMem());
    const fs::path file = tempFileOf(m);
    EXPECT_TRUE(fs::exists(file));

    // Slots may be filled in any order; index 2 of two slices, a negative index and an empty image
    // are all refused.
    EXPECT_TRUE(m.storeSlice(1, slotNamed(L"s1.bmp"), filled<TypeParam>(5, 3, 2)));
    EXPECT_TRUE(m.storeSlice(0, slotNamed(L"s0.bmp"), filled<TypeParam>(5, 3, 1)));
    EXPECT_FALSE(m.storeSlice(2, slotNamed(L"s2.bmp"), filled<TypeParam>(5, 3, 3)));
    EXPECT_FALSE(m.storeSlice(-1, slotNamed(L"s2.bmp"), filled<TypeParam>(5, 3, 3)));
    EXPECT_FALSE(m.storeSlice(0, slotNamed(L"s0.bmp"), TypeParam()));
    // A slice of another size or depth would be stored clipped or not at all.
    EXPECT_FALSE(m.storeSlice(0, slotNamed(L"s0.bmp"), filled<TypeParam>(4, 3, 9)));
    EXPECT_FALSE(m.storeSlice(0, slotNamed(L"s0.bmp"), filled<Other>(5, 3, 9)));

    // Slot 0 must come back with seed 1 and slot 1 with seed 2, although slot 1 was stored first.
    for (int i = 0; i < 2; ++i) {
        TypeParam image;
        ASSERT_TRUE(m.loadSlice(i, image));
        EXPECT_EQ(pixels(image), pixels(filled<TypeParam>(5, 3, i + 1))) << i;
    }
    // Loading into an image of the wrong depth fails and empties it rather than leaving the old
    // pixels.
    Other wrongDepth = filled<Other>(5, 3, 1);
    EXPECT_FALSE(m.loadSlice(0, wrongDepth));
    EXPECT_TRUE(wrongDepth.isEmpty());

    // Clearing the manager deletes its temporary file.
    m.clear();
    EXPECT_FALSE(fs::exists(file));
}

// Each test gets its own temporary folder for slice files, and message boxes are captured instead
// of shown.
class FileMngrFiles : public ::testing::Test {
protected:
    // An 8-bit BMP of width x height whose pixel (x, y from the bottom) is
    // seed + 10 y + x.
    void bmp(const std::string& name, std::int32_t width, std::int32_t height, int seed) {
        dravo::slicefiles::BmpSpec spec;
        spec.width = width;
        spec.height = height;
        spec.palette = dravo::slicefiles::grayPalette();
        // BMP rows are padded to a multiple of 4 bytes: a width of 3 gives a stride of 4, a width
        // of 5 gives 8.
        const std::int32_t stride = (width + 3) / 4 * 4;
        // Row y = 0 comes first in the pixel block, which in a BMP is the bottom row.
        spec.bits.assign(std::size_t(stride * height), 0);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                spec.bits[std::size_t(y * stride + x)] = BYTE(seed + 10 * y + x);
        writeFile(m_dir / name, dravo::slicefiles::makeBmp(spec));
    }
    // A 16-bit TIFF of one row.
    void tiff16(const std::string& name, const std::vector<WORD>& row) {
        dravo::slicefiles::TiffSpec spec;
        spec.width = static_cast<std::uint32_t>(row.size());
        spec.height = 1;
        spec.bitsPerSample = 16;
        // Two bytes per sample, copied in the byte order the WORDs have in memory.
        spec.pixels.resize(row.size() * 2);
        std::memcpy(spec.pixels.data(), row.data(), spec.pixels.size());
        writeFile(m_dir / name, dravo::slicefiles::makeTiff(spec));
    }
    // The folder ends in a slash, in the same form as the other folders passed to init.
    CString folder() const { return CString(m_dir.path().wstring() + L"/"); }

    TempDir m_dir;
    platform::MessageBoxCapture m_boxes;
};

TEST_F(FileMngrFiles, BmpSlicesAreReadFromTheirFilesBottomRowFirst) {
    bmp("scan0000.bmp", 3, 2, 0);
    bmp("scan0001.bmp", 3, 2, 100);
    FileMngr m;
    ASSERT_TRUE(m.init(2, imgFileBmp, 1, CSize(3, 2), 1, folder(), 4));
    ASSERT_TRUE(m.setFileSlot(0, slotNamed(L"scan0000.bmp")));
    ASSERT_TRUE(m.setFileSlot(1, slotNamed(L"scan0001.bmp")));
    Img8 image;
    ASSERT_TRUE(m.loadSlice(1, image));
    // Traced from bmp with seed 100: the bottom row gives 100, 101, 102 and the next row 110, 111,
    // 112.
    EXPECT_EQ(pixels(image), (std::vector<int>{100, 101, 102, 110, 111, 112}));
    // An empty image stays where it was: no slot was touched.
    EXPECT_FALSE(m.storeSlice(0, slotNamed(L"other.bmp"), Img8()));
    ASSERT_TRUE(m.loadSlice(0, image));
    EXPECT_EQ(pixels(image), (std::vector<int>{0, 1, 2, 10, 11, 12}));
}

// A view shows the reader's pixels; loading into an image that holds one
// must not copy the next slice onto the pixels the view points at.
TEST_F(FileMngrFiles, AViewOfASliceGivesWayToTheNextLoad) {
    bmp("scan0000.bmp", 3, 2, 0);
    // The middle file is 5 pixels wide, so it does not fit the 3 x 2 volume.
    bmp("scan0001.bmp", 5, 2, 100);
    bmp("scan0002.bmp", 3, 2, 50);
    FileMngr m;
    ASSERT_TRUE(m.init(3, imgFileBmp, 1, CSize(3, 2), 1, folder(), 4));
    for (std::uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(m.setFileSlot(i, slotNamed((L"scan000" + std::to_wstring(i) + L".bmp").c_str())));
    Img8 image;
    // viewSlice attaches the image to the reader's own pixels instead of copying them.
    ASSERT_TRUE(m.viewSlice(0, image));
    EXPECT_EQ(pixels(image), (std::vector<int>{0, 1, 2, 10, 11, 12}));
    // Loading into the viewing image must detach it first and give it its own copy of slice 2.
    ASSERT_TRUE(m.loadSlice(2, image));
    EXPECT_EQ(pixels(image), (std::vector<int>{50, 51, 52, 60, 61, 62}));
    EXPECT_FALSE(image.attached);
    // A view of a slice that does not fit the volume fails and leaves the image empty.
    EXPECT_FALSE(m.viewSlice(1, image)) << "a slice of another size";
    EXPECT_TRUE(image.isEmpty());
}

TEST_F(FileMngrFiles, SixteenBitTiffSlicesFollowTheConversionSettings) {
    tiff16("w0000.tif", {0, 300, 4095, 65535});
    FileMngr m;
    // With the upper bound 4095 and the lower bound 0, a value v becomes v * 256 / 4096, clamped
    // to 255.
    m.setConversionRange({4095, 0});
    ASSERT_TRUE(m.init(1, imgFileTif, 1, CSize(4, 1), 1, folder(), 4));
    ASSERT_TRUE(m.setFileSlot(0, slotNamed(L"w0000.tif")));
    Img8 reduced;
    ASSERT_TRUE(m.loadSlice(0, reduced));
    // 300 * 256 / 4096 = 18.75, kept as 18; 4095 gives 255.9, kept as 255; 65535 lies above the
    // range and clamps to 255.
    EXPECT_EQ(pixels(reduced), (std::vector<int>{0, 300 * 256 / 4096, 255, 255}));

    // With conversion off and two bytes per pixel, the samples come back unchanged.
    m.setConvertTo8Bit(false);
    ASSERT_TRUE(m.init(1, imgFileTif, 2, CSize(4, 1), 1, folder(), 4));
    ASSERT_TRUE(m.setFileSlot(0, slotNamed(L"w0000.tif")));
    Img16 full;
    ASSERT_TRUE(m.loadSlice(0, full));
    EXPECT_EQ(pixels(full), (std::vector<int>{0, 300, 4095, 65535}));
}

// Slot 0 always holds a good file, so each failure comes from slot 1 alone: unset, missing,
// broken, of the wrong size (4 x 2, 3 x 3, 3 x 1) or of the wrong depth.
TEST_F(FileMngrFiles, SlicesThatCannotBeReadAsTheVolumesAreRefused) {
    bmp("good.bmp", 3, 2, 0);
    bmp("wide.bmp", 4, 2, 0);
    bmp("tall.bmp", 3, 3, 0);
    bmp("short.bmp", 3, 1, 0);
    // The file starts with the two BMP signature bytes but holds nothing else a bitmap needs.
    writeFile(m_dir / "broken.bmp", "BM not a bitmap");
    tiff16("deep.tif", {1, 2, 3});
    struct Case {
        const wchar_t* name; // null: the slot is never set
        ImgFileType type;
    };
    const Case cases[] = {
        {nullptr, imgFileBmp}, {L"missing.bmp", imgFileBmp}, {L"broken.bmp", imgFileBmp},
        {L"wide.bmp", imgFileBmp}, {L"tall.bmp", imgFileBmp}, {L"short.bmp", imgFileBmp},
        {L"deep.tif", imgFileTif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name ? c.name : L"(unset)")));
        FileMngr m;
        // Conversion is off so the 16-bit TIFF is not reduced to 8-bit data, which makes it a
        // depth mismatch.
        m.setConvertTo8Bit(false);
        ASSERT_TRUE(m.init(2, c.type, 1, CSize(3, 2), 1, folder(), 4));
        ASSERT_TRUE(m.setFileSlot(0, slotNamed(L"good.bmp")));
        if (c.name) {
            ASSERT_TRUE(m.setFileSlot(1, slotNamed(c.name)));
        }
        Img8 image = filled<Img8>(3, 2, 1);
        // Every refused load must also empty the image that held the seed-1 pixels.
        EXPECT_FALSE(m.loadSlice(1, image));
        EXPECT_TRUE(image.isEmpty());
    }
    // The manager's depth decides too: an 8-bit slice is no 16-bit one.
    FileMngr m;
    ASSERT_TRUE(m.init(1, imgFileBmp, 2, CSize(3, 2), 1, folder(), 4));
    ASSERT_TRUE(m.setFileSlot(0, slotNamed(L"good.bmp")));
    Img16 image;
    EXPECT_FALSE(m.loadSlice(0, image));
}

TEST(FileMngrTemp, TheSliceMemoryLiesInTheSystemFolderAndSurvivesOtherRunsSweeps) {
    TempDir chosen;
    // Its live temporary file must survive the sweep that the next manager's init makes in the
    // system folder.
    FileMngr other; // stands for another running copy of the program
    ASSERT_TRUE(other.init(1, imgFileBmp, 1, CSize(4, 4), 1, L"", 4));
    ASSERT_TRUE(other.allocMem());
    const fs::path othersFile = tempFileOf(other);
    // A leftover temporary file that init is expected to delete.
    const fs::path stale = systemTemp() / "~QzDEAD.tmp";
    writeFile(stale, "left by a crash");

    FileMngr m;
    // A folder set before init is dropped by init, so the file goes to the system temporary folder
    // and the chosen folder stays empty.
    m.setTempFolder(chosen.path().wstring().c_str());
    EXPECT_FALSE(m.getTempFolder().IsEmpty());
    ASSERT_TRUE(m.init(1, imgFileBmp, 1, CSize(4, 4), 1, L"", 4));
    EXPECT_TRUE(m.getTempFolder().IsEmpty());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(othersFile));
    ASSERT_TRUE(m.allocMem());
    // systemTemp may end in a separator, so comparing its parent_path with the file's parent_path
    // compares the folders.
    EXPECT_EQ(tempFileOf(m).parent_path(), systemTemp().parent_path());
    EXPECT_TRUE(fs::is_empty(chosen.path()));

    // A folder set once the load has begun holds the file.
    FileMngr early;
    early.setTempFolder(chosen.path().wstring().c_str());
    ASSERT_TRUE(early.init(1, imgFileBmp, 1, CSize(4, 4), 1, L"", 4));
    early.setTempFolder(chosen.path().wstring().c_str());
    ASSERT_TRUE(early.allocMem());
    EXPECT_EQ(tempFileOf(early).parent_path(), chosen.path());
}

// The first header block of an ISQ file.
struct IsqSpec {
    std::int32_t width = 4, height = 2, slices = 2;
    std::int32_t rowExtent = 40, thickness = 10, increment = 10;
    std::int32_t minValue = 0, maxValue = 1000;
    std::int32_t extraBlocks = 0;
};

// The first header block, the further blocks (unless leaveOutBlocks) and the samples.
std::string isqFile(const IsqSpec& s, const std::vector<std::int16_t>& samples, bool leaveOutBlocks = false) {
    // One 512-byte block starting with the magic text, with each field written as a little-endian
    // 32-bit value at its offset.
    std::string block(512, '\0');
    std::memcpy(block.data(), "CTDATA-HEADER_V1", 16);
    const auto put = [&block](std::size_t offset, std::int32_t v) {
        std::string le;
        platform::appendLE32(le, static_cast<std::uint32_t>(v));
        block.replace(offset, 4, le);
    };
    put(44, s.width);
    put(48, s.height);
    put(52, s.slices);
    put(56, s.rowExtent);
    put(68, s.thickness);
    put(72, s.increment);
    put(80, s.minValue);
    put(84, s.maxValue);
    // extraBlocks says how many further 512-byte blocks follow, so the header is 512 * (1 +
    // extraBlocks) bytes: 3 gives 2048.
    put(508, s.extraBlocks);
    std::string file = block;
    // Without leaveOutBlocks the further blocks are written as zeros; a negative count adds none.
    if (!leaveOutBlocks)
        file += std::string(std::size_t(std::max(s.extraBlocks, 0)) * 512, '\0');
    for (std::int16_t v : samples)
        platform::appendLE16(file, static_cast<std::uint16_t>(v));
    return file;
}

std::vector<std::int16_t> samplesFor(const IsqSpec& s) {
    // All zero, width * height * slices samples: 4 * 2 * 2 = 16 for the default spec.
    return std::vector<std::int16_t>(std::size_t(s.width) * std::size_t(s.height) * std::size_t(s.slices), 0);
}

TEST(FileMngrIsq, TheHeaderGivesTheRawDescription) {
    struct Case {
        IsqSpec spec;
        std::int32_t headerSize;
        // zStep is increment over thickness: 20 / 10 gives 2, 15 / 10 gives 2, 14 / 10 gives 1,
        // and a thickness of 0 gives 1.
        std::uint32_t zStep;
    };
    IsqSpec blocks;
    blocks.extraBlocks = 3;
    IsqSpec step20, step15, step14, thick0, wide, minMax;
    step20.increment = 20;
    step15.increment = 15;
    step14.increment = 14;
    thick0.thickness = 0;
    wide.width = 1024;
    wide.height = 1;
    wide.slices = 1;
    wide.rowExtent = 10240;
    minMax.minValue = -1000;
    minMax.maxValue = 0x12345;
    const Case cases[] = {
        {IsqSpec{}, 512, 1}, {blocks, 2048, 1}, {step20, 512, 2}, {step15, 512, 2},
        {step14, 512, 1},    {thick0, 512, 1},  {wide, 512, 1},   {minMax, 512, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec.extraBlocks << " blocks, " << c.spec.increment << "/"
                                        << c.spec.thickness << ", width " << c.spec.width);
        writeFile(dir / "a.isq", isqFile(c.spec, samplesFor(c.spec)));
        FileMngr m;
        ASSERT_EQ(m.setupIsq((dir / "a.isq").wstring().c_str()), 1);
        const RawDataInfo& info = *m.getRawInfo();
        EXPECT_EQ(info.headerSize, c.headerSize);
        EXPECT_EQ(info.dataType, rawSignedShort);
        EXPECT_EQ(info.byteOrder, 0);
        EXPECT_EQ(info.scanOrder, 1);
        EXPECT_EQ(info.width, c.spec.width);
        EXPECT_EQ(info.height, c.spec.height);
        EXPECT_EQ(info.zSize, c.spec.slices);
        EXPECT_EQ(info.zOrigin, 0);
        EXPECT_EQ(info.zStep, c.zStep);
        // Every case has 10 micrometres a pixel: 40 over 4 or 10240 over 1024.
        EXPECT_DOUBLE_EQ(info.pixelSize[0], 0.01);
        EXPECT_DOUBLE_EQ(info.pixelSize[1], 0.01);
        EXPECT_DOUBLE_EQ(info.pixelSize[2], 0.01 * c.zStep);
        // The limits are kept as 16-bit values: -1000 becomes 64536 and 0x12345 becomes 0x2345,
        // that is 9029.
        EXPECT_EQ(info.minValue, std::uint64_t(std::uint16_t(c.spec.minValue)));
        EXPECT_EQ(info.maxValue, std::uint64_t(std::uint16_t(c.spec.maxValue)));
    }

    // A negative row extent gives a pixel size of 0 instead of a negative one.
    IsqSpec negativeExtent;
    negativeExtent.rowExtent = -40;
    writeFile(dir / "n.isq", isqFile(negativeExtent, samplesFor(negativeExtent)));
    FileMngr m;
    ASSERT_EQ(m.setupIsq((dir / "n.isq").wstring().c_str()), 1);
    EXPECT_EQ(m.getRawInfo()->pixelSize[0], 0.0);
}

TEST(FileMngrIsq, TheRawReaderFindsTheSlicesBehindTheHeader) {
    IsqSpec spec;
    spec.extraBlocks = 1;
    std::vector<std::int16_t> samples = samplesFor(spec);
    // Each slice holds 4 * 2 = 8 samples, so from index 8 on every sample belongs to the second
    // slice.
    std::fill(samples.begin() + 8, samples.end(), std::int16_t(1000)); // the second slice
    TempDir dir;
    writeFile(dir / "v.isq", isqFile(spec, samples));
    const std::wstring path = (dir / "v.isq").wstring();
    FileMngr m;
    ASSERT_EQ(m.setupIsq(path.c_str()), 1);
    // The raw slice format is set for CDib reads with imgFileRaw and must be reset at the end so
    // later reads do not use it.
    setRawSliceFormat(*m.getRawInfo());
    CDib dib;
    for (int slice = 0; slice < 2; ++slice) {
        ASSERT_GT(dib.read(path, imgFileRaw, slice), 0);
        EXPECT_EQ(dib.getSize(), CSize(4, 2));
        // Against the header range 0 to 1000, the zeros read as 0 and the 1000s as 255.
        EXPECT_EQ(dib.getBits()[0], slice == 0 ? 0 : 255) << slice;
    }
    resetRawSliceFormat();
}

TEST(FileMngrIsq, HostileOrForeignFilesAreRefused) {
    // The header block of the default two slices with one change, and the
    // 16 samples of those slices.
    const auto with = [](auto change) {
        IsqSpec spec;
        change(spec);
        // leaveOutBlocks writes no further blocks, so a block count larger than zero points past
        // the file.
        return isqFile(spec, std::vector<std::int16_t>(16), true);
    };
    const std::string good = with([](IsqSpec&) {});
    std::string badMagic = good;
    // Changes the last character of the magic text.
    badMagic[15] = '2';
    const std::pair<const char*, std::string> cases[] = {
        {"short", std::string(511, 'C')},
        {"header only, cut", good.substr(0, 500)},
        {"bad magic", badMagic},
        {"last slice cut short", good.substr(0, good.size() - 1)},
        {"zero width", with([](IsqSpec& s) { s.width = 0; })},
        {"negative height", with([](IsqSpec& s) { s.height = -2; })},
        {"no slices", with([](IsqSpec& s) { s.slices = 0; })},
        {"negative block count", with([](IsqSpec& s) { s.extraBlocks = -1; })},
        {"block count beyond the file", with([](IsqSpec& s) { s.extraBlocks = 0x7FFFFFFF; })},
        {"slices beyond the file", with([](IsqSpec& s) { s.slices = 0x7FFFFFFF; })},
        {"slice of 2^62 bytes", with([](IsqSpec& s) { s.width = s.height = 0x7FFFFFFF; })},
    };
    TempDir dir;
    writeFile(dir / "good.isq", good);
    FileMngr m;
    // A good set-up first, so each refusal must reset the description to width 0 and header size
    // 0, not just fail.
    ASSERT_EQ(m.setupIsq((dir / "good.isq").wstring().c_str()), 1);
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeFile(dir / "x.isq", bytes);
        EXPECT_EQ(m.setupIsq((dir / "x.isq").wstring().c_str()), 0);
        EXPECT_EQ(m.getRawInfo()->width, 0);
        EXPECT_EQ(m.getRawInfo()->headerSize, 0);
    }
    // A missing file is refused too.
    EXPECT_EQ(m.setupIsq((dir / "none.isq").wstring().c_str()), 0);
}

// A DICOM file of the given stored bits with its geometry attributes; an
// empty text leaves the attribute out.
std::string dicomFile(std::uint16_t bits, const std::string& spacing, const std::string& between,
                      const std::string& thickness, const std::string& frames) {
    DcmBuilder b(DcmSyntax::explicitLittle);
    if (!thickness.empty())
        b.text(0x0018, 0x0050, "DS", thickness);
    if (!between.empty())
        b.text(0x0018, 0x0088, "DS", between);
    if (!frames.empty())
        b.text(0x0028, 0x0008, "IS", frames);
    b.image(3, 5, bits);
    if (!spacing.empty())
        b.text(0x0028, 0x0030, "DS", spacing);
    // Stored bytes are 3 * 5 samples, 1 or 2 bytes each, times the frames; an odd count is padded
    // by one, so 8-bit data of one frame takes 16 bytes.
    const std::size_t bytes = 3 * 5 * (bits > 8 ? 2 : 1) * std::size_t(frames.empty() ? 1 : std::stoi(frames));
    b.pixelData(std::string(bytes + bytes % 2, '\0'));
    return b.file();
}

TEST(FileMngrDicom, EightBitDataNeedsNoDialog) {
    struct Case {
        const char* spacing;
        const char* between;
        const char* thickness;
        const char* frames;
        std::int32_t zSize;
        std::uint32_t zStep;
        double x, y, z;
    };
    // The z size is the spacing between slices, else the thickness, else 0; zStep is z over the
    // first in-plane spacing with at least 1. For 1.5 over 0.5 the step is 3, for 1.2 it is 2, and
    // for 0.1 it is 1. A zero or missing spacing zeroes all three sizes, and a single spacing
    // value serves both axes.
    const Case cases[] = {
        {"0.5\\0.25", "1.5", "0.7", "4", 4, 3, 0.5, 0.25, 1.5},
        {"0.5\\0.25", "", "1.2", "", 1, 2, 0.5, 0.25, 1.2},
        {"0.5\\0.25", "0.1", "", "2", 2, 1, 0.5, 0.25, 0.1},
        {"0.5\\0.25", "", "", "", 1, 1, 0.5, 0.25, 0.0},
        {"0\\0", "1.5", "1.5", "", 1, 1, 0.0, 0.0, 0.0},
        {"", "1.5", "", "", 1, 1, 0.0, 0.0, 0.0},
        {"0.4", "0.8", "", "", 1, 2, 0.4, 0.4, 0.8},
    };
    TempDir dir;
    platform::MessageBoxCapture boxes;
    FakeImportUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing << " / " << c.between << " / " << c.thickness);
        writeFile(dir / "s.dcm", dicomFile(8, c.spacing, c.between, c.thickness, c.frames));
        FileMngr m;
        ASSERT_EQ(m.setupDcm((dir / "s.dcm").wstring().c_str()), 1);
        const RawDataInfo& info = *m.getRawInfo();
        EXPECT_EQ(info.width, 5);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.zSize, c.zSize);
        EXPECT_EQ(info.zOrigin, 0);
        EXPECT_EQ(info.zStep, c.zStep);
        EXPECT_DOUBLE_EQ(info.pixelSize[0], c.x);
        EXPECT_DOUBLE_EQ(info.pixelSize[1], c.y);
        EXPECT_DOUBLE_EQ(info.pixelSize[2], c.z);
        // 8-bit data keep data type 0 and no value range.
        EXPECT_EQ(info.dataType, 0);
        EXPECT_EQ(info.minValue, 0u);
        EXPECT_EQ(info.maxValue, 0u);
    }
    // No case needs the DICOM dialog or shows a message box.
    EXPECT_EQ(ui.dicomCalls, 0);
    EXPECT_TRUE(boxes.shown().empty());

    FileMngr m;
    // A missing file returns 0.
    EXPECT_EQ(m.setupDcm((dir / "none.dcm").wstring().c_str()), 0);
}

TEST(FileMngrDicom, WiderDataTakesTheRangeChosenInTheDialog) {
    TempDir dir;
    writeFile(dir / "ct.dcm", dicomFile(16, "0.5\\0.5", "1.0", "", "2"));
    const CString path = (dir / "ct.dcm").wstring().c_str();
    FakeImportUi ui;
    // The dialog's answer is stored as the lower and upper bounds; the step is 1.0 over 0.5 = 2.
    ui.dicomAnswer = std::pair<std::int32_t, std::int32_t>{-1024, 3071};
    FileMngr m;
    ASSERT_EQ(m.setupDcm(path), 1);
    EXPECT_EQ(ui.dicomCalls, 1);
    EXPECT_EQ(ui.askedBitsStored, 12);
    EXPECT_EQ(RawDataInfo::slotValue<std::int32_t>(m.getRawInfo()->minValue), -1024);
    EXPECT_EQ(RawDataInfo::slotValue<std::int32_t>(m.getRawInfo()->maxValue), 3071);
    EXPECT_EQ(m.getRawInfo()->zStep, 2u);

    ui.dicomAnswer.reset();
    // A declined dialog makes setupDcm return 0 and resets the description.
    EXPECT_EQ(m.setupDcm(path), 0);
    EXPECT_EQ(m.getRawInfo()->width, 0);
}

TEST(FileMngrRaw, TheDialogGetsTheDescriptionFileAndGivesTheFormat) {
    FakeImportUi ui;
    RawDataInfo answer;
    answer.width = 640;
    answer.height = 480;
    answer.zSize = 100;
    answer.dataType = rawUnsignedShort;
    ui.rawAnswer = answer;
    FileMngr m;
    ASSERT_EQ(m.setupRaw(L"/data/CT/Scan0001.RAW", false), 1);
    // For a series (second argument false), the description file asked for is scan.hdr beside
    // Scan0001.RAW; for a single file it is the file's own name with .hdr.
    EXPECT_EQ(ui.askedHdr, L"/data/CT/scan.hdr");
    EXPECT_FALSE(ui.askedSingleFile);
    EXPECT_EQ(m.getRawInfo()->width, 640);
    EXPECT_EQ(m.getRawInfo()->dataType, rawUnsignedShort);

    ui.rawAnswer.reset();
    // With no answer prepared, the dialog counts as cancelled: 0 is returned and the width is
    // reset.
    EXPECT_EQ(m.setupRaw(L"/data/CT/volume.raw", true), 0);
    EXPECT_EQ(ui.askedHdr, L"/data/CT/volume.hdr");
    EXPECT_TRUE(ui.askedSingleFile);
    EXPECT_EQ(m.getRawInfo()->width, 0);
}

TEST(FileMngrImport, WithoutTheDialogsTheImportsEndAsCancelledWithoutAsking) {
    TempDir dir;
    writeFile(dir / "ct.dcm", dicomFile(16, "0.5\\0.5", "", "", ""));
    platform::MessageBoxCapture boxes;
    FileMngr m;
    // No FakeImportUi is registered here, so both imports must end as cancelled without any
    // message box.
    EXPECT_EQ(m.setupRaw(L"/data/scan0001.raw", false), 0);
    EXPECT_EQ(m.setupDcm((dir / "ct.dcm").wstring().c_str()), 0);
    EXPECT_EQ(m.getRawInfo()->width, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

// A window is chosen among at most 2^16 stored values: deeper data are
// refused before the dialog opens.
TEST(FileMngrDicom, MoreThanSixteenStoredBitsAreRefused) {
    TempDir dir;
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.us(0x0028, 0x0002, 1).text(0x0028, 0x0004, "CS", "MONOCHROME2");
    // Bits allocated are 16 and bits stored 20, more stored bits than allocated.
    b.us(0x0028, 0x0010, 3).us(0x0028, 0x0011, 5).us(0x0028, 0x0100, 16);
    b.us(0x0028, 0x0101, 20).us(0x0028, 0x0102, 19);
    b.pixelData(std::string(30, '\0'));
    writeFile(dir / "deep.dcm", b.file());
    platform::MessageBoxCapture boxes;
    FakeImportUi ui;
    ui.dicomAnswer = std::pair<std::int32_t, std::int32_t>{0, 255};
    FileMngr m;
    // The refusal happens before the dialog, with exactly one message box.
    EXPECT_EQ(m.setupDcm((dir / "deep.dcm").wstring().c_str()), 0);
    EXPECT_EQ(ui.dicomCalls, 0);
    EXPECT_EQ(m.getRawInfo()->width, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Unsupported data allocation type detected.");
}

} // namespace
