#pragma once
// Slice and volume storage in a temporary file that is mapped piece by
// piece: the file holds nrItems items of itemSize bytes each, itemSize a
// multiple of the allocation granularity so that every item can be mapped
// on its own. With slice geometry an item holds one slice image of
// itemPixelSize pixels (1 or 2 bytes each) with rowAlignment-aligned rows,
// which MappedImg shows as a CImg.
//
// The file is "~Qz<hex>.tmp" in the chosen folder, opened without delete
// sharing: while the manager or a view holds it, no other running copy of
// the program can delete it. release() deletes it; deleteStaleTempFiles()
// sweeps up the files of copies that ended without doing so.

#include "Files.h"
#include "WinGeometry.h"
#include "WinKernel.h"
#include "WinTypes.h"

#include <cstdint>
#include <span>

class MemMngr {
public:
    MemMngr();
    ~MemMngr();
    MemMngr(const MemMngr&) = delete;
    MemMngr& operator=(const MemMngr&) = delete;

    // Creates the file and its mapping in folder (the system temporary
    // folder when folder is null or no existing folder). False without a
    // file for a count or size of 0; false with a message box when the
    // mapping cannot be made, typically for lack of disk space.
    bool create(LONG nrItems, ULONGLONG itemSize, const wchar_t* folder);
    // Items of (width + rowAlignment) * height * bytesPerPixel bytes.
    bool create(LONG nrItems, CSize itemPixelSize, LONG rowAlignment, LONG bytesPerPixel, const wchar_t* folder);

    LONG getNrItems() const { return nrItems; }
    ULONGLONG getItemSize() const { return itemSize; }
    CSize getItemPixelSize() const { return itemPixelSize; }
    LONG getRowAlignment() const { return rowAlignment; }
    LONG getBytesPerPixel() const { return bytesPerPixel; }
    // The temporary file's path; empty without one.
    const wchar_t* getFileName() const { return fileName; }

    // A view of item index (itemSize bytes), or null without a mapping, for
    // an index outside the items or when the view cannot be mapped.
    void* mapItem(UINT index, bool readOnly);
    // Writes a writable view back to the file and unmaps it.
    void unmapItem(void* view, bool readOnly);

    // A read-only view of bytes [offset, offset + count) of item index, so
    // that a large item can be read piece by piece without all of it
    // resident at once. data is null when the range lies outside the item
    // or cannot be mapped; unmapRange releases the view.
    struct RangeView {
        void* view = nullptr;
        const BYTE* data = nullptr;
    };
    RangeView mapRange(UINT index, ULONGLONG offset, ULONGLONG count) const;
    void unmapRange(RangeView& range) const;

    // Writes the pieces back to back into item index from offset on, or
    // reads it into them: through the file when there is one, so that
    // filling the store costs no page faults and leaves nothing mapped.
    // False, with nothing done, for a range outside the item; false when
    // the file cannot be written (typically a full disk) or read.
    bool write(UINT index, ULONGLONG offset, std::span<const platform::WritePiece> pieces);
    bool read(UINT index, ULONGLONG offset, std::span<const platform::ReadPiece> pieces) const;

    // Closes the mapping and deletes the file. The slice geometry stays.
    int release();

private:
    // The range [offset, offset + count) of item index as a file offset, or
    // false when it is not within the item.
    bool fileOffset(UINT index, ULONGLONG offset, ULONGLONG count, ULONGLONG& at) const;

    HANDLE mapping = nullptr;
    // Kept open with the mapping for write() and read(); invalid when the
    // store lies in memory only.
    HANDLE file = INVALID_HANDLE_VALUE;
    LONG nrItems = 0;
    ULONGLONG itemSize = 0;
    wchar_t fileName[MAX_PATH] = {};
    CSize itemPixelSize;
    LONG rowAlignment = 0;
    LONG bytesPerPixel = 0;
};

// Deletes the manager's temporary files in folder (the system temporary
// folder when folder is null or no existing folder) that no running program
// holds.
void deleteStaleTempFiles(const wchar_t* folder);
