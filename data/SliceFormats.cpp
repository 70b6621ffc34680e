/*
 * Holds the one table of slice formats and the lookups built on it. Each row pairs a file type and
 * a lower-case extension with an optional set-up step, a header reader and a slice reader; the
 * slice readers forward to CDib through SliceFormatReaders. A set-up step prepares the file
 * manager and reports whether the load is a single file or was cancelled, or it throws when a
 * header cannot be read. The filter text and both lookups walk the rows in table order.
 */
#include "SliceFormats.h"

#include "CDib.h"
#include "FileMngr.h"
#include "ImportUi.h"
#include "ReadFileException.h"
#include "ReadTiffInfoException.h"
#include "SliceReading.h"
#include "Tiff16Reader.h"

#include <algorithm>
#include <cwctype>

// The readers of the table reach the image's own reading functions.
class SliceFormatReaders {
public:
    // The frame index matters only to RAW and DICOM; the other readers ignore it.
    static int bmp(CDib& dib, const std::wstring& path, int) { return dib.readBmp(path); }
    static int gdiplus(CDib& dib, const std::wstring& path, int) { return dib.readGdiplus(path); }
    static int tiff(CDib& dib, const std::wstring& path, int) { return dib.readTiff(path); }
    static int raw(CDib& dib, const std::wstring& path, int frame) { return dib.readRaw(path, frame); }
    static int dicom(CDib& dib, const std::wstring& path, int frame) { return dib.readDicom(path, frame); }
};

namespace {

SliceSetUp setUpTiff(FileMngr& files, const std::wstring& path, bool, bool convertTo8Bit)
{
    BITMAPINFOHEADER header{};
    if (!readTiffInfo(path, &header))
        throw ReadTiffInfoException(path);
    // A 16-bit TIFF is windowed to 8 bits only when that was asked for, and an empty range from
    // the dialog cancels the load.
    if (header.biBitCount == 16 && convertTo8Bit) {
        // The user chooses the window of the series on its first slice.
        const std::optional<Tiff16Slice> slice = readTiff16Bit(path);
        if (!slice)
            throw ReadFileException(path);
        const auto range = importUi().convertTiff(*slice);
        if (!range)
            return {true, false};
        files.setConvertTo8Bit(true);
        files.setConversionRange(*range);
        return {};
    }
    files.setConvertTo8Bit(false);
    files.setConversionRange({65535, 0});
    return {};
}

SliceSetUp setUpVxm(FileMngr&, const std::wstring&, bool, bool) { return {false, true}; }

SliceSetUp setUpRaw(FileMngr& files, const std::wstring& path, bool hasIndex, bool)
{
    // A load without an index is taken as one volume file.
    if (!files.setupRaw(path.c_str(), !hasIndex))
        return {true, false};
    setRawSliceFormat(*files.getRawInfo());
    return {false, !hasIndex};
}

SliceSetUp setUpDicom(FileMngr& files, const std::wstring& path, bool, bool)
{
    if (!files.setupDcm(path.c_str()))
        return {true, false};
    // Here zSize counts the frames, so more than one frame means the file holds the whole volume.
    const bool singleFile = files.getRawInfo()->zSize > 1;
    setRawSliceFormat(*files.getRawInfo());
    return {false, singleFile};
}

SliceSetUp setUpIsq(FileMngr& files, const std::wstring& path, bool, bool)
{
    // Unlike a cancelled import dialog, a damaged header is an error.
    if (!files.setupIsq(path.c_str()))
        throw ReadFileException(path);
    setRawSliceFormat(*files.getRawInfo());
    return {false, true};
}

using R = SliceFormatReaders;

// Two rows share imgFileRaw, so sliceFormatOfType finds the RAW row and never the ISQ one.
const SliceFormat kFormats[] = {
    {imgFileBmp, L"bmp", L"BMP files", true, nullptr, readBmpInfo, R::bmp},
    {imgFileJpg, L"jpg", L"JPEG files", true, nullptr, readGdiplusInfo, R::gdiplus},
    {imgFilePng, L"png", L"PNG files", true, nullptr, readGdiplusInfo, R::gdiplus},
    {imgFileTif, L"tif", L"TIFF files", true, setUpTiff, readTiffInfo, R::tiff},
    {imgFileVxm, L"vxm", L"VXM files", false, setUpVxm, readVxmImgInfo, nullptr},
    {imgFileDcm, L"dcm", L"DICOM files", false, setUpDicom, readDicomInfo, R::dicom},
    {imgFileRaw, L"raw", L"RAW files", false, setUpRaw, readRawInfo, R::raw},
    {imgFileRaw, L"isq", L"ISQ files", false, setUpIsq, readRawInfo, R::raw},
};

} // namespace

std::span<const SliceFormat> sliceFormats() { return kFormats; }

const SliceFormat* sliceFormatOfExtension(std::wstring_view extension)
{
    const auto same = [&](const SliceFormat& f) {
        // Only the argument is lowered, and both ranges must have the same length, so "TIF"
        // matches but "tiff" does not.
        return std::equal(f.extension.begin(), f.extension.end(), extension.begin(), extension.end(),
                          [](wchar_t a, wchar_t b) { return a == static_cast<wchar_t>(std::towlower(b)); });
    };
    const auto it = std::find_if(std::begin(kFormats), std::end(kFormats), same);
    return it == std::end(kFormats) ? nullptr : &*it;
}

const SliceFormat* sliceFormatOfType(int fileType)
{
    const auto it = std::find_if(std::begin(kFormats), std::end(kFormats),
                                 [&](const SliceFormat& f) { return f.type == fileType; });
    return it == std::end(kFormats) ? nullptr : &*it;
}

// With only BMP in the table, the result would be "All supported files (.bmp)|*.bmp|BMP files
// (.bmp)|*.bmp||", where the extra bar ends the list.
std::wstring sliceFileFilter()
{
    std::wstring dotted, patterns, each;
    for (const SliceFormat& f : kFormats) {
        const std::wstring ext(f.extension);
        dotted += (dotted.empty() ? L"." : L";.") + ext;
        patterns += (patterns.empty() ? L"*." : L";*.") + ext;
        each += std::wstring(f.filterName) + L" (." + ext + L")|*." + ext + L"|";
    }
    return L"All supported files (" + dotted + L")|" + patterns + L"|" + each + L"|";
}
