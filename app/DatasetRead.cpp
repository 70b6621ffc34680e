// Reading one volume's slices into the slice-file manager: the format's
// set-up, the slice list, the geometry and its video-memory budget, then
// either the file list alone (read later, while the volume is built) or the
// slices cropped and binned now. A VXM file is read whole.
#include "CVolRenderApp.h"

#include "CDib.h"
#include "DatasetFiles.h"
#include "DatasetStrings.h"
#include "ExportConvertor.h"
#include "FileMngrAllocException.h"
#include "FileNames.h"
#include "InconsistentDataInfoException.h"
#include "InsufficientVideoMemoryException.h"
#include "InvalidVxmFile.h"
#include "LoadProgress.h"
#include "ParallelSlices.h"
#include "MessageBox.h"
#include "ReadFileException.h"
#include "ReadTiffInfoException.h"
#include "SliceFormats.h"
#include "SliceReduction.h"
#include "TransferFunction.h"
#include "VxmContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// floor(x + 0.5) of value * percent / 100 taken in single precision.
int percentOf(int value, int percent)
{
    // The product is taken in int before the division. For example, 333 at 50 percent gives 16650
    // / 100 = 166.5, plus 0.5, floored to 167.
    return static_cast<int>(std::floor(static_cast<float>(value * percent) / 100.0f + 0.5f));
}

// The z position of a volume whose slices start at `start` mm.
float centredZ(const VolumeGeometryInfo& geometry, float start)
{
    // Subtracts half the volume's physical depth from the start. For example, a start of 40 mm and
    // a depth of 20 mm give 30.
    return start - geometry.getPhysicalSize().z / 2.0f;
}

// The group's first volume fixes the geometry; the others must match it.
void checkSameAsFirst(const VolumeGeometryInfo& first, const VolumeGeometryInfo& other)
{
    // Dimensions must match exactly and voxel sizes within 1e-5 on each axis, and the bytes per
    // voxel must be equal; otherwise the group is refused with InconsistentDataInfoException.
    const bool sameDims = first.originalDims.x == other.originalDims.x &&
                          first.originalDims.y == other.originalDims.y &&
                          first.originalDims.z == other.originalDims.z;
    const bool sameVoxel = std::fabs(first.originalVoxelSize.x - other.originalVoxelSize.x) < 1e-5f &&
                           std::fabs(first.originalVoxelSize.y - other.originalVoxelSize.y) < 1e-5f &&
                           std::fabs(first.originalVoxelSize.z - other.originalVoxelSize.z) < 1e-5f;
    if (!sameDims || !sameVoxel || first.bytesPerVoxel != other.bytesPerVoxel)
        throw InconsistentDataInfoException();
}

template <class Image>
bool attachReader(Image& image, const CDib& reader, CSize size, int bitsPerPixel)
{
    const BITMAPINFOHEADER* header = reader.getHeader();
    // Refuses a reader without a header or bits, or one whose size or depth differs from the first
    // slice's; the caller then reports the slice as unreadable.
    if (!header || !reader.getBits() || reader.getSize() != size || header->biBitCount != bitsPerPixel)
        return false;
    return image.attach(reader.getBits(), size, 4) != 0;
}

} // namespace

int CVolRenderApp::readVolumeFiles(const std::wstring& path, int centralXyPercent, int centralZPercent,
                                   int resizeFactor, bool convertTo8Bit, bool markDiscrete, const VolChannelMngr& mngr,
                                   VolFileInfo& fileInfo, VolumeGeometryInfo& geometry,
                                   std::vector<TransferFunction>& transFuncts, VxmContext& vxmContext, int volumeNr,
                                   int total, int groupSize, int indexInGroup)
{
    // Clears what a previous volume left: its transfer functions, its slices and the RAW format
    // settings.
    transFuncts.clear();
    m_fileMngr.clear();
    resetRawSliceFormat();

    fileInfo.folder = getFolder(path).GetStdString();
    fileInfo.fileName = m_fileMngr.getFilePrefix(path).GetStdString();
    // The path counts as one slice of a numbered series only when its index string parses to 0 or
    // more.
    const bool hasIndex = m_fileMngr.toFileIndex(m_fileMngr.getFileIndexStr(path)) >= 0;

    const std::wstring ext = getFileExt(path).GetStdString();
    const SliceFormat* format = sliceFormatOfExtension(ext);
    if (!format)
        throw std::logic_error("This file extension ('" + std::string(ext.begin(), ext.end()) +
                               "') is not supported.");
    fileInfo.fileType = format->type;
    // A format without a set-up step gets a default SliceSetUp.
    const SliceSetUp setUp =
        format->setUp ? format->setUp(m_fileMngr, path, hasIndex, convertTo8Bit) : SliceSetUp{};
    // A returned 1 is what the callers treat as cancelled rather than failed.
    if (setUp.cancelled)
        return 1;
    const bool singleFile = setUp.singleFile;

    const std::wstring prefix = volumePrefix(volumeNr, total);
    const CString folder = fileInfo.folder.c_str();

    if (fileInfo.fileType == imgFileVxm) {
        VxmContext context;
        ExportConvertor::LevelMask levels;
        std::vector<ExportConvertor::Dims> levelDims;
        std::vector<CglXYZ<float>> voxelSizes, factors;
        const int info = ExportConvertor::readVxmInfo(path, context, levels, levelDims, voxelSizes, factors);
        // A result of 1 is reported as an unreadable file, and any other nonzero result as an
        // invalid VXM file.
        if (info == 1)
            throw ReadFileException(path);
        if (info != 0 || levelDims.empty() || voxelSizes.size() != levelDims.size())
            throw InvalidVxmFile(path);
        // Only the last level is loaded. Its nV volumes lie side by side in each slice, so three
        // volumes 128 voxels wide give slices 384 bytes wide.
        const ExportConvertor::Dims dims = levelDims.back();
        const int nV = context.nrVolumes;
        const CSize sliceSize(dims[0] * nV, dims[1]);
        const int nSlices = dims[2];

        VolumeGeometryInfo vxmGeometry;
        vxmGeometry.originalDims = CglXYZ<std::int32_t>(dims[0], dims[1], dims[2]);
        vxmGeometry.originalVoxelSize = voxelSizes.back();
        vxmGeometry.bytesPerVoxel = 1;
        vxmGeometry.isDiscrete = 0;
        // The budget is computed for all nV volumes together, since they are uploaded as one set.
        if (computeReduction(mngr, vxmGeometry, nV) != 0)
            throw InsufficientVideoMemoryException(1, 0);
        vxmGeometry.position = CglXYZ<float>(0.0f, 0.0f, vxmGeometry.getPhysicalSize().z / 2.0f);
        geometry = vxmGeometry;

        // The manager's memory is allocated here because the read callback stores each slice into
        // it straight away.
        if (!m_fileMngr.init(static_cast<std::uint32_t>(nSlices), imgFileVxm, 1, sliceSize, 1, folder, 4) ||
            !m_fileMngr.allocMem()) {
            m_fileMngr.clear();
            throw FileMngrAllocException();
        }
        LoadProgress progress(formatString(IDS_READING_IMAGES, L""), true, 0, nSlices - 1, 1);
        ExportConvertor::Dims dataDims{};
        CglXYZ<float> voxelSize, factor;
        // The level arrives slice by slice, the last slice first, and each
        // goes straight to its item: the level is never held whole.
        const FileSlot slot = fileSlotOf(path);
        const std::size_t sliceBytes = std::size_t(sliceSize.cx) * std::size_t(sliceSize.cy);
        CImg<unsigned char, unsigned short> slice;
        int received = 0;
        bool cancelled = false, stored = true;
        // Returns false without storing when the size of a piece or the number of pieces goes
        // beyond the table. It also returns false when the user cancels.
        auto store = [&](const std::uint8_t* bytes, std::uint64_t count) {
            // A level of other dimensions than the table gave is refused
            // below; its pieces are not stored.
            if (count != sliceBytes || received >= nSlices)
                return stored = false;
            if (progress.stepCancelled()) {
                cancelled = true;
                return false;
            }
            slice.attach(const_cast<BYTE*>(bytes), sliceSize, 1);
            // Slices arrive last first, so with 10 slices the first piece goes to item 9, the next
            // to 8, and so on.
            if (!m_fileMngr.storeSlice(nSlices - 1 - received, slot, slice))
                throw FileMngrAllocException();
            ++received;
            return true;
        };
        const int read = ExportConvertor::readVxmData(path, -1, context, transFuncts, dataDims, voxelSize, factor,
                                                      sliceBytes, store);
        // Cancellation is checked before the read's result, so a user stop ends as a cancel and
        // not as an error.
        if (cancelled) {
            progress.close();
            m_fileMngr.clear();
            return 1;
        }
        if (read == 1)
            throw ReadFileException(path);
        // Every check must pass: a complete read, all slices stored, the counted slices, the
        // dimensions the table gave, and one transfer function for each volume.
        if (read != 0 || !stored || received != nSlices || dataDims != dims ||
            transFuncts.size() != static_cast<std::size_t>(nV))
            throw InvalidVxmFile(path);
        vxmContext = context;
        return 0;
    }

    // The slice list, highest slice number first.
    std::vector<std::wstring> files;
    // A path without a slice number, or a format that keeps the whole stack in one file, gives a
    // one-entry list.
    if (!hasIndex || singleFile) {
        files.push_back(path);
    } else {
        // Each digit of the index becomes one '?', so three digits match exactly three characters
        // after the prefix.
        const std::wstring pattern = fileInfo.folder + fileInfo.fileName +
                                     std::wstring(static_cast<std::size_t>(m_fileMngr.getNrDigits()), L'?') + L"." + ext;
        for (const std::wstring& file : findDatasetFiles(pattern)) {
            const CString indexStr = m_fileMngr.getFileIndexStr(file);
            // '?' also matches characters that are not digits, so each match is checked again for
            // the same prefix and a valid index.
            if (m_fileMngr.getFilePrefix(file).GetStdString() == fileInfo.fileName && !indexStr.IsEmpty() &&
                m_fileMngr.toFileIndex(indexStr) >= 0)
                files.push_back(file);
        }
        // With a fixed number of digits, descending string order is descending slice-number order.
        std::sort(files.begin(), files.end(), std::greater<>());
    }
    // A file without a slice number stands at 0.
    auto sliceNumber = [&](std::size_t i) {
        return std::max(m_fileMngr.toFileIndex(m_fileMngr.getFileIndexStr(files[i])), 0);
    };
    // A gap in the numbering is a slice that is missing: the stack would be
    // shown with its slices at the wrong heights.
    if (files.size() > 2) {
        // The step is taken from the first two slices. For example, with numbers 12, 10, 8, 4 the
        // step is 2; at 8 to 4 the check fails, and the missing 6 is reported as its zero-padded
        // file name.
        const int step = sliceNumber(0) - sliceNumber(1);
        for (std::size_t i = 1; i + 1 < files.size(); ++i)
            if (sliceNumber(i) - sliceNumber(i + 1) != step) {
                std::wstring digits = std::to_wstring(sliceNumber(i) - step);
                digits.insert(0, static_cast<std::size_t>(std::max<int>(0, m_fileMngr.getNrDigits() -
                                                                               static_cast<int>(digits.size()))),
                              L'0');
                throw ReadFileException(fileInfo.folder + fileInfo.fileName + digits + L"." + ext);
            }
    }

    const RawDataInfo& raw = *m_fileMngr.getRawInfo();
    // A single file gives its slice count from the RAW description, a series from its file count.
    const int nSlices = singleFile ? raw.zSize : static_cast<int>(files.size());
    BITMAPINFOHEADER header{};
    // No slice found under the name (it cannot be read back from its folder
    // as it was given) is a file that cannot be read, not an empty stack.
    if (files.empty())
        throw ReadFileException(path);
    // A negative biHeight is accepted (a top-down image), so its absolute value gives the slice
    // height.
    if (nSlices < 1 || !readImgInfo(files[0], &header, fileInfo.fileType) || header.biWidth < 1 ||
        header.biHeight == 0)
        throw ReadFileException(files[0]);
    const CSize sliceSize(header.biWidth, std::abs(header.biHeight));

    VolumeGeometryInfo read;
    read.isDiscrete = markDiscrete ? 1 : 0;
    read.originalDims = CglXYZ<std::int32_t>(sliceSize.cx, sliceSize.cy, nSlices);
    float s = 1.0f;
    if (fileInfo.fileType == imgFileDcm) {
        // A file without spacings is taken at 1 mm per voxel.
        auto spacing = [](double mm) { return mm > 0 && std::isfinite(mm) ? static_cast<float>(mm) : 1.0f; };
        read.originalVoxelSize = CglXYZ<float>(spacing(raw.pixelSize[0]), spacing(raw.pixelSize[1]),
                                               spacing(raw.pixelSize[2]));
    } else {
        // Pixels per metre become millimetres per pixel; 2000 gives 0.5 mm.
        if (header.biXPelsPerMeter > 0)
            s = 1000.0f / static_cast<float>(header.biXPelsPerMeter);
        int zStep = 1;
        // The z size follows the numbering step. With slices numbered 20 and 18 and 0.5 mm pixels,
        // the voxel is 1.0 mm deep.
        if (nSlices > 1)
            zStep = singleFile ? static_cast<int>(raw.zStep) : sliceNumber(0) - sliceNumber(1);
        read.originalVoxelSize = CglXYZ<float>(s, s, s * static_cast<float>(zStep));
    }
    // 1-bit and 8-bit slices are read as one byte per voxel; 16-bit slices as two bytes, or one
    // when converted to 8 bits.
    if (header.biBitCount == 1 || header.biBitCount == 8)
        read.bytesPerVoxel = 1;
    else if (header.biBitCount == 16)
        read.bytesPerVoxel = convertTo8Bit ? 1 : 2;
    else
        throw std::logic_error("This bitmap has " + std::to_string(header.biBitCount) +
                               " bits per pixel.\r\nOnly values of 1, 8 or 16 bits per pixel are supported.");
    // The depth of the slices as the reader hands them over.
    const int readerBits = 8 * read.bytesPerVoxel;

    const bool reduceAsked = resizeFactor > 1 || centralXyPercent < 100 || centralZPercent < 100;
    // RAW and DICOM slices are always read and stored now, even when no reduction was asked for.
    const bool reduceOnRead = reduceAsked || fileInfo.fileType == imgFileRaw || fileInfo.fileType == imgFileDcm;

    auto fixGeometry = [&](VolumeGeometryInfo& g) {
        // Only the group's first volume computes the video-memory budget, and it does so for the
        // whole group. Its true return lets the caller place the volume.
        if (indexInGroup == 0) {
            if (computeReduction(mngr, g, groupSize) != 0)
                throw InsufficientVideoMemoryException(groupSize, 0);
            geometry = g;
            return true;
        }
        checkSameAsFirst(geometry, g);
        return false;
    };

    // Without a reduction, only the slots are filled here; the pixels are read later, while the
    // volume is built.
    if (!reduceOnRead) {
        if (fixGeometry(read))
            geometry.position = CglXYZ<float>(0.0f, 0.0f, centredZ(geometry, static_cast<float>(sliceNumber(0)) * s));
        if (!m_fileMngr.init(static_cast<std::uint32_t>(nSlices), static_cast<ImgFileType>(fileInfo.fileType),
                             read.bytesPerVoxel, sliceSize, 1, folder, 4)) {
            m_fileMngr.clear();
            throw FileMngrAllocException();
        }
        // Every slice's header is checked, on several threads: each slice
        // has a slot of its own.
        LoadProgress progress(formatString(IDS_READING_IMAGES, prefix.c_str()), true, 0, nSlices - 1, 1);
        const auto checkSlice = [&](std::int32_t l, unsigned) {
            const std::wstring& file = files[static_cast<std::size_t>(l)];
            BITMAPINFOHEADER sliceHeader{};
            if (!readImgInfo(file, &sliceHeader, fileInfo.fileType) || sliceHeader.biWidth != sliceSize.cx ||
                std::abs(sliceHeader.biHeight) != sliceSize.cy || sliceHeader.biBitCount != header.biBitCount)
                throw ReadFileException(file);
            m_fileMngr.setFileSlot(static_cast<std::uint32_t>(l), fileSlotOf(file));
        };
        // A nonzero result is a cancel: the slots already filled are dropped.
        if (runSliceWork(nSlices, sliceThreads(nSlices), progress, checkSlice) != 0) {
            m_fileMngr.clear();
            return 1;
        }
        return 0;
    }

    // A resize factor of 0 or less is taken as 1, meaning no binning.
    const int b = std::max(resizeFactor, 1);
    const int cropW = percentOf(sliceSize.cx, centralXyPercent), cropH = percentOf(sliceSize.cy, centralXyPercent);
    const int cropZ = percentOf(nSlices, centralZPercent);
    // For example, 512×512×100 slices at 50 percent in x and y, 80 percent in z and a factor of 2
    // give a 256×256×80 crop and 40 stored slices of 128×128. Slices left over after the last full
    // bin are dropped.
    const int nOut = cropZ / b;
    const CSize storedSize(cropW / b, cropH / b);
    read.originalDims = CglXYZ<std::int32_t>(storedSize.cx, storedSize.cy, nOut);
    read.originalVoxelSize = CglXYZ<float>(read.originalVoxelSize.x * static_cast<float>(b),
                                           read.originalVoxelSize.y * static_cast<float>(b),
                                           read.originalVoxelSize.z * static_cast<float>(b));
    const bool first = fixGeometry(read);
    // The z crop is centred; 100 slices cropped to 80 start at slice 10.
    const int firstSlice = (nSlices - cropZ) / 2;
    if (first) {
        float start = 0.0f;
        if (fileInfo.fileType == imgFileDcm)
            start = geometry.getPhysicalSize().z;
        else if (singleFile)
            start = static_cast<float>((std::int64_t(raw.zSize) - firstSlice - 1) * std::int64_t(raw.zStep) +
                                       raw.zOrigin) *
                    s;
        else
            start = static_cast<float>(sliceNumber(static_cast<std::size_t>(firstSlice))) * s;
        geometry.position = CglXYZ<float>(0.0f, 0.0f, centredZ(geometry, start));
    }
    if (!m_fileMngr.init(static_cast<std::uint32_t>(nOut), static_cast<ImgFileType>(fileInfo.fileType),
                         read.bytesPerVoxel, storedSize, b, folder, 4) ||
        !m_fileMngr.allocMem()) {
        m_fileMngr.clear();
        throw FileMngrAllocException();
    }
    // There is one reader for each slice of a bin, each converting as the slice-file manager's
    // range asks.
    std::vector<CDib> readers(static_cast<std::size_t>(b));
    for (CDib& reader : readers) {
        reader.setConvertTo8Bit(convertTo8Bit);
        reader.setConversionRange(m_fileMngr.getConversionRange());
    }
    LoadProgress progress(formatString(reduceAsked ? IDS_REDUCING_IMAGES : IDS_READING_IMAGES, prefix.c_str()), true,
                          0, nOut - 1, 1);
    // The crop is centred: a 512-pixel width cropped to 256 keeps columns 128 to 384.
    const RECT crop{(sliceSize.cx - cropW) / 2, (sliceSize.cy - cropH) / 2, (sliceSize.cx - cropW) / 2 + cropW,
                    (sliceSize.cy - cropH) / 2 + cropH};
    const bool cropping = centralXyPercent < 100;

    // The tag only picks the 8-bit or 16-bit image type, so both depths share one body.
    auto reduce = [&](auto pixelTag, int n) {
        using Image = decltype(pixelTag);
        std::vector<Image> images;
        images.reserve(static_cast<std::size_t>(b));
        for (int j = 0; j < b; ++j) {
            Image view;
            if (!attachReader(view, readers[static_cast<std::size_t>(j)], sliceSize, readerBits))
                return false;
            images.push_back(cropping ? ImageCrop(view, crop) : std::move(view));
        }
        // Discrete data is binned by median, other data by mean.
        Image binned = markDiscrete ? ImageBinMedian(images.data(), b, b, b) : ImageBinMean(images.data(), b, b, b);
        binned.alignRows(4);
        // Each stored slice takes the slot of the first source file of its bin.
        return m_fileMngr.storeSlice(n, fileSlotOf(singleFile ? path : files[static_cast<std::size_t>(firstSlice + n * b)]),
                                     binned);
    };
    for (int n = 0; n < nOut; ++n) {
        // Cancellation is checked once per output slice, before its bin is read.
        if (progress.stepCancelled()) {
            progress.close();
            m_fileMngr.clear();
            return 1;
        }
        const int start = firstSlice + n * b;
        for (int j = 0; j < b; ++j) {
            const std::wstring& source = singleFile ? path : files[static_cast<std::size_t>(start + j)];
            // Frames of a single file are counted from the end. With 100 frames, a bin starting at
            // 10 reads frame 89 first.
            const int frame = singleFile ? nSlices - j - start - 1 : 0;
            if (!readers[static_cast<std::size_t>(j)].read(source, fileInfo.fileType, frame))
                throw ReadFileException(source);
        }
        const bool stored = read.bytesPerVoxel == 2 ? reduce(CImg<unsigned short, DWORD>(), n)
                                                    : reduce(CImg<unsigned char, unsigned short>(), n);
        if (!stored)
            throw ReadFileException(singleFile ? path : files[static_cast<std::size_t>(start)]);
    }
    return 0;
}
