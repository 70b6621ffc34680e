#include "FileMngr.h"

#include "ByteOrder.h"
#include "CDcmFile.h"
#include "FileNames.h"
#include "ImportUi.h"
#include "SliceReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

bool allDigits(const std::wstring& s)
{
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool endsWith(const std::wstring& s, const std::wstring& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What the ISQ set-up takes from the first header block.
struct IsqHeader {
    std::int32_t width;
    std::int32_t height;
    std::int32_t slices;
    std::int32_t rowExtent;      // micrometres
    std::int32_t sliceThickness; // micrometres
    std::int32_t sliceIncrement; // micrometres
    std::int32_t minValue;
    std::int32_t maxValue;
    std::int32_t extraBlocks; // further 512-byte header blocks
    std::uint64_t fileLength;
};

constexpr std::uint64_t isqBlockSize = 512;

std::optional<IsqHeader> readIsqHeader(const std::wstring& path)
{
    static constexpr char magic[] = "CTDATA-HEADER_V1";
    BYTE block[isqBlockSize];
    dravo::data::slice::SliceFile file;
    try {
        if (!file.open(path) || !file.readAt(0, block, sizeof block))
            return std::nullopt;
    } catch (const CFileException&) {
        return std::nullopt;
    }
    if (std::memcmp(block, magic, sizeof magic - 1) != 0)
        return std::nullopt;
    const auto field = [&block](std::size_t offset) {
        return static_cast<std::int32_t>(platform::readLE32(block + offset));
    };
    return IsqHeader{field(44), field(48), field(52), field(56), field(68),
                     field(72), field(80), field(84), field(508), file.length()};
}

// The slice step of an ISQ header: increment over thickness, rounded; 1 when
// that is below 1 or no number (a thickness of 0).
std::uint32_t isqSliceStep(const IsqHeader& header)
{
    const float step = float(header.sliceIncrement) / float(header.sliceThickness) + 0.5f;
    // Two 32-bit integers give no quotient beyond 2^31, so the cast is safe.
    return std::isfinite(step) && step >= 1.0f ? static_cast<std::uint32_t>(step) : 1;
}

// The first block and the further ones, for a block count of 0 or more.
std::uint64_t isqHeaderBytes(const IsqHeader& header)
{
    return (std::uint64_t(header.extraBlocks) + 1) * isqBlockSize;
}

// The geometry of a hostile header is taken only when the slices it
// describes lie in the file.
bool isqGeometryFits(const IsqHeader& header)
{
    if (header.width <= 0 || header.height <= 0 || header.slices <= 0 || header.extraBlocks < 0)
        return false;
    const std::uint64_t headerBytes = isqHeaderBytes(header);
    const std::uint64_t sliceBytes = std::uint64_t(header.width) * std::uint64_t(header.height) * 2;
    return headerBytes <= std::uint64_t(std::numeric_limits<std::int32_t>::max()) &&
           sliceBytes <= dravo::data::slice::maxImageBytes && headerBytes <= header.fileLength &&
           std::uint64_t(header.slices) <= (header.fileLength - headerBytes) / sliceBytes;
}

// A DICOM length in millimetres, or 0 when the file gives none that is usable.
double dicomLength(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

} // namespace

FileMngr::FileMngr() { clear(); }

FileMngr::~FileMngr() { clear(); }

void FileMngr::clear()
{
    slots.reset();
    nrSlices = 0;
    dataFolder.Empty();
    tempFolder.Empty();
    sliceSize = CSize(0, 0);
    bytesPerPixel = 1;
    rowAlignment = 4;
    fileType = ImgFileType{};
    binning = 1;
    memory.release();
    reader.clear();
    viewRows = nullptr;
}

bool FileMngr::init(std::uint32_t count, ImgFileType type, std::int32_t pixelBytes, CSize size,
                    std::int32_t binningFactor, CString folder, std::int32_t alignment)
{
    clear();
    if (count == 0 || count > maxSlices)
        return false;
    slots.reset(new (std::nothrow) FileSlot[count]);
    deleteStaleTempFiles(tempFolder.IsEmpty() ? nullptr : tempFolder.GetString());
    if (!slots)
        return false;
    nrSlices = count;
    sliceSize = size;
    binning = binningFactor;
    bytesPerPixel = pixelBytes;
    fileType = type;
    rowAlignment = alignment;
    dataFolder = std::move(folder);
    return true;
}

std::size_t FileMngr::itemRowPitch() const
{
    std::size_t bytes = std::size_t(sliceSize.cx) * std::size_t(bytesPerPixel);
    if ((rowAlignment == 2 || rowAlignment == 4 || rowAlignment == 8) && bytes % std::size_t(rowAlignment) != 0)
        bytes += std::size_t(rowAlignment) - bytes % std::size_t(rowAlignment);
    return bytes;
}

bool FileMngr::allocMem()
{
    return slots && memory.create(static_cast<LONG>(nrSlices), sliceSize, rowAlignment, bytesPerPixel,
                                  tempFolder.IsEmpty() ? nullptr : tempFolder.GetString());
}

bool FileMngr::setFileSlot(std::uint32_t index, const FileSlot& slot)
{
    if (!slots || index >= nrSlices)
        return false;
    slots[index] = slot;
    // A name copied whole but without its terminator stays within the slot.
    slots[index].fileName[std::size(slot.fileName) - 1] = L'\0';
    return true;
}

template <class Image>
bool FileMngr::store(std::int32_t index, const FileSlot& slot, const Image& image)
{
    // The item holds exactly a slice of the volume's size and depth: one of
    // another shape would be stored cut off or padded with whatever the item
    // held.
    if (image.isEmpty() || image.getSize() != sliceSize ||
        sizeof(typename Image::PixelType) != std::size_t(bytesPerPixel) || memory.getNrItems() == 0 ||
        !setFileSlot(static_cast<std::uint32_t>(index), slot))
        return false;
    // The rows in the item's layout, top-down, each padded to its pitch.
    static constexpr BYTE padding[8] = {};
    const std::size_t used = std::size_t(sliceSize.cx) * sizeof(typename Image::PixelType);
    const std::size_t pad = itemRowPitch() - used;
    std::vector<platform::WritePiece> pieces;
    pieces.reserve(std::size_t(sliceSize.cy) * 2);
    for (LONG y = 0; y < sliceSize.cy; ++y) {
        pieces.push_back({image.rows[y], used});
        if (pad != 0)
            pieces.push_back({padding, pad});
    }
    return memory.write(static_cast<UINT>(index), 0, pieces);
}

bool FileMngr::storeSlice(std::int32_t index, const FileSlot& slot, const CImg<unsigned char, unsigned short>& image)
{
    return store(index, slot, image);
}

bool FileMngr::storeSlice(std::int32_t index, const FileSlot& slot, const CImg<unsigned short, DWORD>& image)
{
    return store(index, slot, image);
}

template <class Image>
bool FileMngr::load(std::uint32_t index, Image& image, bool viewOnly)
{
    bool loaded = false;
    if (slots && index < nrSlices) {
        if (memory.getNrItems() > 0)
            loaded = readStoredSlice(index, image);
        else
            loaded = readSliceFile(index, image, viewOnly);
    }
    if (!loaded)
        image.clear();
    return loaded;
}

template <class Image>
bool FileMngr::readStoredSlice(std::uint32_t index, Image& image) const
{
    if (sizeof(typename Image::PixelType) != std::size_t(bytesPerPixel))
        return false;
    // An image that already has the item's layout is read into in place (a
    // stack of slices then keeps its blocks); any other is made afresh.
    const std::size_t pitch = itemRowPitch();
    if (image.attached || image.getSize() != sliceSize || std::size_t(image.rowBytes) != pitch)
        image.create(sliceSize.cx, sliceSize.cy, rowAlignment, 0);
    std::vector<platform::ReadPiece> pieces;
    pieces.reserve(std::size_t(sliceSize.cy));
    for (LONG y = 0; y < sliceSize.cy; ++y)
        pieces.push_back({image.rows[y], pitch});
    return memory.read(index, 0, pieces);
}

template <class Image>
bool FileMngr::readSliceFile(std::uint32_t index, Image& image, bool viewOnly)
{
    // A view handed out before would be copied onto the reader's pixels,
    // which the read may move: the image starts afresh instead.
    if (viewRows && static_cast<const void*>(image.rows) == viewRows)
        image.clear();
    viewRows = nullptr;
    const bool read = readSliceFileWith(reader, index, image, viewOnly);
    if (read && viewOnly)
        viewRows = image.rows;
    return read;
}

template <class Image>
bool FileMngr::readSliceFileWith(CDib& fileReader, std::uint32_t index, Image& image, bool viewOnly) const
{
    const FileSlot& slot = slots[index];
    if (!slot.fileName[0])
        return false;
    fileReader.setConvertTo8Bit(convertTo8Bit);
    fileReader.setConversionRange(conversionRange);
    if (!fileReader.read((dataFolder + slot.fileName).GetStdString(), fileType, 0))
        return false;
    // The view below spans sliceSize pixels of the reader's bits: a slice of
    // another size or depth would be read outside them.
    const BITMAPINFOHEADER* header = fileReader.getHeader();
    if (!header || !fileReader.getBits() || fileReader.getSize() != sliceSize ||
        header->biBitCount != 8 * sizeof(typename Image::PixelType))
        return false;
    if (viewOnly)
        return image.attach(fileReader.getBits(), sliceSize, 4) != 0;
    Image view;
    if (!view.attach(fileReader.getBits(), sliceSize, 4))
        return false;
    image = view;
    return true;
}

bool FileMngr::loadSlice(std::uint32_t index, CImg<unsigned char, unsigned short>& image)
{
    return load(index, image, false);
}

bool FileMngr::loadSlice(std::uint32_t index, CImg<unsigned short, DWORD>& image)
{
    return load(index, image, false);
}

bool FileMngr::viewSlice(std::uint32_t index, CImg<unsigned char, unsigned short>& image)
{
    return load(index, image, true);
}

bool FileMngr::viewSlice(std::uint32_t index, CImg<unsigned short, DWORD>& image)
{
    return load(index, image, true);
}

template <class Image>
bool FileMngr::viewWith(CDib& fileReader, std::uint32_t index, Image& image) const
{
    bool read = false;
    if (slots && index < nrSlices) {
        if (memory.getNrItems() > 0) {
            read = readStoredSlice(index, image);
        } else {
            // The image's rows may view pixels that this read moves.
            image.clear();
            read = readSliceFileWith(fileReader, index, image, true);
        }
    }
    if (!read)
        image.clear();
    return read;
}

bool FileMngr::viewSliceWith(CDib& fileReader, std::uint32_t index,
                             CImg<unsigned char, unsigned short>& image) const
{
    return viewWith(fileReader, index, image);
}

bool FileMngr::viewSliceWith(CDib& fileReader, std::uint32_t index, CImg<unsigned short, DWORD>& image) const
{
    return viewWith(fileReader, index, image);
}

int FileMngr::setupRaw(const CString& path, bool singleFile)
{
    const CString hdrPath = getFolder(path) + getFilePrefix(path) + L".hdr";
    rawInfo = RawDataInfo{};
    const std::optional<RawDataInfo> confirmed = importUi().importRaw(hdrPath.GetStdString(), singleFile);
    if (!confirmed)
        return 0;
    rawInfo = *confirmed;
    return 1;
}

int FileMngr::setupIsq(const CString& path)
{
    rawInfo = RawDataInfo{};
    const std::optional<IsqHeader> header = readIsqHeader(path.GetStdString());
    if (!header || !isqGeometryFits(*header))
        return 0;
    rawInfo.headerSize = static_cast<std::int32_t>(isqHeaderBytes(*header));
    rawInfo.dataType = rawSignedShort;
    rawInfo.byteOrder = 0;
    rawInfo.scanOrder = 1;
    rawInfo.zOrigin = 0;
    rawInfo.width = header->width;
    rawInfo.height = header->height;
    rawInfo.zSize = header->slices;
    rawInfo.zStep = isqSliceStep(*header);
    // A negative extent is no size at all.
    const double extent = std::max(header->rowExtent, 0);
    rawInfo.pixelSize[0] = rawInfo.pixelSize[1] = 0.001 * extent / header->width;
    rawInfo.pixelSize[2] = rawInfo.pixelSize[0] * rawInfo.zStep;
    rawInfo.minValue = static_cast<std::uint16_t>(header->minValue);
    rawInfo.maxValue = static_cast<std::uint16_t>(header->maxValue);
    return 1;
}

int FileMngr::setupDcm(const CString& path)
{
    rawInfo = RawDataInfo{};
    CDcmFile file;
    // Data that cannot be read is refused with its reason before the
    // conversion dialog or the load asks anything of the user.
    if (!file.open(path.GetStdString()) || !checkDicomSupported(file))
        return 0;
    rawInfo.height = file.rows;
    rawInfo.width = file.columns;
    rawInfo.zOrigin = 0;
    rawInfo.zSize = file.numberOfFrames > 0 ? file.numberOfFrames : 1;
    const double spacingX = dicomLength(file.pixelSpacing1);
    if (spacingX != 0) {
        // A spacing given once holds for both axes.
        const double spacingY = dicomLength(file.pixelSpacing2);
        rawInfo.pixelSize[0] = spacingX;
        rawInfo.pixelSize[1] = spacingY != 0 ? spacingY : spacingX;
        double spacingZ = dicomLength(file.spacingBetweenSlices);
        if (spacingZ == 0)
            spacingZ = dicomLength(file.sliceThickness);
        if (spacingZ != 0) {
            rawInfo.pixelSize[2] = spacingZ;
            const double step = spacingZ / spacingX + 0.5;
            if (step < 4294967296.0)
                rawInfo.zStep = static_cast<std::uint32_t>(step);
        }
    }
    if (rawInfo.zStep == 0)
        rawInfo.zStep = 1;
    if (file.bitsStored <= 8)
        return 1;
    // The window is chosen among at most 2^16 stored values: deeper data
    // fit no sample the frame readers hand out.
    if (file.bitsStored > 16) {
        dravo::data::slice::showMessage(L"Unsupported data allocation type detected.");
        rawInfo = RawDataInfo{};
        return 0;
    }
    const auto range = importUi().convertDicom(file);
    if (!range) {
        rawInfo = RawDataInfo{};
        return 0;
    }
    rawInfo.minValue = RawDataInfo::toSlot<std::int32_t>(range->first);
    rawInfo.maxValue = RawDataInfo::toSlot<std::int32_t>(range->second);
    return 1;
}

CString FileMngr::getFileIndexStr(const CString& path) const
{
    const std::wstring title = getFileTitle(path).GetStdString();
    if (nrDigits < 0 || title.size() <= static_cast<std::size_t>(nrDigits))
        return {};
    const std::wstring last = title.substr(title.size() - static_cast<std::size_t>(nrDigits));
    if (allDigits(last) || std::all_of(last.begin(), last.end(), [](wchar_t c) { return c == L'?'; }))
        return CString(last);
    for (const wchar_t* suffix : {L"_spr", L"_sp2"})
        if (endsWith(title, suffix))
            return suffix;
    return {};
}

CString FileMngr::getFilePrefix(const CString& path) const
{
    const CString title = getFileTitle(path);
    if (getFileIndexStr(path).IsEmpty())
        return title;
    if (title.GetLength() > nrDigits)
        return title.Left(title.GetLength() - nrDigits);
    return {};
}

std::int32_t FileMngr::toFileIndex(const CString& index) const
{
    const std::wstring& indexStr = index.GetStdString();
    if (indexStr.empty() || indexStr.size() != static_cast<std::size_t>(nrDigits) || !allDigits(indexStr))
        return -1;
    std::int64_t value = 0;
    for (wchar_t c : indexStr) {
        value = value * 10 + (c - L'0');
        // More than nine digits is no slice number this program could name.
        if (value > INT32_MAX)
            return -1;
    }
    return static_cast<std::int32_t>(value);
}
