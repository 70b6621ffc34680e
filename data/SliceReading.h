#pragma once
// What the slice readers of CDib share: their message box, opening a slice
// file, bounded reads, and the limits a slice from a file must keep.

#include "CFile.h"
#include "Files.h"
#include "WinGdiTypes.h"
#include "WinTypes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dravo::data::slice {

// The largest pixel block a slice may need: its byte count is a DWORD, and
// the image buffers that view it count bytes in signed 32 bits.
constexpr std::uint64_t maxImageBytes = 0x7FFFFFFFu;

// The readers' message: the text alone with an OK button.
void showMessage(const wchar_t* text);

// A slice file opened for reading with writing denied to others. It knows
// its length, and it answers the small reads of a header from two windows
// of the file it keeps (near the start and the latest place looked at), so
// that a slice costs a few system calls whatever its format's layout.
//
// Deleting the file while it is open is allowed: a file that goes away
// stays readable through its open handle here, so the reader loses nothing,
// and a stack of slices is spared a lock per file.
class SliceFile {
public:
    SliceFile() = default;
    ~SliceFile();
    SliceFile(const SliceFile&) = delete;
    SliceFile& operator=(const SliceFile&) = delete;

    // False when the file cannot be opened (readers give 0 without a
    // message then).
    bool open(const std::wstring& path);
    std::uint64_t length() const { return m_length; }
    // Reads on from where the last read() ended; returns the bytes read,
    // fewer at the end of the file.
    UINT read(void* buffer, UINT count);
    // Reads exactly `count` bytes at `offset`, false when the file holds
    // fewer. File exceptions pass through.
    bool readAt(std::uint64_t offset, void* buffer, std::uint64_t count);
    // Reads the pieces one after another from `offset` on, straight into
    // them; false when the file holds fewer bytes.
    bool readPiecesAt(std::uint64_t offset, std::span<const platform::ReadPiece> pieces);

    // Opens the file and reads it whole in the same call when it is
    // `layout.length` bytes long: the first `head` bytes and whatever
    // follows the body into the two windows, the `bodyBytes` after the head
    // straight into `body`. The read asks for one byte more than that: when
    // it stops short of it, it has found the end of the file and with it
    // the length, which then needs no call of its own. A stack's slices
    // mostly share their layout, so a reader that expects the previous
    // slice's layout reads each slice with one call. Reads then find the
    // head and tail in the windows, and a readAt of exactly the body into
    // `body` is already done (the caller must not write there before it
    // asks); anything else is read as usual. A file of another length is
    // opened as open() does it; `body` may then hold some of its bytes.
    // False when the file cannot be opened.
    struct Layout {
        std::uint64_t length = 0;
        std::uint64_t head = 0;
        std::uint64_t bodyBytes = 0;
    };
    bool openReadingWhole(const std::wstring& path, const Layout& layout, BYTE* body);

private:
    struct Window {
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
        BYTE data[16384];
    };
    // The bytes of [offset, offset + count) the windows hold from `offset`
    // on, copied out; returns how many.
    std::uint64_t fromWindows(std::uint64_t offset, BYTE* buffer, std::uint64_t count) const;
    // The bytes at the end of [offset, offset + count) that a window
    // starting inside the range holds, copied to their place; returns how
    // many.
    std::uint64_t tailFromWindows(std::uint64_t offset, BYTE* buffer, std::uint64_t count) const;
    void readDirect(std::uint64_t offset, BYTE* buffer, std::uint64_t count);

    [[noreturn]] void throwLastError() const;

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::wstring m_path;
    std::uint64_t m_length = 0;
    std::uint64_t m_position = 0;
    // [0] around the first small read near the start, [1] around the
    // latest one elsewhere.
    std::unique_ptr<Window[]> m_windows;
    // The body openReadingWhole landed, until a readAt takes it.
    const BYTE* m_body = nullptr;
    std::uint64_t m_bodyOffset = 0;
    std::uint64_t m_bodyBytes = 0;
};

// Working memory of one read, kept from one slice to the next so that a
// stack's reads do not fault in fresh pages for every slice. Contents are
// undefined on entry. The data start `phase` bytes into a cache line: give
// the file offset of the bytes read into it, since the system copies
// fastest between places that share their position in a cache line.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t bytes, std::uint64_t phase = 0);
    ~ScratchBuffer();
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    BYTE* data() const { return m_data; }

private:
    BYTE* m_data = nullptr;
    std::unique_ptr<BYTE[]> m_own;
    bool* m_lent = nullptr;
};

// Adds a destination to a scattered read, joined to the previous one when
// it continues it.
inline void addPiece(std::vector<platform::ReadPiece>& pieces, void* data, std::size_t bytes) {
    if (!pieces.empty() && static_cast<BYTE*>(pieces.back().data) + pieces.back().bytes == data)
        pieces.back().bytes += bytes;
    else
        pieces.push_back({data, bytes});
}

// Swaps the first of `count` rows with the last, the second with the one
// before, and so on: top-down rows become bottom-up ones in place.
void reverseRows(BYTE* rows, std::uint64_t rowBytes, std::uint64_t count);

// One row of colour pixels (blue, green, red first, `step` bytes apart)
// made grey by a colour-to-grey mode; mode 0 takes the blue byte.
void grayRow(const BYTE* src, std::size_t step, BYTE* dst, std::uint64_t width, int mode);

// Bytes of a bottom-up DIB's pixels: rows of width x bits, padded to 4 bytes.
constexpr std::uint64_t dibRowBytes(std::uint64_t width, std::uint64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

// The C conversion of a double to int, saturated at the int range (and 0
// for not-a-number) where C leaves the result undefined.
inline std::int32_t truncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace dravo::data::slice

class CDcmFile;

// The per-format header readers behind readImgInfo.
int readBmpInfo(const std::wstring& path, BITMAPINFOHEADER* header);
int readGdiplusInfo(const std::wstring& path, BITMAPINFOHEADER* header);
int readRawInfo(const std::wstring& path, BITMAPINFOHEADER* header);
int readDicomInfo(const std::wstring& path, BITMAPINFOHEADER* header);
// Shows why the frames of an opened DICOM file cannot be read (the reader's
// message for the CDcmFile::checkSupported code); false then.
bool checkDicomSupported(const CDcmFile& dcm);
int readVxmImgInfo(const std::wstring& path, BITMAPINFOHEADER* header);
