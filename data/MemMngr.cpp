/*
 * Keeps equally sized items in one file mapping, backed by a temporary file or, when none opens,
 * by the paging file, and hands out views of whole items or byte ranges, or copies bytes in and
 * out. create() rounds items up to the allocation granularity so each one starts on a mappable
 * offset; after its argument checks it calls release(), which closes both handles, deletes the
 * file and also runs in the destructor. write() and read() check their range with fileOffset(),
 * then use the file handle when there is one and a short-lived view otherwise.
 */
#include "MemMngr.h"

#include "FileFind.h"
#include "FileMapping.h"
#include "Files.h"
#include "MessageBox.h"
#include "Paths.h"
#include "TempFiles.h"
#include "WideFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

// GetTempFileNameW builds names from this prefix, and the pattern matches those names so that
// leftover files can be found again.
constexpr const wchar_t* kPrefix = L"~Qz";
constexpr const wchar_t* kPattern = L"~Qz?????.tmp";

bool isFolder(const wchar_t* folder) {
    if (!folder || !*folder)
        return false;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(folder, &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Falls back to the system temporary folder, and gives an empty string when GetTempPathW fails or
// its path would not fit in MAX_PATH characters.
std::wstring chosenFolder(const wchar_t* folder) {
    if (isFolder(folder))
        return folder;
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    return length > 0 && length <= MAX_PATH ? std::wstring(temp, length) : std::wstring();
}

// Splits a 64-bit offset or size into the DWORD halves that the mapping calls take.
DWORD highHalf(ULONGLONG v) { return static_cast<DWORD>(v >> 32); }
DWORD lowHalf(ULONGLONG v) { return static_cast<DWORD>(v & 0xFFFFFFFFu); }

} // namespace

MemMngr::MemMngr() = default;

MemMngr::~MemMngr() { release(); }

bool MemMngr::create(LONG items, ULONGLONG size, const wchar_t* folder) {
    // Bad arguments return before release(), so the current store survives them.
    if (items <= 0 || size == 0)
        return false;
    release();

    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const ULONGLONG granularity = info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536;
    // This is the largest granularity multiple whose product with items still fits in 64 bits, so
    // total below cannot overflow.
    const ULONGLONG maxSize = std::numeric_limits<ULONGLONG>::max() / ULONGLONG(items) / granularity * granularity;
    nrItems = items;
    // Rounds up: 100000 bytes at a granularity of 65536 become 131072. A size above maxSize is
    // clamped instead, because rounding it could wrap.
    itemSize = size > maxSize ? maxSize : (size + granularity - 1) / granularity * granularity;
    // A total beyond 64 bits cannot be mapped; it is reported like a full disk.
    const bool fits = size <= maxSize;
    const ULONGLONG total = itemSize * ULONGLONG(items);

    const std::wstring dir = chosenFolder(folder);
    if (!dir.empty())
        GetTempFileNameW(dir.c_str(), kPrefix, 0, fileName);
    if (fileName[0])
        file = CreateFileW(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // With an invalid file handle the mapping is backed by the paging file; with a file, mapping
    // total bytes grows the file to that length.
    mapping = fits ? CreateFileMappingW(file, nullptr, PAGE_READWRITE, highHalf(total), lowHalf(total), nullptr)
                   : nullptr;
    if (!mapping && file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    if (!mapping) {
        // Reports the requested size when it was too large to map, else the rounded total: three
        // items of 100000 bytes need 393216 bytes, shown as 0.38 Mb.
        const double megabytes = double(size > maxSize ? size : total) / 1024.0 / 1024.0;
        AfxMessageBox(
            platform::formatWide(L"Try to find %6.2f Mb disk space for this operation or reduce size of images",
                                 megabytes)
                .c_str(),
            MB_OK);
        return false;
    }
    return true;
}

bool MemMngr::create(LONG items, CSize pixelSize, LONG alignment, LONG pixelBytes, const wchar_t* folder) {
    // 64-bit arithmetic: a slice of 2 GB or more is no reason to wrap. A
    // negative alignment would make items smaller than their images.
    const std::int64_t size = (std::int64_t{pixelSize.cx} + std::max<LONG>(alignment, 0)) *
                              std::int64_t{pixelSize.cy} * std::int64_t{pixelBytes};
    // Example: 510 pixels plus an alignment of 2, times 512 rows of 2-byte pixels, gives 524288
    // bytes. The geometry changes only when the store was made.
    if (pixelSize.cx <= 0 || pixelSize.cy <= 0 || pixelBytes <= 0 || !create(items, ULONGLONG(size), folder))
        return false;
    rowAlignment = alignment;
    bytesPerPixel = pixelBytes;
    itemPixelSize = pixelSize;
    return true;
}

void* MemMngr::mapItem(UINT index, bool readOnly) {
    if (!mapping || index >= UINT(nrItems))
        return nullptr;
    const ULONGLONG offset = ULONGLONG(index) * itemSize;
    return MapViewOfFile(mapping, readOnly ? FILE_MAP_READ : FILE_MAP_WRITE, highHalf(offset), lowHalf(offset),
                         static_cast<SIZE_T>(itemSize));
}

void MemMngr::unmapItem(void* view, bool readOnly) {
    if (!mapping || !view)
        return;
    // Only views mapped writable are flushed, so readOnly must match the flag given to mapItem.
    if (!readOnly)
        FlushViewOfFile(view, static_cast<SIZE_T>(itemSize));
    UnmapViewOfFile(view);
}

MemMngr::RangeView MemMngr::mapRange(UINT index, ULONGLONG offset, ULONGLONG count) const {
    RangeView range;
    // Testing count > itemSize - offset checks the end of the range without computing offset +
    // count, which could wrap.
    if (!mapping || index >= UINT(nrItems) || count == 0 || offset > itemSize || count > itemSize - offset)
        return range;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const ULONGLONG granularity = info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536;
    const ULONGLONG first = ULONGLONG(index) * itemSize + offset;
    // The view must start at a granularity boundary, so data points past the gap. With a
    // granularity of 65536, an itemSize of 131072, index 1 and offset 1000, start is 131072 and
    // data lies 1000 bytes in.
    const ULONGLONG start = first / granularity * granularity;
    range.view = MapViewOfFile(mapping, FILE_MAP_READ, highHalf(start), lowHalf(start),
                               static_cast<SIZE_T>(first - start + count));
    if (range.view)
        range.data = static_cast<const BYTE*>(range.view) + (first - start);
    return range;
}

void MemMngr::unmapRange(RangeView& range) const {
    if (range.view)
        UnmapViewOfFile(range.view);
    range = RangeView{};
}

bool MemMngr::fileOffset(UINT index, ULONGLONG offset, ULONGLONG count, ULONGLONG& at) const {
    // Unlike mapRange, this accepts an empty range.
    if (!mapping || index >= UINT(nrItems) || offset > itemSize || count > itemSize - offset)
        return false;
    at = ULONGLONG(index) * itemSize + offset;
    return true;
}

namespace {

// Saturates at the largest value on overflow, which fileOffset then rejects because itemSize is
// always smaller.
template <class Piece>
ULONGLONG totalBytes(std::span<const Piece> pieces) {
    ULONGLONG total = 0;
    for (const Piece& piece : pieces) {
        if (piece.bytes > std::numeric_limits<ULONGLONG>::max() - total)
            return std::numeric_limits<ULONGLONG>::max();
        total += piece.bytes;
    }
    return total;
}

} // namespace

bool MemMngr::write(UINT index, ULONGLONG offset, std::span<const platform::WritePiece> pieces) {
    const ULONGLONG count = totalBytes(pieces);
    ULONGLONG at = 0;
    if (!fileOffset(index, offset, count, at))
        return false;
    // An empty write inside the item succeeds without touching the store.
    if (count == 0)
        return true;
    if (file != INVALID_HANDLE_VALUE)
        return platform::WriteFileAt(file, at, pieces);
    // Without a file the store is memory that only a view reaches.
    const ULONGLONG start = at / platform::kAllocationGranularity * platform::kAllocationGranularity;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, highHalf(start), lowHalf(start),
                               static_cast<SIZE_T>(at - start + count));
    if (!view)
        return false;
    BYTE* out = static_cast<BYTE*>(view) + (at - start);
    for (const platform::WritePiece& piece : pieces) {
        std::memcpy(out, piece.data, piece.bytes);
        out += piece.bytes;
    }
    UnmapViewOfFile(view);
    return true;
}

bool MemMngr::read(UINT index, ULONGLONG offset, std::span<const platform::ReadPiece> pieces) const {
    const ULONGLONG count = totalBytes(pieces);
    ULONGLONG at = 0;
    if (!fileOffset(index, offset, count, at))
        return false;
    if (count == 0)
        return true;
    if (file != INVALID_HANDLE_VALUE)
        return platform::ReadFileAt(file, at, pieces) == std::int64_t(count);
    RangeView range = mapRange(index, offset, count);
    if (!range.data)
        return false;
    const BYTE* in = range.data;
    for (const platform::ReadPiece& piece : pieces) {
        std::memcpy(piece.data, in, piece.bytes);
        in += piece.bytes;
    }
    unmapRange(range);
    return true;
}

// Both handles are closed before DeleteFileW, because the file was opened without delete sharing
// and cannot be deleted while its own handle is open. Returns 1 every time.
int MemMngr::release() {
    if (mapping)
        CloseHandle(mapping);
    mapping = nullptr;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (fileName[0])
        DeleteFileW(fileName);
    fileName[0] = 0;
    nrItems = 0;
    itemSize = 0;
    return 1;
}

// Files that a running copy still holds refuse deletion and stay. Failures are ignored, and
// directories matching the pattern are skipped.
void deleteStaleTempFiles(const wchar_t* folder) {
    const std::wstring dir = chosenFolder(folder);
    if (dir.empty())
        return;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(platform::joinPath(dir, kPattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW(platform::joinPath(dir, found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}
