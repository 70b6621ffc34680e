#include "CDib.h"

#include "ImageConversion.h"
#include "MessageBox.h"
#include "SliceReading.h"
#include "VolChannelTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dravo::data::slice {

void showMessage(const wchar_t* text) { AfxMessageBox(text, MB_OK); }

bool SliceFile::open(const std::wstring& path) {
    if (!m_file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        m_length = m_file.GetLength();
    } catch (const CFileException&) {
        return false;
    }
    m_position = 0;
    return true;
}

UINT SliceFile::read(void* buffer, UINT count) {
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
            const std::uint64_t part = std::min(count, w.offset + w.bytes - offset);
            std::memcpy(buffer, w.data + (offset - w.offset), part);
            return part;
        }
    }
    return 0;
}

void SliceFile::readDirect(std::uint64_t offset, BYTE* buffer, std::uint64_t count) {
    const platform::ReadPiece piece{buffer, count};
    if (!readPiecesAt(offset, {&piece, 1}))
        throw CFileException(CFileException::endOfFile, ERROR_HANDLE_EOF, m_file.GetFilePath());
}

bool SliceFile::readAt(std::uint64_t offset, void* buffer, std::uint64_t count) {
    if (offset > m_length || count > m_length - offset)
        return false;
    if (count == 0)
        return true; // an empty table may come with no buffer at all
    auto* bytes = static_cast<BYTE*>(buffer);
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
        readDirect(offset, bytes, count);
        return true;
    }
    if (!m_windows)
        m_windows = std::make_unique_for_overwrite<Window[]>(2);
    Window& w = m_windows[offset < sizeof(Window::data) && m_windows[0].bytes == 0 ? 0 : 1];
    constexpr std::uint64_t windowBytes = sizeof(Window::data);
    const std::uint64_t before = std::min<std::uint64_t>(offset, windowBytes / 2);
    w.offset = offset - before;
    w.bytes = std::min(windowBytes, m_length - w.offset);
    readDirect(w.offset, w.data, w.bytes);
    return fromWindows(offset, bytes, count) == count;
}

bool SliceFile::readPiecesAt(std::uint64_t offset, std::span<const platform::ReadPiece> pieces) {
    std::uint64_t count = 0;
    for (const platform::ReadPiece& piece : pieces)
        count += piece.bytes;
    if (offset > m_length || count > m_length - offset)
        return false;
    const std::int64_t got = platform::ReadFileAt(static_cast<HANDLE>(m_file), offset, pieces);
    if (got < 0) {
        const DWORD error = GetLastError();
        throw CFileException(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
                             m_file.GetFilePath());
    }
    return static_cast<std::uint64_t>(got) == count;
}

ScratchBuffer::ScratchBuffer(std::size_t bytes) {
    // One block serves every read of a stack; a rare huge slice gets its own.
    static std::unique_ptr<BYTE[]> shared;
    static std::size_t sharedBytes = 0;
    static bool lent = false;
    constexpr std::size_t keptLimit = 64u << 20;
    if (lent || bytes > keptLimit) {
        m_own.reset(new BYTE[std::max<std::size_t>(bytes, 1)]);
        m_data = m_own.get();
        return;
    }
    if (bytes > sharedBytes || !shared) {
        shared.reset(new BYTE[std::max<std::size_t>(bytes, 1)]);
        sharedBytes = std::max<std::size_t>(bytes, 1);
    }
    lent = true;
    m_lent = &lent;
    m_data = shared.get();
}

ScratchBuffer::~ScratchBuffer() {
    if (m_lent)
        *m_lent = false;
}

void reverseRows(BYTE* rows, std::uint64_t rowBytes, std::uint64_t count) {
    if (count < 2)
        return;
    std::vector<BYTE> row(rowBytes);
    for (std::uint64_t top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
        BYTE* a = rows + top * rowBytes;
        BYTE* b = rows + bottom * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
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

WORD g_colorToGrayMode = 0;

} // namespace

void setColorToGrayMode(WORD mode) {
    if (mode <= 5)
        g_colorToGrayMode = mode;
}

WORD getColorToGrayMode() { return g_colorToGrayMode; }

CDib::CDib() = default;

CDib::~CDib() { clear(); }

void CDib::clear() {
    clearForRead();
    m_bits.reset();
    m_bitsCapacity = 0;
    m_spareBits.reset();
    m_spareCapacity = 0;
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
    std::memset(m_bits.get(), 0, m_imageSize);
}

void CDib::createForRead(CSize size, int bitCount) {
    clearForRead();
    m_convertTo8Bit = true;
    m_rangeUpper = 65535;
    m_rangeLower = 0;
    setColorCount(bitCount);
    BITMAPINFOHEADER* info = allocateHeader(m_colorCount);
    info->biWidth = size.cx;
    info->biHeight = size.cy;
    info->biPlanes = 1;
    info->biBitCount = static_cast<WORD>(bitCount);
    computeImageSize();
    allocateBits();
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
    m_rangeUpper = range.first;
    m_rangeLower = range.second;
}

void CDib::setColorCount(int bitCount) {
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
    default: break;
    }
}

void CDib::computeImageSize() {
    BITMAPINFOHEADER* info = header();
    if (!info) {
        m_imageSize = 0;
        return;
    }
    if (info->biSizeImage != 0) {
        m_imageSize = info->biSizeImage;
        return;
    }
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
        if (entries == 2) {
            table[0] = RGBQUAD{0, 0, 0, 0};
            table[1] = RGBQUAD{255, 255, 255, 0};
        }
        return;
    }
    const std::uint64_t n = m_colorCount;
    for (DWORD i = 0; i < entries; ++i) {
        const BYTE level = static_cast<BYTE>(std::min<std::uint64_t>(255, (n - 1) * i / n));
        table[i] = RGBQUAD{level, level, level, 0};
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
    m_palette.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i)
        m_palette.push_back(PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
}

BITMAPINFOHEADER* CDib::allocateHeader(std::size_t colors) {
    m_headerBytes = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    m_header.reset(new BYTE[m_headerBytes]());
    BITMAPINFOHEADER* info = header();
    info->biSize = sizeof(BITMAPINFOHEADER);
    return info;
}

void CDib::allocateBits() {
    const std::size_t bytes = std::max<DWORD>(m_imageSize, 1);
    if (m_bits && m_bitsCapacity >= bytes && m_bitsCapacity / 2 <= bytes)
        return;
    // Not value-initialised: every reader writes each byte it keeps.
    m_bits.reset(new BYTE[bytes]);
    m_bitsCapacity = bytes;
}

void CDib::setIdentityGrayTable() {
    RGBQUAD* table = colorTable();
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

int CDib::read(const std::wstring& path, int fileType, int frameIndex) {
    switch (fileType) {
    case imgFileJpg:
    case imgFilePng: return readGdiplus(path);
    case imgFileTif: return readTiff(path);
    case imgFileRaw: return readRaw(path, frameIndex);
    case imgFileDcm: return readDicom(path, frameIndex);
    default: return readBmp(path);
    }
}

int readImgInfo(const std::wstring& path, BITMAPINFOHEADER* header, int fileType) {
    switch (fileType) {
    case imgFileJpg:
    case imgFilePng: return readGdiplusInfo(path, header);
    case imgFileTif: return readTiffInfo(path, header);
    case imgFileRaw: return readRawInfo(path, header);
    case imgFileDcm: return readDicomInfo(path, header);
    case imgFileVxm: return readVxmImgInfo(path, header);
    default: return readBmpInfo(path, header);
    }
}
