/*
 * Checks the emulated Win32 file-mapping and virtual-memory calls, and the MappedFile reader,
 * against the Windows rules. The tests create files in a TempDir, map views at offsets that must
 * be multiples of the 65536-byte allocation granularity, and compare the error codes left by
 * failing calls. One test writes past 4 GiB in a sparse file, which exercises the split of a
 * 64-bit offset into high and low DWORDs, and then reads the data back through MappedFile.
 */
#include "FileMapping.h"
#include "Files.h"
#include "MappedFile.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using dravo::test::TempDir;
using dravo::test::writeFile;

namespace {

// Converts a filesystem path into the wide form that the Win32-style calls take.
std::wstring wide(const std::filesystem::path& p) { return platform::fromNativePath(p.string()); }

// Opens the file with read and write sharing and the temporary attribute; the disposition chooses
// between creating and opening.
HANDLE openReadWrite(const std::wstring& path, DWORD disposition) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

} // namespace

TEST(FileMapping, SystemInfoGivesTheWindowsGranularity) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    // 65536 is the granularity from which the other tests build their view offsets.
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
    EXPECT_GT(info.dwPageSize, 0u);
    EXPECT_EQ(info.dwAllocationGranularity % info.dwPageSize, 0u);
}

TEST(FileMapping, WritesBeyondFourGibibytesReachASecondMapping) {
    TempDir dir;
    const std::wstring path = wide(dir / "big.tmp");
    // 1 << 32 is 4 GiB, and adding 3 * 65536 keeps the offset a multiple of the granularity, as
    // MapViewOfFile requires.
    const ULONGLONG offset = (ULONGLONG{1} << 32) + 3 * 65536ULL;
    const DWORD item = 65536;

    HANDLE file = openReadWrite(path, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A sparse file of 4 GiB and more, so that the test costs no disk space.
    LARGE_INTEGER end{};
    // Moving the pointer to offset + item and setting the end there gives a size of 4 GiB + 4 *
    // 65536 bytes without writing any data.
    end.QuadPart = static_cast<LONGLONG>(offset + item);
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    if (!SetEndOfFile(file)) {
        CloseHandle(file);
        GTEST_SKIP() << "the file system holds no file of this size";
    }
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    CloseHandle(file); // the mapping keeps the file open

    // The offset goes in as two DWORDs: the high 32 bits, here 1, and the low 32 bits, here 3 *
    // 65536.
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(offset >> 32),
                                                   static_cast<DWORD>(offset), item));
    ASSERT_NE(view, nullptr);
    std::memcpy(view + 100, "far away", 8);
    EXPECT_TRUE(FlushViewOfFile(view + 100, 8));
    EXPECT_TRUE(UnmapViewOfFile(view));
    // A second unmap of the same address fails with ERROR_INVALID_ADDRESS.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_ADDRESS});
    CloseHandle(mapping);

    platform::MappedFile reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    ASSERT_EQ(reader.size(), offset + item);
    EXPECT_EQ(std::memcmp(reader.data() + offset + 100, "far away", 8), 0);
    // The byte just before the written text reads as zero, since that part of the extended file
    // was never written.
    EXPECT_EQ(reader.data()[offset + 99], std::byte{0});
}

TEST(FileMapping, GrowsTheFileAndRejectsBadRequests) {
    TempDir dir;
    HANDLE file = openReadWrite(wide(dir / "grow.tmp"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // A size of 0 means the file's own size, which is 0 here, so the mapping is refused.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_INVALID}) << "an empty file needs a size";
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0x40000000u, 0, nullptr), nullptr)
        << "2^62 bytes fit on no disk";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});

    // A size larger than the file grows the file to 3 * 65536 bytes, as GetFileSize then shows.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 3 * 65536, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetFileSize(file, nullptr), 3u * 65536u);

    // 4096 is a page multiple but not a multiple of 65536, so the view is refused.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 4096), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_MAPPED_ALIGNMENT});
    // A view of 2 * 65536 bytes from 2 * 65536 would end at 4 * 65536, past the 3 * 65536-byte
    // mapping.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * 65536, 2 * 65536), nullptr) << "beyond the mapping";
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr) << "a file handle is no mapping";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

    // A size of 0 maps from the offset to the end of the mapping, 2 * 65536 bytes, so the last
    // readable index is 2 * 65536 - 1.
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<const char*>(view)[2 * 65536 - 1], 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);

    HANDLE readOnly = CreateFileW(wide(dir / "grow.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    // A handle opened only for reading cannot back a PAGE_READWRITE mapping.
    EXPECT_EQ(CreateFileMappingW(readOnly, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(readOnly);
}

TEST(FileMapping, WithoutAFileTheMappingLivesInMemory) {
    // INVALID_HANDLE_VALUE in place of a file gives a mapping backed by memory.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * 65536, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* a = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 65536, 65536));
    auto* b = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(a && b);
    a[5] = 42;
    EXPECT_EQ(b[65536 + 5], 42) << "two views share the pages";
    CloseHandle(mapping);
    EXPECT_EQ(b[65536 + 5], 42) << "views outlive the handle";
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);

    // A high DWORD of 0x40000000 asks for 2^62 bytes; without a file this fails with
    // ERROR_NOT_ENOUGH_MEMORY, where a file gave ERROR_DISK_FULL.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0x40000000u, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
}

TEST(VirtualMemory, CommittedMemoryIsZeroAndAbsurdSizesFail) {
    // Five bytes past three granules check that the last, partial page is committed and zeroed
    // too.
    const SIZE_T size = 3 * 65536 + 5;
    auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[size - 1], 0);
    p[size - 1] = 7;
    EXPECT_FALSE(VirtualFree(p, size, MEM_RELEASE)) << "release takes size 0";
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    // A second release of the freed region fails.
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));

    EXPECT_EQ(VirtualAlloc(nullptr, SIZE_T{1} << 62, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
}

TEST(MappedFileClass, OpensWholeFilesAndFailsCleanly) {
    TempDir dir;
    writeFile(dir / "Slice.dcm", "DICM-data");
    writeFile(dir / "empty.dcm", "");
    platform::MappedFile file;
    // slice.DCM differs in case from Slice.dcm on disk, and the open still finds it.
    ASSERT_TRUE(file.open(wide(dir / "slice.DCM").c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), "DICM-data");
    // Opening again replaces the earlier file, and an empty file opens with size 0.
    EXPECT_TRUE(file.open(wide(dir / "empty.dcm").c_str()));
    EXPECT_EQ(file.size(), 0u);
    // A failed open sets ERROR_FILE_NOT_FOUND and leaves the object closed, even though a file was
    // open in it before.
    EXPECT_FALSE(file.open(wide(dir / "none.dcm").c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_FALSE(file.isOpen());
}
