#pragma once
// One slice image as a device-independent bitmap in memory: the info header
// with its colour table, the pixel bits (bottom row first, rows padded to 4
// bytes) and the logical palette made from the table. CDib::read fills it
// from a slice file of any supported kind; readImgInfo tells only what a
// file says about its image.
//
// Every reader treats its file as hostile: sizes, counts and offsets are
// checked against the file's length before anything is allocated or read.
// A reader that fails shows its message box (the few failures that are
// silent say so; see ReaderMessages for readers on other threads) and
// returns 0.

#include "WinGdiTypes.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDC;
struct RawDataInfo;

namespace dravo::data::slice {
class SliceFile;
}

// While one lives on a thread, the readers on that thread keep the texts of
// the message boxes they would show, for the user-interface thread to show
// them: a slice read on a thread of its own must not open a window. Readers
// keep their scratch memory per thread, so each thread with a reader of its
// own may read.
class ReaderMessages {
public:
    ReaderMessages();
    ~ReaderMessages();
    ReaderMessages(const ReaderMessages&) = delete;
    ReaderMessages& operator=(const ReaderMessages&) = delete;
    std::vector<std::wstring> texts;

private:
    ReaderMessages* m_outer;
};

class CDib {
public:
    // The 52-byte block that marks a calibrated slice: in a BMP file between
    // the colour table and the bits, in a JPEG or PNG file the value of the
    // EXIF UserComment.
    struct MarkerBlock {
        char text[8];             // "Veldran" and a zero byte
        std::int32_t calibrationLow;  // physical value at grey 0
        std::int32_t calibrationHigh; // physical value at the highest grey
        std::int32_t resolution;      // pixels per metre; JPEG and PNG only, when > 0
        BYTE reserved[32];
    };

    CDib();
    ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Frees header, bits and palette; keeps the convert flag and the range.
    void clear();
    // An empty-bitted (zero) image with a grey table for bit counts up to 8;
    // resets the convert flag and the conversion range.
    void create(CSize size, int bitCount);

    // The frame index counts slices within a raw file and frames within a
    // DICOM file. Returns 0 on failure, else 1, the raw slice count or the
    // DICOM frame count (see the file types in VolChannelTypes.h).
    int read(const std::wstring& path, int fileType, int frameIndex);

    BYTE* getBits() const { return m_imageSize != 0 ? m_bits.get() : nullptr; }
    CSize getSize() const;
    // Stretches the source area of the image (a width or height of 0: the
    // image's) onto the destination area with COLORONCOLOR, with the
    // logical palette selected in the foreground and realised meanwhile;
    // false when the image is empty.
    bool draw(CDC* dc, CPoint destination, CSize destinationSize, CPoint source = CPoint(0, 0),
              CSize sourceSize = CSize(0, 0)) const;
    // Null when the image is empty. The colour table follows the header.
    const BITMAPINFOHEADER* getHeader() const;
    const RGBQUAD* getColorTable() const;
    DWORD getColorCount() const { return m_colorCount; }
    DWORD getImageSize() const { return m_imageSize; }
    const MarkerBlock& getMarkerBlock() const { return m_marker; }
    std::int32_t getCalibrationLow() const { return m_marker.calibrationLow; }
    std::int32_t getCalibrationHigh() const { return m_marker.calibrationHigh; }
    std::int32_t getResolutionOverride() const { return m_marker.resolution; }
    // The logical palette for drawing, one entry per table entry; empty
    // when the image has no palette.
    const std::vector<PALETTEENTRY>& getPalette() const { return m_palette; }

    void setConvertTo8Bit(bool convert) { m_convertTo8Bit = convert; }
    bool getConvertTo8Bit() const { return m_convertTo8Bit; }
    // Upper bound first, then lower bound.
    void setConversionRange(std::pair<std::int32_t, std::int32_t> range);
    std::pair<std::int32_t, std::int32_t> getConversionRange() const { return {m_rangeUpper, m_rangeLower}; }

    // biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits and 0 for 16,
    // 24 or 32; other bit counts leave the count as it is.
    void setColorCount(int bitCount);
    // biSizeImage when set, else the 4-byte-aligned rows times the height.
    void computeImageSize();
    // A grey ramp in the colour table (black and white for two entries),
    // then the logical palette.
    void makeGrayPalette();
    void makePalette();

private:
    friend class SliceFormatReaders;

    int readBmp(const std::wstring& path);
    int readTiff(const std::wstring& path);
    int readRaw(const std::wstring& path, int frameIndex);
    int readGdiplus(const std::wstring& path);
    int readDicom(const std::wstring& path, int frameIndex);

    // Where the pixels of the last BMP or TIFF slice lay in its file, when
    // they came in one piece straight into the bits: the next slice of a
    // stack mostly has the same layout and is then read in one call.
    struct PixelLayout {
        int fileType = -1;
        std::uint64_t length = 0;
        std::uint64_t offset = 0;
        std::uint64_t bytes = 0;
        DWORD imageSize = 0;
        bool throughScratch = false; // read into working memory, not the bits
    };
    // The last slice's layout when it was of this type; forgotten as it is
    // handed out.
    std::optional<PixelLayout> takeLastLayout(int fileType);
    // Opens a slice file; with the last slice's layout, reads it whole in
    // the same call straight into the bits (SliceFile::openReadingWhole).
    bool openLikeLast(dravo::data::slice::SliceFile& file, const std::wstring& path, int fileType);
    void rememberLayout(int fileType, std::uint64_t length, std::uint64_t offset, std::uint64_t bytes,
                        bool throughScratch);

    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_header.get()); }
    RGBQUAD* colorTable() { return reinterpret_cast<RGBQUAD*>(m_header.get() + sizeof(BITMAPINFOHEADER)); }
    // clear() that keeps the pixel block for the next image of about the
    // same size: reading a stack of slices then touches no fresh memory.
    void clearForRead();
    // create() without zeroing the bits, for a reader that writes every byte.
    void createForRead(CSize size, int bitCount);
    // A header block of 40 bytes and `colors` table entries, zeroed.
    BITMAPINFOHEADER* allocateHeader(std::size_t colors);
    // The bits of m_imageSize bytes, not initialised, starting `phase`
    // bytes into a cache line (a multiple of 4 below 64). A reader that
    // lands bytes from the file in the bits gives their offset in the file
    // here: the system copies fastest between places that share their
    // position in a cache line.
    void allocateBits(std::size_t phase = 0);
    void setIdentityGrayTable();

    // Pixel memory that starts at a chosen place in a cache line.
    class PixelBlock {
    public:
        BYTE* get() const { return m_data; }
        explicit operator bool() const { return m_data != nullptr; }
        std::size_t capacity() const { return m_capacity; }
        std::size_t phase() const { return m_phase; }
        // Whether the block has about `bytes` at that phase already.
        bool holds(std::size_t bytes, std::size_t phase) const;
        // Makes room for `bytes` (not initialised) unless the block holds
        // them already.
        void reserve(std::size_t bytes, std::size_t phase);
        void reset();

    private:
        std::unique_ptr<BYTE[]> m_storage;
        BYTE* m_data = nullptr;
        std::size_t m_capacity = 0;
        std::size_t m_phase = 0;
    };

    std::unique_ptr<BYTE[]> m_header;
    std::size_t m_headerBytes = 0;
    PixelBlock m_bits;
    // The raw reader's landing place, swapped with the bits once a slice
    // is complete.
    PixelBlock m_spareBits;
    PixelLayout m_lastLayout;
    DWORD m_imageSize = 0;
    DWORD m_colorCount = 0;
    std::vector<PALETTEENTRY> m_palette;
    MarkerBlock m_marker{};
    bool m_convertTo8Bit = true;
    std::int32_t m_rangeUpper = 65535;
    std::int32_t m_rangeLower = 0;
};

static_assert(sizeof(CDib::MarkerBlock) == 52);

// Fills `header` with what the file says about its image. Returns 0 on
// failure, else 1 or (DICOM) the number of frames.
int readImgInfo(const std::wstring& path, BITMAPINFOHEADER* header, int fileType);
// The TIFF header reader: 1 or 0.
int readTiffInfo(const std::wstring& path, BITMAPINFOHEADER* header);

// How colour pixels become grey: 0 not at all, 1 red, 2 green, 3 blue,
// 4 and 5 weighted sums. Values above 5 are ignored.
void setColorToGrayMode(WORD mode);
WORD getColorToGrayMode();

// The description of raw slices that the raw and DICOM readers use.
void setRawSliceFormat(const RawDataInfo& format);
void resetRawSliceFormat();
const RawDataInfo& getRawSliceFormat();
