// DICOM slices through CDcmFile: 8-bit grey and palette frames, colour
// frames, and 12- or 16-bit frames windowed onto 8 bits.
#include "CDcmFile.h"
#include "CDib.h"
#include "ImageConversion.h"
#include "RawDataInfo.h"
#include "SliceReading.h"

#include <algorithm>
#include <cstring>

using namespace dravo::data::slice;

// Each unsupported result from checkSupported shows its own message and gives false; any other
// result counts as readable.
bool checkDicomSupported(const CDcmFile& dcm) {
    switch (dcm.checkSupported()) {
    case CDcmFile::unsupportedSyntax: showMessage(L"Unsupported transfer syntax detected."); return false;
    case CDcmFile::unsupportedPhotometric:
        showMessage(L"Unsupported photometric interpretation detected.");
        return false;
    case CDcmFile::unsupportedAllocation: showMessage(L"Unsupported data allocation type detected."); return false;
    case CDcmFile::noPixelData: showMessage(L"The DICOM file holds no image data."); return false;
    case CDcmFile::incompletePixelData:
        showMessage(L"The DICOM file is damaged: it holds less image data than its header describes.");
        return false;
    default: return true;
    }
}

namespace {

// Opens the file and shows why it cannot be read; false on failure.
bool openSupported(CDcmFile& dcm, const std::wstring& path) {
    // The support check runs only when open succeeds, so a file that fails to open shows no
    // support message here.
    return dcm.open(path) && checkDicomSupported(dcm);
}

// Spacing is taken as millimetres, as DICOM pixel spacing is given: 1000 / spacing rounded by
// adding 0.5 before truncation, so 0.5 gives 2000 and 0.3 gives 3333. A zero spacing gives 0
// instead of dividing by zero.
LONG pixelsPerMetre(double spacing) { return spacing != 0 ? truncateToInt(0.5 + 1000.0 / spacing) : 0; }

// Bits per pixel over all samples, summed as int: 8 bits with 3 samples gives 24, 16 bits with 1
// sample gives 16.
int sampleBits(const CDcmFile& dcm) { return int{dcm.bitsAllocated} * int{dcm.samplesPerPixel}; }

WORD bitCount(const CDcmFile& dcm) {
    const int bits = sampleBits(dcm);
    // Frames below 24 bits are windowed or copied down to 8 bits, and with a colour-to-grey mode
    // set even colour frames become 8-bit grey. For example, a 16-bit grey frame reports 8, and a
    // 24-bit frame reports 24 only when the mode is 0.
    return static_cast<WORD>(getColorToGrayMode() != 0 || bits < 24 ? 8 : bits);
}

} // namespace

// Fills only size, resolution and bit depth, and returns the frame count. It returns 0 when the
// header is null or the file cannot be opened or read.
int readDicomInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    CDcmFile dcm;
    if (!openSupported(dcm, path))
        return 0;
    header->biWidth = dcm.columns;
    header->biHeight = dcm.rows;
    header->biXPelsPerMeter = pixelsPerMetre(dcm.pixelSpacing1);
    header->biYPelsPerMeter = pixelsPerMetre(dcm.pixelSpacing2);
    header->biBitCount = bitCount(dcm);
    return dcm.numberOfFrames;
}

int CDib::readDicom(const std::wstring& path, int frameIndex) {
    CDcmFile dcm;
    if (!openSupported(dcm, path))
        return 0;
    // Cleared only after the file is known to be readable.
    clearForRead();
    const int sample = sampleBits(dcm);
    const WORD mode = getColorToGrayMode();
    // Calibration in HU is set only for an HU rescale with a positive slope.
    const bool hounsfield = dcm.rescaleType == CDcmFile::rescaleHU && dcm.rescaleSlope > 0;
    const double intercept = dcm.rescaleIntercept;
    const double slope = dcm.rescaleSlope;
    if (hounsfield) {
        m_marker.calibrationLow = truncateToInt(intercept);
        // This spans the whole sample range: intercept -1024 with slope 1 on 16-bit samples gives
        // -1024 to 64511. The wide-sample branch replaces it with the window it uses.
        m_marker.calibrationHigh = truncateToInt(intercept + slope * (sample == 16 ? 65535 : 255));
    }

    const WORD bits = bitCount(dcm);
    const CSize size(dcm.columns, dcm.rows);
    // Empty sizes and images over maxImageBytes are refused before anything is allocated. The
    // product is taken in 64 bits so large sizes cannot wrap.
    if (size.cx == 0 || size.cy == 0 || dibRowBytes(size.cx, bits) * std::uint64_t(size.cy) > maxImageBytes)
        return 0;
    // 8-bit images get a 256-entry colour table; 24-bit images get none.
    BITMAPINFOHEADER* info = allocateHeader(bits == 8 ? 256 : 0);
    info->biPlanes = 1;
    info->biWidth = size.cx;
    info->biHeight = size.cy;
    info->biBitCount = bits;
    info->biXPelsPerMeter = pixelsPerMetre(dcm.pixelSpacing1);
    info->biYPelsPerMeter = pixelsPerMetre(dcm.pixelSpacing2);
    setColorCount(bits);
    computeImageSize();
    allocateBits();
    // Zeroing keeps the row padding, and any rows the frame does not fill, black.
    std::memset(m_bits.get(), 0, m_imageSize);

    // The first DICOM row is the top row of the bitmap.
    CImg<unsigned char, unsigned short> view(0, 0, 1, 0);
    view.attach(m_bits.get(), size, 4, nullptr, 1);
    bool filePalette = false;
    if (sample == 8) {
        if (!dcm.readFrame(view, frameIndex))
            return 0;
        // In MONOCHROME1, zero is white, so the values are turned over to match the grey palette.
        if (dcm.photometric == CDcmFile::monochrome1)
            view.invert();
        if (dcm.photometric == CDcmFile::paletteColor) {
            // The file's palette fills the colour table. With no grey mode it is kept; otherwise
            // each index is replaced by the grey of its entry, and the grey palette follows.
            dcm.readPalette(colorTable(), 256);
            filePalette = mode == 0;
            if (mode != 0) {
                const RGBQUAD* table = colorTable();
                for (LONG y = 0; y < view.height; ++y)
                    for (LONG x = 0; x < view.width; ++x)
                        view.rows[y][x] = rgbToGray(&table[view.rows[y][x]].rgbBlue, mode);
            }
        }
    } else if (sample == 24 && mode != 0) {
        CRgbImg colour(0, 0, 1, 0);
        if (!dcm.readFrame(colour, frameIndex))
            return 0;
        // The smaller of the two sizes is used, so a frame that differs from the header cannot
        // write past the bitmap.
        const LONG rows = std::min(colour.height, view.height);
        const LONG width = std::min(colour.width, view.width);
        for (LONG y = 0; y < rows; ++y)
            grayRow(reinterpret_cast<const BYTE*>(colour.rows[y]), sizeof(CRgb), view.rows[y], width, mode);
    } else if (sample == 24) {
        CRgbImg colour(0, 0, 1, 0);
        // Without a grey mode, the colour frame is read straight into the pixel block.
        colour.attach(m_bits.get(), size, 4, nullptr, 1);
        if (!dcm.readFrame(colour, frameIndex))
            return 0;
    } else {
        CImg<unsigned short, DWORD> wide(0, 0, 1, 0);
        if (!dcm.readFrame(wide, frameIndex))
            return 0;
        // This drops bits below the stored ones: highBit 15 with bitsStored 12 gives a shift of 4,
        // and the usual highBit 11 with bitsStored 12 gives 0.
        const int shift = int{dcm.highBit} - int{dcm.bitsStored} + 1;
        if (shift > 0)
            wide.shiftRight(shift);
        const bool isSigned = dcm.pixelRepresentation == 1;
        // The default window: 0 to 255 for signed samples, and the full stored range for unsigned
        // ones, so 12 bits give 0 to 4095.
        std::int64_t lo = 0, hi = 255;
        if (!isSigned)
            hi = (std::int64_t{1} << std::min<int>(dcm.bitsStored, 32)) - 1;
        const RawDataInfo& format = getRawSliceFormat();
        // A raw slice format with slices set overrides the file's window with its own minimum and
        // maximum.
        if (format.zSize != 0) {
            lo = RawDataInfo::slotValue<std::int32_t>(format.minValue);
            hi = RawDataInfo::slotValue<std::int32_t>(format.maxValue);
        } else if (dcm.windowWidth != 0) {
            // Centre 40 and width 400 give -160 to 240 in rescaled units. With intercept -1024 and
            // slope 1 that maps back to stored values 864 to 1264.
            lo = std::int64_t{dcm.windowCenter} - dcm.windowWidth / 2;
            hi = lo + dcm.windowWidth;
            if (slope != 0) {
                lo = truncateToInt(truncateToInt(static_cast<double>(lo) - intercept) / slope);
                hi = truncateToInt(truncateToInt(static_cast<double>(hi) - intercept) / slope);
            }
            if (!isSigned) {
                lo = std::max<std::int64_t>(lo, 0);
                hi = std::max<std::int64_t>(hi, 0);
            }
        }
        // Calibration is recomputed from the final window in rescaled units, so it matches the
        // grey range shown.
        if (hounsfield) {
            m_marker.calibrationLow = truncateToInt(intercept + slope * static_cast<double>(lo));
            m_marker.calibrationHigh = truncateToInt(intercept + slope * static_cast<double>(hi));
        }
        // The window is stretched in the samples' own 16-bit range.
        if (isSigned) {
            CImg<short, int> signedView(0, 0, 1, 0);
            // This view shares the wide buffer's rows, so the signed stretch rewrites the same
            // samples in place.
            signedView.attach(wide.rows, CSize(wide.width, wide.height), 1);
            signedView.stretch(255, static_cast<short>(std::clamp<std::int64_t>(lo, -32768, 32767)),
                               static_cast<short>(std::clamp<std::int64_t>(hi, -32768, 32767)));
        } else {
            wide.stretch(255, static_cast<WORD>(std::clamp<std::int64_t>(lo, 0, 65535)),
                         static_cast<WORD>(std::clamp<std::int64_t>(hi, 0, 65535)));
        }
        // The stretched samples, now 0 to 255, are narrowed into the 8-bit bitmap.
        copyImg(&view, nullptr, &wide, nullptr, nullptr);
        if (dcm.photometric == CDcmFile::monochrome1)
            view.invert();
    }
    // The file's palette is used only for 8-bit palette frames with no grey mode; every other
    // image gets the grey palette.
    if (filePalette)
        makePalette();
    else
        makeGrayPalette();
    return dcm.numberOfFrames;
}
