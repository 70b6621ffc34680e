#pragma once
// The list of slices of the volume being loaded, handed back to the loader
// one image at a time. In file mode each slot names a slice file in
// dataFolder that is read when the slice is asked for; in memory mode
// (after allocMem) every slice is written to an item of a temporary file
// (MemMngr) first and read back from there.
//
// The manager also knows how slice-file names are numbered (a title is a
// prefix followed by nrDigits decimal digits), how 16-bit slices become 8
// bits, and how raw, ISQ and DICOM data lie in their files (rawInfo).

#include "CDib.h"
#include "CImg.h"
#include "CString.h"
#include "MemMngr.h"
#include "RawDataInfo.h"
#include "VolChannelTypes.h"
#include "WinGeometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

// One slice file. The loader fills size and time from the file's status;
// the manager itself reads only the name.
struct FileSlot {
    wchar_t fileName[256] = {}; // without folder, lower case, zero-terminated
    std::uint32_t fileSize = 0; // low 32 bits
    std::int64_t creationTime = 0; // seconds
};

class FileMngr {
public:
    // More slices than any volume the program can hold; a count above it is
    // refused before the slots are allocated.
    static constexpr std::uint32_t maxSlices = 1u << 20;

    FileMngr();
    ~FileMngr();
    FileMngr(const FileMngr&) = delete;
    FileMngr& operator=(const FileMngr&) = delete;

    // Drops the slots, both folders, the slice geometry and the slice memory
    // (deleting its temporary file). The naming, conversion and raw settings
    // stay.
    void clear();
    // The folder of the slice memory's file. Every load starts with clear(),
    // so the setting holds only until then; later loads use the system's
    // temporary folder.
    void setTempFolder(CString folder) { tempFolder = std::move(folder); }

    std::int32_t getNrDigits() const { return nrDigits; }
    void setNrDigits(std::int32_t n) { nrDigits = n; }

    // Starts a volume of nrSlices slots, each with an empty name, and sweeps
    // up temporary slice files that earlier runs left behind. False, with
    // the manager empty, for no slices or slots that cannot be had.
    bool init(std::uint32_t nrSlices, ImgFileType fileType, std::int32_t bytesPerPixel, CSize sliceSize,
              std::int32_t binning, CString dataFolder, std::int32_t rowAlignment);
    // Switches to memory mode: one item of slice memory per slot. False when
    // the temporary file cannot be mapped (its own message says why).
    bool allocMem();

    bool setFileSlot(std::uint32_t index, const FileSlot& slot);
    // The slot at index; null outside the slots.
    const FileSlot* getFileSlot(std::uint32_t index) const { return index < nrSlices ? &slots[index] : nullptr; }
    // Records the slot and writes the image into slice memory. False for an
    // index outside the slots, an empty image, an image whose size or depth
    // is not the volume's, or without slice memory.
    bool storeSlice(std::int32_t index, const FileSlot& slot, const CImg<unsigned char, unsigned short>& image);
    bool storeSlice(std::int32_t index, const FileSlot& slot, const CImg<unsigned short, DWORD>& image);
    // Slice index from slice memory, or read from its file. False, with the
    // image emptied, without slots, for a slot that names no file, for a
    // file that cannot be read (the reader says why) and for a slice whose
    // size or depth is not the volume's.
    bool loadSlice(std::uint32_t index, CImg<unsigned char, unsigned short>& image);
    bool loadSlice(std::uint32_t index, CImg<unsigned short, DWORD>& image);
    // As loadSlice, but a slice read from its file is handed over as a view
    // of the reader's pixels rather than copied: it holds until the next
    // slice is loaded or viewed, or the manager is cleared.
    bool viewSlice(std::uint32_t index, CImg<unsigned char, unsigned short>& image);
    bool viewSlice(std::uint32_t index, CImg<unsigned short, DWORD>& image);
    // As viewSlice, with the caller's reader for a slice read from its
    // file, so that threads with a reader each read slices at once: the
    // manager is only looked at. A view of the reader's pixels holds until
    // that reader reads again; a stored slice is copied into the image.
    bool viewSliceWith(CDib& fileReader, std::uint32_t index, CImg<unsigned char, unsigned short>& image) const;
    bool viewSliceWith(CDib& fileReader, std::uint32_t index, CImg<unsigned short, DWORD>& image) const;

    void setConvertTo8Bit(bool convert) { convertTo8Bit = convert; }
    bool getConvertTo8Bit() const { return convertTo8Bit; }
    // Upper bound first, then lower bound.
    void setConversionRange(std::pair<std::int32_t, std::int32_t> range) { conversionRange = range; }
    std::pair<std::int32_t, std::int32_t> getConversionRange() const { return conversionRange; }

    // Fill rawInfo for a raw file (through the import dialog, from the
    // ".hdr" file beside it), an ISQ file (from its header) or a DICOM file
    // (from its attributes, and the conversion dialog for more than 8
    // stored bits). 1 on success; 0 when the file is refused or the user
    // cancels, rawInfo then cleared. A DICOM file whose frames cannot be
    // read is refused with the slice reader's message saying why.
    int setupRaw(const CString& path, bool singleFile);
    int setupIsq(const CString& path);
    int setupDcm(const CString& path);
    const RawDataInfo* getRawInfo() const { return &rawInfo; }

    std::uint32_t getNrSlices() const { return nrSlices; }
    CSize getSliceSize() const { return sliceSize; }
    std::int32_t getBytesPerPixel() const { return bytesPerPixel; }
    std::int32_t getBinning() const { return binning; }
    ImgFileType getFileType() const { return fileType; }
    const CString& getDataFolder() const { return dataFolder; }
    const CString& getTempFolder() const { return tempFolder; }
    const MemMngr& getMemMngr() const { return memory; }

    // The slice-number string at the end of the file's title: nrDigits
    // digits or nrDigits '?' (a search pattern), else "_spr" or "_sp2" when
    // the title ends so, else empty.
    CString getFileIndexStr(const CString& path) const;
    // The title without its last nrDigits characters when it has an index
    // string, else the whole title.
    CString getFilePrefix(const CString& path) const;
    // The slice number of an index string of exactly nrDigits digits, else -1.
    std::int32_t toFileIndex(const CString& indexStr) const;

private:
    template <class Image>
    bool store(std::int32_t index, const FileSlot& slot, const Image& image);
    template <class Image>
    bool load(std::uint32_t index, Image& image, bool viewOnly);
    template <class Image>
    bool readSliceFile(std::uint32_t index, Image& image, bool viewOnly);
    template <class Image>
    bool readSliceFileWith(CDib& fileReader, std::uint32_t index, Image& image, bool viewOnly) const;
    template <class Image>
    bool readStoredSlice(std::uint32_t index, Image& image) const;
    template <class Image>
    bool viewWith(CDib& fileReader, std::uint32_t index, Image& image) const;
    // The bytes from one row of a stored slice to the next.
    std::size_t itemRowPitch() const;

    std::int32_t nrDigits = 4;
    std::uint32_t nrSlices = 0;
    CSize sliceSize;
    std::int32_t binning = 1;
    std::int32_t bytesPerPixel = 1;
    std::int32_t rowAlignment = 4;
    std::unique_ptr<FileSlot[]> slots;
    bool convertTo8Bit = true;
    std::pair<std::int32_t, std::int32_t> conversionRange{0xFFFF, 0};
    ImgFileType fileType{};
    CString dataFolder;
    CString tempFolder;
    MemMngr memory;
    RawDataInfo rawInfo{};
    // Kept from one slice to the next, so that reading a stack reuses one
    // pixel block.
    CDib reader;
    // The row table of the last view of the reader's pixels handed out.
    const void* viewRows = nullptr;
};
