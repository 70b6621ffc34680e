/*
 * Reads slice images for a stack. A file reader answers small reads from two cached windows and
 * can read a whole file in one call straight into a bitmap's pixels; around it sit a per-thread
 * scratch block, row and grey helpers, and CDib, which holds a bitmap header, its colour table and
 * a phase-aligned pixel block. After one read, rememberLayout stores where the pixels lay. For the
 * next file of the same type, openLikeLast hands that layout to SliceFile::openReadingWhole when
 * the pixel block already fits, and a later readAt of exactly that range is answered without
 * reading. Messages go to the thread's innermost ReaderMessages, else to a message box.
 */
#include "CDib.h"

#include "SliceFormats.h"

#include "ImageConversion.h"
#include "MessageBox.h"
#include "SliceReading.h"
#include "VolChannelTypes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The innermost ReaderMessages of this thread, or null; each one keeps the one it hides in
// m_outer.
thread_local ReaderMessages* t_readerMessages = nullptr;

} // namespace

// The constructor pushes this collector over the current one and the destructor pops back to it,
// so collectors on one thread must end in the reverse order of their start.
ReaderMessages::ReaderMessages() : m_outer(t_readerMessages) { t_readerMessages = this; }

ReaderMessages::~ReaderMessages() { t_readerMessages = m_outer; }

namespace dravo::data::slice {

void showMessage(const wchar_t* text)
{
    // Inside a ReaderMessages scope the text is kept for the caller instead of shown.
    if (t_readerMessages)
        t_readerMessages->texts.emplace_back(text);
    else
        AfxMessageBox(text, MB_OK);
}

SliceFile::~SliceFile() {
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

bool SliceFile::open(const std::wstring& path) {
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    // Reopening drops the earlier handle. The sharing flags let others read and delete the file
    // while it is open.
    m_handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    // The length is taken once here; every later bound in readAt, read and readPiecesAt uses it.
    const std::int64_t length = platform::LengthAtOpen(m_handle);
    if (length < 0)
        return false;
    m_path = path;
    m_length = static_cast<std::uint64_t>(length);
    m_position = 0;
    // The windows and the claimed body belong to the previous file and would otherwise answer
    // reads with its bytes.
    m_windows.reset();
    m_body = nullptr;
    return true;
}

bool SliceFile::openReadingWhole(const std::wstring& path, const Layout& layout, BYTE* body) {
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    m_handle = platform::OpenForReading(path.c_str(), FILE_SHARE_READ | FILE_SHARE_DELETE);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    m_path = path;
    m_position = 0;
    m_windows.reset();
    m_body = nullptr;
    constexpr std::uint64_t windowBytes = sizeof(Window::data);
    // Taken only when the layout splits into a head that fits a window, a body, and a tail shorter
    // than a window, so the tail piece below still has room for one extra byte.
    if (body && layout.head <= windowBytes && layout.head <= layout.length &&
        layout.bodyBytes <= layout.length - layout.head &&
        layout.length - layout.head - layout.bodyBytes < windowBytes) {
        m_windows = std::make_unique_for_overwrite<Window[]>(2);
        Window& head = m_windows[0];
        Window& tail = m_windows[1];
        head.offset = 0;
        head.bytes = layout.head;
        tail.offset = layout.head + layout.bodyBytes;
        tail.bytes = layout.length - tail.offset;
        const platform::ReadPiece pieces[] = {
            {head.data, head.bytes}, {body, layout.bodyBytes}, {tail.data, tail.bytes + 1}};
        const std::int64_t got = platform::ReadFileAtOnce(m_handle, 0, pieces);
        if (got >= 0 && static_cast<std::uint64_t>(got) == layout.length) {
            m_length = layout.length;
            m_body = body;
            // m_body marks the pixels as already in place; readAt claims them once.
            m_bodyOffset = layout.head;
            m_bodyBytes = layout.bodyBytes;
            return true;
        }
        // Emptied windows hold nothing, so no byte of the failed whole read is served later.
        head.bytes = tail.bytes = 0;
    }
    // Another length (or a folder, which fails to read): asked as open()
    // knows it.
    const std::int64_t length = platform::LengthAtOpen(m_handle);
    if (length < 0)
        return false;
    m_length = static_cast<std::uint64_t>(length);
    return true;
}

void SliceFile::throwLastError() const {
    const DWORD error = GetLastError();
    // Turns the system error of the failed call into an MFC file exception that names the file.
    throw CFileException(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error), m_path);
}

UINT SliceFile::read(void* buffer, UINT count) {
    // Clamped to the bytes left, so a position at or past the end reads 0 bytes. A failed readAt
    // also returns 0 and leaves the position as it was.
    const UINT part = static_cast<UINT>(std::min<std::uint64_t>(count, m_length - std::min(m_position, m_length)));
    if (!readAt(m_position, buffer, part))
        return 0;
    m_position += part;
    return part;
}

std::uint64_t SliceFile::fromWindows(std::uint64_t offset, BYTE* buffer, std::uint64_t count) const {
    if (!m_windows)
        return 0;
    for (int i = 0; i < 2; ++i) {
        const Window& w = m_windows[i];
        if (offset >= w.offset && offset < w.offset + w.bytes) {
            // Copies only the part inside this one window, and the caller reads the rest
            // elsewhere. The first window that holds offset is used.
            const std::uint64_t part = std::min(count, w.offset + w.bytes - offset);
            std::memcpy(buffer, w.data + (offset - w.offset), part);
            return part;
        }
    }
    return 0;
}

std::uint64_t SliceFile::tailFromWindows(std::uint64_t offset, BYTE* buffer, std::uint64_t count) const {
    if (!m_windows)
        return 0;
    const std::uint64_t end = offset + count;
    for (int i = 0; i < 2; ++i) {
        const Window& w = m_windows[i];
        // A window that starts inside the range, after offset, and reaches its end holds the
        // range's last bytes. They are copied to their place in buffer. Example: a read of
        // 0..10000 with a window of 2000 bytes at 9000 copies 1000 bytes.
        if (w.bytes != 0 && w.offset > offset && w.offset < end && w.offset + w.bytes >= end) {
            std::memcpy(buffer + (w.offset - offset), w.data, end - w.offset);
            return end - w.offset;
        }
    }
    return 0;
}

void SliceFile::readDirect(std::uint64_t offset, BYTE* buffer, std::uint64_t count) {
    const platform::ReadPiece piece{buffer, count};
    // A short read means the file ended before count bytes and is raised as end of file; a failure
    // of the system read throws from readPiecesAt instead.
    if (!readPiecesAt(offset, {&piece, 1}))
        throw CFileException(CFileException::endOfFile, ERROR_HANDLE_EOF, m_path);
}

bool SliceFile::readAt(std::uint64_t offset, void* buffer, std::uint64_t count) {
    // Written as a subtraction, so offset + count cannot wrap around.
    if (offset > m_length || count > m_length - offset)
        return false;
    if (count == 0)
        return true; // an empty table may come with no buffer at all
    // This is exactly the pixel range openReadingWhole already put in this buffer, so there is
    // nothing to read. Clearing m_body makes a second request read from the file.
    if (m_body && buffer == m_body && offset == m_bodyOffset && count == m_bodyBytes) {
        m_body = nullptr;
        return true;
    }
    auto* bytes = static_cast<BYTE*>(buffer);
    // Bytes at the start of the range that a window holds are copied first; only the rest is read.
    const std::uint64_t held = fromWindows(offset, bytes, count);
    offset += held;
    bytes += held;
    count -= held;
    if (count == 0)
        return true;
    // A small read is part of a header or a table: fetch the neighbourhood
    // once, since the next small read is likely to fall in it too.
    constexpr std::uint64_t smallRead = 4096;
    if (count > smallRead) {
        // The end of a long read may be held as well: pixels that run up to
        // a directory read before them.
        count -= tailFromWindows(offset, bytes, count);
        // Large reads go straight into the buffer and never fill a window.
        readDirect(offset, bytes, count);
        return true;
    }
    if (!m_windows)
        m_windows = std::make_unique_for_overwrite<Window[]>(2);
    // Window 0 keeps the file's start once it is filled; every other small read reuses window 1
    // and replaces what it held.
    Window& w = m_windows[offset < sizeof(Window::data) && m_windows[0].bytes == 0 ? 0 : 1];
    constexpr std::uint64_t windowBytes = sizeof(Window::data);
    // The window starts half a window before offset (or at 0), so small reads just before and
    // after this one are held too.
    const std::uint64_t before = std::min<std::uint64_t>(offset, windowBytes / 2);
    w.offset = offset - before;
    // Here w.offset <= offset < m_length, so the window is cut at the file's end but never empty.
    w.bytes = std::min(windowBytes, m_length - w.offset);
    readDirect(w.offset, w.data, w.bytes);
    // False when the requested bytes run past the window's end.
    return fromWindows(offset, bytes, count) == count;
}

bool SliceFile::readPiecesAt(std::uint64_t offset, std::span<const platform::ReadPiece> pieces) {
    std::uint64_t count = 0;
    // The pieces' total is checked against the file's length before any read.
    for (const platform::ReadPiece& piece : pieces)
        count += piece.bytes;
    if (offset > m_length || count > m_length - offset)
        return false;
    const std::int64_t got = platform::ReadFileAt(m_handle, offset, pieces);
    // A failing read throws; a short one returns false.
    if (got < 0)
        throwLastError();
    return static_cast<std::uint64_t>(got) == count;
}

// Hands out a block whose address is congruent to phase modulo 64. Only one ScratchBuffer per
// thread borrows the shared block at a time: lent marks it taken, so a second one alive at once
// allocates its own.
ScratchBuffer::ScratchBuffer(std::size_t bytes, std::uint64_t phase) {
    // One block serves every read of a stack on a thread; a rare huge slice
    // gets its own.
    thread_local std::unique_ptr<BYTE[]> shared;
    thread_local std::size_t sharedBytes = 0;
    thread_local bool lent = false;
    // Requests above 64 MiB never replace the shared block, so it stays at most that large.
    constexpr std::size_t keptLimit = 64u << 20;
    constexpr std::size_t line = 64;
    BYTE* block = nullptr;
    if (lent || bytes > keptLimit) {
        m_own.reset(new BYTE[bytes + line]);
        block = m_own.get();
    } else {
        // The shared block only grows, so later smaller requests reuse it.
        if (bytes > sharedBytes || !shared) {
            shared.reset(new BYTE[bytes + line]);
            sharedBytes = bytes;
        }
        lent = true;
        m_lent = &lent;
        block = shared.get();
    }
    // The shift from block is (phase - address) mod 64, at most 63, which the extra line of bytes
    // covers. Example: a block ending in 0x10 with phase 0x28 is shifted by 0x18.
    m_data = block + ((phase - reinterpret_cast<std::uintptr_t>(block)) & (line - 1));
}

ScratchBuffer::~ScratchBuffer() {
    // Only a borrower of the shared block releases it.
    if (m_lent)
        *m_lent = false;
}

namespace {

// Exchanges two rows through registers, 64 bytes a step: each byte is read
// and written once, where a swap through a spare row would copy it three
// times.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void swapRowsAvx2(BYTE* a, BYTE* b, std::size_t bytes) {
    std::size_t i = 0;
    // Each step loads 64 bytes of both rows before storing any, so no spare row is needed; the
    // last bytes, fewer than 64, go one at a time.
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + i), b0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + i + 32), b1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i), a0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i + 32), a1);
    }
    for (; i < bytes; ++i)
        std::swap(a[i], b[i]);
}

void swapRowsSse2(BYTE* a, BYTE* b, std::size_t bytes) {
    std::size_t i = 0;
    // The same exchange with 16-byte registers, 32 bytes a step; SSE2 is always present on x86-64.
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 16));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), b0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i + 16), b1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), a0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i + 16), a1);
    }
    for (; i < bytes; ++i)
        std::swap(a[i], b[i]);
}
#else
void swapRowsPortable(BYTE* a, BYTE* b, std::size_t bytes) { std::swap_ranges(a, a + bytes, b); }
#endif

} // namespace

void reverseRows(BYTE* rows, std::uint64_t rowBytes, std::uint64_t count) {
    if (count < 2)
        return;
#if defined(__x86_64__)
    // The processor is checked once, on the first call, and the choice is kept.
    static const auto swapRows = __builtin_cpu_supports("avx2") ? swapRowsAvx2 : swapRowsSse2;
#else
    constexpr auto swapRows = swapRowsPortable;
#endif
    // Swaps row top with row bottom, moving inward; the middle row of an odd count stays. Example:
    // 5 rows swap 0 with 4 and 1 with 3.
    for (std::uint64_t top = 0, bottom = count - 1; top < bottom; ++top, --bottom)
        swapRows(rows + top * rowBytes, rows + bottom * rowBytes, static_cast<std::size_t>(rowBytes));
}

void grayRow(const BYTE* src, std::size_t step, BYTE* dst, std::uint64_t width, int mode) {
    // The single channels need no arithmetic: pick the byte.
    const std::size_t channel = mode == 1 ? 2 : mode == 2 ? 1 : 0;
    if (mode <= 3) {
        for (std::uint64_t x = 0; x < width; ++x)
            dst[x] = src[x * step + channel];
        return;
    }
    for (std::uint64_t x = 0; x < width; ++x)
        dst[x] = rgbToGray(src + x * step, mode);
}

} // namespace dravo::data::slice

namespace {

// Shared by every thread and set only through setColorToGrayMode.
WORD g_colorToGrayMode = 0;

// The grey ramp of 256 entries as a colour table and as a palette.
struct GrayRamp {
    GrayRamp() {
        for (int i = 0; i < 256; ++i) {
            // Entry i is 255 * i / 256 rounded down, the same rule as makeGrayPalette's. Example:
            // entry 128 is 127.
            const BYTE level = static_cast<BYTE>(255 * i / 256);
            table[i] = RGBQUAD{level, level, level, 0};
            palette.push_back(PALETTEENTRY{level, level, level, 0});
        }
    }
    std::array<RGBQUAD, 256> table;
    std::vector<PALETTEENTRY> palette;
};

} // namespace

void setColorToGrayMode(WORD mode) {
    // Modes above 5 are ignored, and the previous mode stays.
    if (mode <= 5)
        g_colorToGrayMode = mode;
}

WORD getColorToGrayMode() { return g_colorToGrayMode; }

CDib::CDib() = default;

CDib::~CDib() { clear(); }

void CDib::clear() {
    clearForRead();
    // clearForRead keeps the pixel blocks for the next read; here they are freed as well.
    m_bits.reset();
    m_spareBits.reset();
}

void CDib::clearForRead() {
    m_header.reset();
    m_headerBytes = 0;
    m_palette.clear();
    m_colorCount = 0;
    m_imageSize = 0;
    m_marker = MarkerBlock{};
}

void CDib::create(CSize size, int bitCount) {
    createForRead(size, bitCount);
    // create zero-fills the pixels; createForRead leaves them for a reader to overwrite.
    std::memset(m_bits.get(), 0, m_imageSize);
}

void CDib::createForRead(CSize size, int bitCount) {
    // Clearing the header first makes setColorCount go by bitCount and not by an old biClrUsed.
    clearForRead();
    m_convertTo8Bit = true;
    // The conversion range starts at the full 16-bit span, 0 to 65535.
    m_rangeUpper = 65535;
    m_rangeLower = 0;
    setColorCount(bitCount);
    BITMAPINFOHEADER* info = allocateHeader(m_colorCount);
    info->biWidth = size.cx;
    info->biHeight = size.cy;
    info->biPlanes = 1;
    info->biBitCount = static_cast<WORD>(bitCount);
    computeImageSize();
    // Asks for the phase the pixel block already has, so a block that still fits (see
    // PixelBlock::holds) is reused without allocating.
    allocateBits(m_bits.phase());
    makeGrayPalette();
}

CSize CDib::getSize() const {
    const BITMAPINFOHEADER* info = getHeader();
    return info ? CSize(info->biWidth, info->biHeight) : CSize(0, 0);
}

const BITMAPINFOHEADER* CDib::getHeader() const {
    return reinterpret_cast<const BITMAPINFOHEADER*>(m_header.get());
}

const RGBQUAD* CDib::getColorTable() const {
    return m_header ? reinterpret_cast<const RGBQUAD*>(m_header.get() + sizeof(BITMAPINFOHEADER)) : nullptr;
}

void CDib::setConversionRange(std::pair<std::int32_t, std::int32_t> range) {
    // first is the upper bound and second the lower.
    m_rangeUpper = range.first;
    m_rangeLower = range.second;
}

void CDib::setColorCount(int bitCount) {
    // A header's biClrUsed wins over the count implied by the bit depth.
    if (const BITMAPINFOHEADER* info = getHeader(); info && info->biClrUsed != 0) {
        m_colorCount = info->biClrUsed;
        return;
    }
    switch (bitCount) {
    case 1: m_colorCount = 2; break;
    case 4: m_colorCount = 16; break;
    case 8: m_colorCount = 256; break;
    case 16:
    case 24:
    case 32: m_colorCount = 0; break;
    // Other depths leave m_colorCount as it was, which is 0 after clearForRead.
    default: break;
    }
}

void CDib::computeImageSize() {
    BITMAPINFOHEADER* info = header();
    if (!info) {
        m_imageSize = 0;
        return;
    }
    // A size stated in the header is used as given.
    if (info->biSizeImage != 0) {
        m_imageSize = info->biSizeImage;
        return;
    }
    // A negative width counts as 0. The height is taken by its magnitude, since a negative one
    // marks top-down rows.
    const std::uint64_t width = static_cast<std::uint64_t>(std::max<LONG>(info->biWidth, 0));
    const std::uint64_t height = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(info->biHeight)));
    const std::uint64_t bytes = dravo::data::slice::dibRowBytes(width, info->biBitCount) * height;
    // Callers bound the sizes first; the clamp keeps a stray header harmless.
    m_imageSize = static_cast<DWORD>(std::min<std::uint64_t>(bytes, dravo::data::slice::maxImageBytes));
}

void CDib::makeGrayPalette() {
    if (m_colorCount == 0 || !m_header)
        return;
    // The table holds as many entries as the header block has room for.
    const DWORD entries = static_cast<DWORD>(
        std::min<std::size_t>(m_colorCount, (m_headerBytes - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD)));
    RGBQUAD* table = colorTable();
    if (m_colorCount == 2) {
        // A 2-entry table becomes black then white; a table without room for both is left as it
        // is.
        if (entries == 2) {
            table[0] = RGBQUAD{0, 0, 0, 0};
            table[1] = RGBQUAD{255, 255, 255, 0};
        }
        return;
    }
    if (m_colorCount == 256 && entries == 256) {
        // Every 8-bit slice of a stack has this one: made once.
        static const GrayRamp ramp;
        std::memcpy(table, ramp.table.data(), sizeof ramp.table);
        m_palette = ramp.palette;
        return;
    }
    // Entry i is (n - 1) * i / n, stepped without dividing: q and r are
    // that quotient and its remainder.
    const std::uint64_t n = m_colorCount;
    std::uint64_t q = 0, r = 0;
    // Since r < n and each step adds n - 1, one subtraction suffices. Example n = 16: entry 1 gets
    // 0 (r = 15), and entry 2 gets 1 (r = 30 - 16 = 14, q = 1), matching 15 * 2 / 16 = 1.
    for (DWORD i = 0; i < entries; ++i) {
        // Tables of more than 256 entries stay at level 255 once q passes it.
        const BYTE level = static_cast<BYTE>(std::min<std::uint64_t>(255, q));
        table[i] = RGBQUAD{level, level, level, 0};
        r += n - 1;
        if (r >= n) {
            r -= n;
            ++q;
        }
    }
    makePalette();
}

void CDib::makePalette() {
    if (m_colorCount == 0 || !m_header)
        return;
    m_palette.clear();
    const std::size_t entries =
        std::min<std::size_t>(m_colorCount, (m_headerBytes - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD));
    const RGBQUAD* table = getColorTable();
    m_palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i)
        m_palette[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
}

BITMAPINFOHEADER* CDib::allocateHeader(std::size_t colors) {
    m_headerBytes = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    // The () zero-fills both the header and the colour table.
    m_header.reset(new BYTE[m_headerBytes]());
    BITMAPINFOHEADER* info = header();
    info->biSize = sizeof(BITMAPINFOHEADER);
    return info;
}

bool CDib::PixelBlock::holds(std::size_t bytes, std::size_t phase) const {
    // A request of 0 bytes counts as 1, so an empty image still gets a block.
    bytes = std::max<std::size_t>(bytes, 1);
    // A block is kept only while it is at most twice the request and sits at the same phase.
    // Example: 1000 bytes fits a block of 1500 but not one of 2500.
    return m_data && m_capacity >= bytes && m_capacity / 2 <= bytes && m_phase == (phase & 63);
}

void CDib::PixelBlock::reserve(std::size_t bytes, std::size_t phase) {
    if (holds(bytes, phase))
        return;
    bytes = std::max<std::size_t>(bytes, 1);
    phase &= 63;
    constexpr std::size_t line = 64;
    // The 63 spare bytes cover the largest shift needed to reach the phase.
    m_storage.reset(new BYTE[bytes + line - 1]);
    const auto start = reinterpret_cast<std::uintptr_t>(m_storage.get());
    m_data = m_storage.get() + ((phase - start) & (line - 1));
    m_capacity = bytes;
    m_phase = phase;
}

void CDib::PixelBlock::reset() {
    m_storage.reset();
    m_data = nullptr;
    m_capacity = 0;
    m_phase = 0;
}

void CDib::allocateBits(std::size_t phase) {
    // Not value-initialised: every reader writes each byte it keeps.
    m_bits.reserve(m_imageSize, phase & 60);
}

void CDib::setIdentityGrayTable() {
    // Writes 256 entries, so the header must hold a table of that size.
    RGBQUAD* table = colorTable();
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

std::optional<CDib::PixelLayout> CDib::takeLastLayout(int fileType) {
    // The layout is used at most once: taking it clears it whether or not the type matches.
    const PixelLayout last = std::exchange(m_lastLayout, PixelLayout{});
    if (last.fileType != fileType)
        return std::nullopt;
    return last;
}

bool CDib::openLikeLast(dravo::data::slice::SliceFile& file, const std::wstring& path, int fileType) {
    const std::optional<PixelLayout> last = takeLastLayout(fileType);
    // Straight into the bits only when they have room already: until the
    // file proves readable, the image keeps its pixel block.
    if (!last || last->throughScratch || !m_bits.holds(last->imageSize, last->offset & 60))
        return file.open(path);
    // The pixels go straight into the bits only with a layout of the same type, one not read
    // through a scratch buffer, and a block that holds the old image size at the old offset's
    // phase; otherwise the file is opened plainly.
    return file.openReadingWhole(path, {last->length, last->offset, last->bytes}, m_bits.get());
}

void CDib::rememberLayout(int fileType, std::uint64_t length, std::uint64_t offset, std::uint64_t bytes,
                          bool throughScratch) {
    // Stored for openLikeLast on the next file, together with the current image size.
    m_lastLayout = PixelLayout{fileType, length, offset, bytes, m_imageSize, throughScratch};
}

// A type the table does not read slice by slice (or does not know) is read
// as a BMP file.
int CDib::read(const std::wstring& path, int fileType, int frameIndex) {
    const SliceFormat* format = sliceFormatOfType(fileType);
    // A type with a format but no slice reader also falls back to readBmp.
    return format && format->read ? format->read(*this, path, frameIndex) : readBmp(path);
}

int readImgInfo(const std::wstring& path, BITMAPINFOHEADER* header, int fileType) {
    const SliceFormat* format = sliceFormatOfType(fileType);
    // Without a format for the type, the BMP info reader is used.
    return format ? format->readInfo(path, header) : readBmpInfo(path, header);
}
