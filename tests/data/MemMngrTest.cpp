/*
 * MemMngr backs a count of equal-size items with one temporary file, in a given folder or the
 * system temporary one. It hands out mapped views of whole items or byte ranges, and reads and
 * writes pieces through the file. An item is sized up to whole 65536-byte granules. A manager
 * created with slice geometry also records width, height, row alignment and bytes per pixel, which
 * MappedImg turns into an image view. After release the file is gone and mapping yields null, and
 * deleteStaleTempFiles sweeps leftover files of the manager's name pattern.
 */
#include "MappedImg.h"
#include "MemMngr.h"

#include "FileFind.h"
#include "MessageBoxCapture.h"
#include "Paths.h"
#include "TempFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dravo::test::TempDir;

// getFileName gives the platform's name form, and toNativePath makes it usable by std::filesystem.
fs::path pathOf(const MemMngr& m) { return fs::path(platform::toNativePath(m.getFileName())); }

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(MemMngr, ZeroCountOrSizeCreatesNoFile) {
    TempDir dir;
    MemMngr m;
    // A zero or negative count, or a zero size, is refused before anything is written.
    EXPECT_FALSE(m.create(0, 1000, dir.path().wstring().c_str()));
    EXPECT_FALSE(m.create(3, 0, dir.path().wstring().c_str()));
    EXPECT_FALSE(m.create(-1, 1000, dir.path().wstring().c_str()));
    EXPECT_TRUE(namesIn(dir.path()).empty());
    EXPECT_EQ(m.getNrItems(), 0);
}

TEST(MemMngr, ItemsAreWholeAllocationGranules) {
    struct Case {
        LONG items;
        ULONGLONG size, itemSize;
    };
    // 100000 bytes round up to two granules, 131072. 65536 is already whole, and a single byte
    // still takes 65536.
    for (auto c : {Case{3, 100000, 131072}, Case{2, 65536, 65536}, Case{1, 1, 65536}}) {
        MemMngr m;
        ASSERT_TRUE(m.create(c.items, c.size, nullptr));
        EXPECT_EQ(m.getItemSize(), c.itemSize);
        EXPECT_EQ(m.getNrItems(), c.items);
        const fs::path file = pathOf(m);
        EXPECT_EQ(fs::file_size(file), c.itemSize * ULONGLONG(c.items));
        EXPECT_EQ(file.parent_path(), fs::path(platform::toNativePath(platform::systemTempFolder())).parent_path());
        // The name after the last '/' must be "~Qz", five characters and ".tmp".
        EXPECT_TRUE(platform::matchWildcard(L"~Qz?????.tmp", m.getFileName() + std::wstring(m.getFileName()).rfind(L'/') + 1));
    }
}

TEST(MemMngr, SliceGeometrySizesTheItems) {
    TempDir dir;
    MemMngr m;
    ASSERT_TRUE(m.create(2, CSize(512, 512), 4, 2, dir.path().wstring().c_str()));
    // (512 + 4) * 512 * 2 = 528384 bytes, just over eight granules, so nine: 9 * 65536 = 589824.
    EXPECT_EQ(m.getItemSize(), 589824u); // (512 + 4) * 512 * 2 rounded up
    EXPECT_EQ(m.getItemPixelSize(), CSize(512, 512));
    EXPECT_EQ(m.getRowAlignment(), 4);
    EXPECT_EQ(m.getBytesPerPixel(), 2);
    EXPECT_EQ(pathOf(m).parent_path(), dir.path());
    // A zero width or zero bytes per pixel is refused.
    EXPECT_FALSE(m.create(2, CSize(0, 512), 4, 2, nullptr));
    EXPECT_FALSE(m.create(2, CSize(512, 512), 4, 0, nullptr));
}

TEST(MemMngr, ItemsMapByIndexAndKeepTheirBytes) {
    MemMngr m;
    ASSERT_TRUE(m.create(3, 70000, nullptr));
    // Index 3 is past the three items.
    EXPECT_EQ(m.mapItem(3, false), nullptr);
    for (UINT i = 0; i < 3; ++i) {
        // The second argument false maps for writing. True, used below, maps read-only, and the
        // same flag goes to unmapItem.
        auto* bytes = static_cast<BYTE*>(m.mapItem(i, false));
        ASSERT_NE(bytes, nullptr);
        bytes[0] = BYTE(10 + i);
        bytes[69999] = BYTE(20 + i);
        m.unmapItem(bytes, false);
    }
    // Mapping item 2 again after unmapping shows the bytes written through the earlier view.
    auto* last = static_cast<const BYTE*>(m.mapItem(2, true));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last[0], 12);
    EXPECT_EQ(last[69999], 22);
    m.unmapItem(const_cast<BYTE*>(last), true);
    // Unmapping null is tolerated.
    m.unmapItem(nullptr, false);
}

// A range of an item maps on its own, wherever in the item it starts.
TEST(MemMngr, RangesOfAnItemMapAloneAndStayInsideIt) {
    MemMngr m;
    ASSERT_TRUE(m.create(2, 200000, nullptr));
    auto* bytes = static_cast<BYTE*>(m.mapItem(1, false));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 200000; ++i)
        bytes[i] = BYTE(i * 7);
    m.unmapItem(bytes, false);

    // 70001 is not a granule boundary, yet data points at that exact byte.
    MemMngr::RangeView range = m.mapRange(1, 70001, 1000);
    ASSERT_NE(range.data, nullptr);
    EXPECT_EQ(range.data[0], BYTE(70001 * 7));
    EXPECT_EQ(range.data[999], BYTE(71000 * 7));
    // unmapRange clears the view it is given.
    m.unmapRange(range);
    EXPECT_EQ(range.data, nullptr);

    const ULONGLONG size = m.getItemSize();
    // These are refused: an item past the count, an offset at the item's end, a range running past
    // it, and an empty range.
    EXPECT_EQ(m.mapRange(2, 0, 1).data, nullptr);
    EXPECT_EQ(m.mapRange(0, size, 1).data, nullptr);
    EXPECT_EQ(m.mapRange(0, 1, size).data, nullptr);
    EXPECT_EQ(m.mapRange(0, 0, 0).data, nullptr);
}

// Pieces written through the file land back to back where a view of the
// item sees them, and read back the same way; nothing outside an item is
// touched.
TEST(MemMngr, PiecesAreWrittenAndReadThroughTheFileWithinAnItem) {
    MemMngr m;
    ASSERT_TRUE(m.create(3, 100000, nullptr));
    const ULONGLONG size = m.getItemSize();
    const std::string a = "head", b(70000, 'x');
    const platform::WritePiece pieces[] = {{a.data(), a.size()}, {b.data(), b.size()}};
    // 4 + 70000 = 70004 bytes written at size - 70004 end exactly at the item's end.
    ASSERT_TRUE(m.write(1, size - 70004, pieces));

    const auto* item = static_cast<const BYTE*>(m.mapItem(1, true));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + size - 70004), 5), "headx");
    // The byte before the write is still 0, as in a new file.
    EXPECT_EQ(item[size - 70005], 0);
    m.unmapItem(const_cast<BYTE*>(item), true);

    std::string first(4, '\0'), rest(3, '\0');
    const platform::ReadPiece back[] = {{first.data(), 4}, {rest.data(), 3}};
    // The two read pieces fill 4 and then 3 bytes consecutively from the same offset.
    ASSERT_TRUE(m.read(1, size - 70004, back));
    EXPECT_EQ(first + rest, "headxxx");

    EXPECT_FALSE(m.write(1, size - 70003, pieces)) << "one byte past the item";
    // Item 3 is past the count, and a read at the item's end is refused as well.
    EXPECT_FALSE(m.write(3, 0, pieces));
    EXPECT_FALSE(m.read(0, size, back));
    const auto* next = static_cast<const BYTE*>(m.mapItem(2, true));
    ASSERT_NE(next, nullptr);
    // Item 2 still starts with 0, so the write ending at item 1's end did not spill.
    EXPECT_EQ(next[0], 0);
    m.unmapItem(const_cast<BYTE*>(next), true);
    m.release();
    // After release no write is accepted.
    EXPECT_FALSE(m.write(0, 0, pieces));
}

TEST(MemMngr, AMissingFolderFallsBackToTheSystemTemporaryFolder) {
    TempDir dir;
    const std::wstring missing = (dir.path() / "missing").wstring();
    MemMngr m;
    ASSERT_TRUE(m.create(1, 10, missing.c_str()));
    EXPECT_EQ(pathOf(m).parent_path(), fs::path(platform::toNativePath(platform::systemTempFolder())).parent_path());
}

TEST(MemMngr, ReleaseDeletesTheFileOnce) {
    MemMngr m;
    ASSERT_TRUE(m.create(1, CSize(4, 4), 4, 1, nullptr));
    const fs::path file = pathOf(m);
    ASSERT_TRUE(fs::exists(file));
    // release returns 1 each time, clears the count and the file name, and keeps the geometry. A
    // later mapItem gets null.
    EXPECT_EQ(m.release(), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(m.getNrItems(), 0);
    EXPECT_EQ(m.getFileName()[0], L'\0');
    EXPECT_EQ(m.getBytesPerPixel(), 1); // the geometry stays
    EXPECT_EQ(m.release(), 1);
    EXPECT_EQ(m.mapItem(0, false), nullptr);
}

TEST(MemMngr, AMappingThatCannotBeMadeIsReportedAndLeavesNoFile) {
    TempDir dir;
    platform::MessageBoxCapture boxes;
    MemMngr m;
    // Two items of 2^62 bytes cannot be mapped. The message gives the space as 2^63 / 2^20 =
    // 8796093022208 Mb and is shown once.
    EXPECT_FALSE(m.create(2, ULONGLONG{1} << 62, dir.path().wstring().c_str()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              L"Try to find 8796093022208.00 Mb disk space for this operation or reduce size of images");
    // The low four bits of the style hold the button set, here OK alone.
    EXPECT_EQ(boxes.shown()[0].style & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_EQ(m.mapItem(0, false), nullptr);
    // A MappedImg over the failed manager has no data.
    MappedImg view(&m, 0, 0);
    EXPECT_EQ(view.data, nullptr);
    m.release();
    // The failed create leaves nothing in the folder.
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(MemMngr, TheSweepDeletesOnlyUnheldFilesOfItsPattern) {
    TempDir dir;
    const std::wstring folder = dir.path().wstring();
    MemMngr live;
    ASSERT_TRUE(live.create(1, 100, folder.c_str()));
    // The live file stays open and mapped during the sweep.
    MappedImg held(&live, 0, 0);
    // Names with one to five characters between "~Qz" and ".tmp" are swept. Six characters,
    // another extension or another prefix are left alone.
    for (const char* name : {"~Qz12AB.tmp", "~QzFFFFF.tmp", "~Qz1.tmp", "other.tmp", "~Qz12.txt", "~Qz123456.tmp"})
        dravo::test::writeFile(dir / name, "x");
    deleteStaleTempFiles(folder.c_str());
    std::vector<std::string> left = namesIn(dir.path());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"other.tmp", "~Qz12.txt", "~Qz123456.tmp",
                                         pathOf(live).filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST(MemMngr, TheSweepOfAMissingFolderLooksInTheSystemTemporaryFolder) {
    // This writes into the real system temporary folder and relies on the sweep to remove the
    // file.
    const fs::path stale = fs::path(platform::toNativePath(platform::systemTempFolder())) / "~QzBEEF.tmp";
    dravo::test::writeFile(stale, "x");
    TempDir dir;
    // The missing folder sends the sweep to the system temporary folder.
    deleteStaleTempFiles((dir.path() / "missing").wstring().c_str());
    EXPECT_FALSE(fs::exists(stale));
}

TEST(MappedImg, ViewsFollowTheSliceGeometry) {
    MemMngr plain;
    ASSERT_TRUE(plain.create(2, 1000, nullptr));
    // Without slice geometry only the raw data is mapped, and neither image view is set.
    MappedImg raw(&plain, 1, 0);
    EXPECT_NE(raw.data, nullptr);
    EXPECT_EQ(raw.view8.rows, nullptr);
    EXPECT_EQ(raw.view16.rows, nullptr);

    MemMngr slices;
    ASSERT_TRUE(slices.create(3, CSize(5, 3), 4, 2, nullptr));
    {
        MappedImg slice(&slices, 2, 0);
        ASSERT_EQ(slice.view16.width, 5);
        EXPECT_EQ(slice.view16.height, 3);
        // Five 2-byte pixels take 10 bytes, and padding to the alignment of 4 gives 12.
        EXPECT_EQ(slice.view16.rowBytes, 12);
        // attached 1 means the view refers to the mapped bytes instead of owning them.
        EXPECT_EQ(slice.view16.attached, 1);
        EXPECT_EQ(slice.view8.rows, nullptr);
        slice.view16.rows[2][4] = 4242;
        // flush on a writable view returns TRUE.
        EXPECT_EQ(slice.flush(), TRUE);
    }
    // The third argument 1 maps read-only, and the 4242 written through the earlier view is there.
    MappedImg again(&slices, 2, 1);
    EXPECT_TRUE(again.isReadOnly());
    EXPECT_EQ(again.view16.rows[2][4], 4242);
    // A read-only view has nothing to flush and returns 0.
    EXPECT_EQ(again.flush(), 0);
    // A failed map clears both data and view. Index 3 is past the count, and a null owner or index
    // -1 fail as well.
    EXPECT_FALSE(again.map(&slices, 3, 1));
    EXPECT_EQ(again.data, nullptr);
    EXPECT_EQ(again.view16.rows, nullptr);
    EXPECT_FALSE(again.map(nullptr, 0, 1));
    EXPECT_FALSE(again.map(&slices, -1, 1));
    EXPECT_TRUE(again.map(&slices, 0, 0));
    // getIndex reports the item now mapped.
    EXPECT_EQ(again.getIndex(), 0);
    again.release();
    // release drops the owner.
    EXPECT_EQ(again.getOwner(), nullptr);
}

} // namespace
