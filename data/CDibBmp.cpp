// BMP slices: the file header, the region up to the pixel bits (info header,
// colour table and the optional marker block) and the bits, with 1-bit
// images widened to 8 bits and colour images turned grey when a
// colour-to-grey mode is set.
#include "CDib.h"
#include "SliceReading.h"
#include "VolChannelTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace dravo::data::slice;

namespace {

constexpr WORD bitmapType = 0x4D42; // "BM"
constexpr char markerText[8] = "Veldran";

// Headers, colour tables and a marker block fit many times over; anything
// longer before the bits is not a slice.
constexpr std::uint64_t maxHeaderRegion = 1u << 20;

// The bit counts readBmp accepts; any other count in a file's header makes it an invalid bitmap
// file.
bool supportedBitCount(WORD bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour count rule applied to a file's own header.
std::uint64_t fileColorCount(const BITMAPINFOHEADER& info) {
    // A nonzero biClrUsed wins even for 16, 24 or 32 bits, so a true-colour file may carry a table
    // too; readBmp checks that its 4-byte entries fit before the bits.
    if (info.biClrUsed != 0)
        return info.biClrUsed;
    switch (info.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Reads and checks the 14-byte file header; false after the message.
bool readFileHeader(SliceFile& file, BITMAPFILEHEADER& fileHeader) {
    // A short read counts as failure, so a file under 14 bytes is a read error, not an invalid
    // bitmap.
    if (file.read(&fileHeader, sizeof fileHeader) < sizeof fileHeader) {
        showMessage(L"read error 1");
        return false;
    }
    if (fileHeader.bfType != bitmapType) {
        showMessage(L"Invalid bitmap file");
        return false;
    }
    return true;
}

} // namespace

// Reports the info header that follows the file header without the size and bit-count checks
// readBmp makes; with a colour-to-grey mode set, a 24-bit file is reported as 8-bit, as readBmp
// will deliver it.
int readBmpInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    SliceFile file;
    if (!file.open(path))
        return 0;
    try {
        BITMAPFILEHEADER fileHeader;
        if (!readFileHeader(file, fileHeader))
            return 0;
        if (file.read(header, sizeof *header) < sizeof *header) {
            showMessage(L"Read error 1");
            return 0;
        }
        if (getColorToGrayMode() != 0 && header->biBitCount == 24)
            header->biBitCount = 8;
        return 1;
    } catch (const CFileException&) {
        showMessage(L"Read error 1");
        return 0;
    }
}

int CDib::readBmp(const std::wstring& path) {
    SliceFile file;
    if (!openLikeLast(file, path, imgFileBmp))
        return 0;
    // Keeps the pixel block, so a stack of equal-sized slices reuses it.
    clearForRead();
    try {
        BITMAPFILEHEADER fileHeader;
        if (!readFileHeader(file, fileHeader))
            return 0;
        const std::uint64_t length = file.length();
        const std::uint64_t bitsOffset = fileHeader.bfOffBits;
        // bfOffBits comes from the file, so it is checked against the file length before it sizes
        // any buffer.
        if (bitsOffset > length) {
            showMessage(L"Read error 1");
            return 0;
        }
        // The bits must lie after both headers, and the region between them (info header, table,
        // marker) is capped, so a hostile offset cannot demand a huge buffer.
        if (bitsOffset < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) ||
            bitsOffset - sizeof(BITMAPFILEHEADER) > maxHeaderRegion) {
            showMessage(L"Invalid bitmap file");
            return 0;
        }
        std::vector<BYTE> region(bitsOffset - sizeof(BITMAPFILEHEADER));
        if (!file.readAt(sizeof(BITMAPFILEHEADER), region.data(), region.size())) {
            showMessage(L"Read error 1");
            return 0;
        }
        BITMAPINFOHEADER info;
        std::memcpy(&info, region.data(), sizeof info);
        const std::uint64_t colors = fileColorCount(info);
        // A width of zero or below becomes 0 and is rejected below; a negative height marks a
        // top-down file, and its magnitude is taken in 64 bits, so negating the lowest LONG cannot
        // overflow.
        const std::uint64_t width = info.biWidth > 0 ? static_cast<std::uint64_t>(info.biWidth) : 0;
        const std::int64_t signedHeight = info.biHeight;
        const std::uint64_t height = static_cast<std::uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
        const bool widen = info.biBitCount == 1;
        const bool toGray = info.biBitCount == 24 && getColorToGrayMode() != 0;
        const std::uint64_t fileRowBytes = dibRowBytes(width, info.biBitCount);
        const std::uint64_t rowBytes = (widen || toGray) ? dibRowBytes(width, 8) : fileRowBytes;
        // Both the file's rows and the 8-bit rows must stay within maxImageBytes, and the colour
        // table must fit in the region after the info header.
        if (info.biSize < sizeof info || width == 0 || height == 0 || !supportedBitCount(info.biBitCount) ||
            (info.biCompression != BI_RGB && info.biCompression != BI_BITFIELDS) ||
            sizeof info + 4 * colors > region.size() || fileRowBytes * height > maxImageBytes ||
            rowBytes * height > maxImageBytes) {
            showMessage(L"Invalid bitmap file");
            return 0;
        }
        // The subtraction cannot wrap because bitsOffset was checked against the length above.
        if (fileRowBytes * height > length - bitsOffset) {
            showMessage(L"Read error 1");
            return 0;
        }

        // A converted image is read into scratch memory and written to the bits afterwards; an
        // unconverted one is read straight into bits placed at the cache-line phase of its file
        // offset.
        ScratchBuffer fileBits(widen || toGray ? fileRowBytes * height : 0, bitsOffset);
        BYTE* target = nullptr;
        if (widen || toGray) {
            target = fileBits.data();
        } else {
            m_imageSize = static_cast<DWORD>(fileRowBytes * height);
            allocateBits(bitsOffset);
            target = m_bits.get();
        }
        if (!file.readAt(bitsOffset, target, fileRowBytes * height)) {
            showMessage(L"Read error 1");
            return 0;
        }
        // Only direct reads are remembered, so the next slice with the same layout can be read
        // whole as it is opened.
        if (!widen && !toGray)
            rememberLayout(imgFileBmp, length, bitsOffset, fileRowBytes * height, false);
        // Top-down files (negative height) become bottom-up like every
        // other slice.
        if (signedHeight < 0) {
            // Rows are reversed in whichever buffer holds the file rows, before conversion, so
            // converted images come out bottom-up too.
            reverseRows(target, fileRowBytes, height);
            info.biHeight = static_cast<LONG>(height);
        }
        // A zero size makes computeImageSize derive the size from the rows instead of the file's
        // value.
        info.biSizeImage = 0;

        if (widen || toGray) {
            // The converted header gets a 256-entry grey table; biClrUsed 0 lets setColorCount
            // give 256.
            BITMAPINFOHEADER* converted = allocateHeader(256);
            *converted = info;
            converted->biBitCount = 8;
            converted->biClrUsed = 0;
            setIdentityGrayTable();
            computeImageSize();
            allocateBits();
            for (std::uint64_t y = 0; y < height; ++y) {
                const BYTE* src = fileBits.data() + y * fileRowBytes;
                BYTE* dst = m_bits.get() + y * rowBytes;
                if (widen) {
                    for (std::uint64_t x = 0; x < width; ++x)
                        dst[x] = (src[x >> 3] & (0x80u >> (x & 7))) ? 255 : 0;
                } else {
                    grayRow(src, 3, dst, width, getColorToGrayMode());
                }
                // Padding is zeroed because allocateBits leaves the bits uninitialised.
                std::fill(dst + width, dst + rowBytes, BYTE{0});
            }
        } else {
            // The file's whole region, table and any marker included, is kept, then the adjusted
            // header overwrites its start.
            m_headerBytes = region.size();
            m_header.reset(new BYTE[m_headerBytes]);
            std::memcpy(m_header.get(), region.data(), m_headerBytes);
            *header() = info;
        }
        setColorCount(header()->biBitCount);

        // A marker is looked for only when the region is exactly the header, the table and 52
        // bytes; when its text does not match, its calibration values are zeroed.
        if (region.size() == sizeof info + 4 * colors + sizeof m_marker) {
            std::memcpy(&m_marker, region.data() + sizeof info + 4 * colors, sizeof m_marker);
            if (std::memcmp(m_marker.text, markerText, sizeof markerText) != 0) {
                m_marker.calibrationLow = 0;
                m_marker.calibrationHigh = 0;
            }
        }
        makePalette();
        return 1;
    } catch (const CFileException&) {
        showMessage(L"Read error 1");
        return 0;
    }
}
