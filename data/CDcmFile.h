#pragma once
// One DICOM file: the attributes the program uses, where the pixel data and
// the palette tables lie, and the frames read on demand from a read-only
// mapping of the file. Users read the attributes straight from the fields.
//
// Every length, offset and count taken from the file is bounded by the
// file's size (and by the frame's size) in 64-bit arithmetic before anything
// is allocated or read, so a damaged file gives a short parse or a refused
// frame, never a read outside the file.

#include "CImg.h"
#include "CRgbImg.h"
#include "WinGdiTypes.h"
#include "WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CDcmFile {
public:
    // Photometric Interpretation codes.
    enum Photometric : int { photometricOther = 0, monochrome1 = 1, monochrome2 = 2, rgb = 3, paletteColor = 4 };
    // Rescale Type codes.
    enum RescaleType : int { rescaleOther = 0, rescaleOD = 1, rescaleHU = 2 };
    // Compression codes of the transfer syntax.
    enum Compression : WORD { compressionNone = 0, compressionRle = 1, compressionOther = 0xFFFF };
    // checkSupported results.
    enum Support : int {
        supported = 0,
        unsupportedSyntax = 1,
        unsupportedPhotometric = 2,
        unsupportedAllocation = 3,
        noPixelData = 4,
        incompletePixelData = 5,
    };

    static constexpr std::uint64_t undefinedLength = 0xFFFFFFFF;
    // Sequences and items nested deeper than this end the parse: no real data
    // set comes near it, and the walk recurses once per level.
    static constexpr int maxNestingDepth = 64;

    // One palette lookup table.
    struct PaletteLut {
        WORD entries = 0;      // descriptor: entry count
        WORD firstMapped = 0;  // descriptor: first mapped value
        WORD bitsPerEntry = 0; // descriptor: bits per entry
        std::uint64_t dataLength = 0;
        std::uint64_t dataOffset = 0;
    };

    CDcmFile();
    ~CDcmFile();
    CDcmFile(const CDcmFile&) = delete;
    CDcmFile& operator=(const CDcmFile&) = delete;

    void reset();
    // 1 when the file was read (also when it ended early), 0 when it could not
    // be opened or read.
    int open(const std::wstring& path);
    // One of the Support codes. Supported means that every frame can be
    // read: the samples are of a kind the frame readers decode (codes 1 to 3:
    // the transfer syntax, the photometric interpretation, and the bits
    // allocated with the samples per pixel), the file has pixel data of at
    // least one frame (4), and the file holds every frame its header claims
    // (5: a truncated or damaged file).
    int checkSupported() const;

    // Each reads one frame (index 0 .. numberOfFrames - 1) and assigns it to
    // image: into the pixels of an attached image, clipped to the common
    // size, else rebuilding the image at the frame's size. 1 when read; 0
    // leaves the image as it was. Samples that checkSupported refuses by
    // their kind (codes 1 to 3) are never handed out; of a truncated file
    // the frames that lie in it are read.
    //
    // 8-bit grey samples.
    int readFrame(CImg<unsigned char, unsigned short>& image, int index) const;
    // 12-bit packed or 16-bit samples as unsigned 16-bit values; signed
    // samples keep their bit patterns, and neither the high bit nor the
    // rescale is applied.
    int readFrame(CImg<unsigned short, DWORD>& image, int index) const;
    // 8-bit RGB samples, pixel-interleaved or in planes.
    int readFrame(CRgbImg& image, int index) const;

    // Fills count entries of table from the red, green and blue lookup tables
    // (bytes 2, 1 and 0 of each entry).
    void readPalette(RGBQUAD* table, int count) const;

    // File Meta Information
    DWORD metaGroupLength = 0;
    WORD metaVersion = 0;
    std::string mediaStorageSopClassUid;
    std::string mediaStorageSopInstanceUid;
    std::string transferSyntaxUid;
    std::string implementationClassUid;
    std::string implementationVersionName;
    // Identification
    std::string instanceCreatorUid;
    std::string sopClassUid;
    std::string sopInstanceUid;
    std::string studyDate;
    std::string contentDate;
    std::string studyTime;
    std::string contentTime;
    std::string accessionNumber;
    std::string modality;
    std::string manufacturer;
    std::string referringPhysicianName;
    std::string patientName;
    std::string patientId;
    std::string patientBirthDate;
    std::string patientSex;
    // Acquisition and geometry
    double sliceThickness = 0;
    double spacingBetweenSlices = 0;
    double spatialResolution = 0;
    std::string studyInstanceUid;
    std::string seriesInstanceUid;
    std::string studyId;
    std::string seriesNumber;
    std::string acquisitionNumber;
    std::string instanceNumber;
    double imagePosition[3] = {};
    double imageOrientation[6] = {};
    double sliceLocation = 0;
    // Image pixel description
    WORD samplesPerPixel = 0;
    int photometric = monochrome2;
    WORD planarConfiguration = 0;
    int numberOfFrames = 0;
    WORD rows = 0;
    WORD columns = 0;
    double pixelSpacing1 = 0;
    double pixelSpacing2 = 0;
    WORD bitsAllocated = 0;
    WORD bitsStored = 0;
    WORD highBit = 0;
    short pixelRepresentation = 0;
    WORD smallestPixelValue = 0;
    WORD largestPixelValue = 0;
    WORD pixelPaddingValue = 0;
    int windowCenter = 0;
    int windowWidth = 0;
    double rescaleIntercept = 0;
    double rescaleSlope = 0;
    int rescaleType = rescaleOther;
    PaletteLut redLut;
    PaletteLut greenLut;
    PaletteLut blueLut;
    std::uint64_t pixelDataLength = 0;
    std::uint64_t pixelDataOffset = 0;
    // Parse state
    bool explicitVr = true;
    bool bigEndian = false;
    WORD compression = compressionNone;
    std::wstring fileName;

private:
    struct Header;

    CDcmFile(CDcmFile&&) = default;
    CDcmFile& operator=(CDcmFile&&) = default;

    DWORD parseElement();
    DWORD parseSequence(DWORD tag, std::uint64_t length);
    DWORD parseItem(DWORD tag, std::uint64_t length);
    DWORD parseNested(DWORD tag, std::uint64_t length, DWORD endTag);
    bool readHeader(Header& header);
    DWORD readValue(const Header& header);
    void applyTransferSyntax();
    void finishParse();
    // checkSupported's codes 1 to 3: whether the frames can be decoded.
    int checkDecodable() const;
    // Bytes of one frame as the samples describe it; 0 for samples that
    // cannot be decoded.
    std::uint64_t frameSize() const;
    // Whether every frame lies in the file (the file's bytes).
    bool framesLieIn(std::span<const BYTE> file) const;
    // The value's bytes when all of them lie in the file.
    bool valueBytes(const Header& header, std::string_view& bytes) const;

    struct Frame;
    // Maps the file and finds frame index of frameBytes bytes: in the view,
    // or decoded from its RLE fragment with the given byte planes.
    bool loadFrame(int index, std::uint64_t frameBytes, int planes, Frame& frame) const;
    bool locateFragment(std::span<const BYTE> file, std::uint64_t index, std::span<const BYTE>& fragment) const;

    // The file while open() parses it; the header walk reads it like a file
    // whose position may run past its end.
    const BYTE* m_data = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_pos = 0;
    int m_depth = 0;
    // Above 0 while walking a sequence whose values are not kept.
    int m_silent = 0;
    // Whether the file held every frame when it was opened.
    bool m_framesInFile = false;
};

// Decodes one RLE Lossless fragment into a frame of frameBytes bytes
// (zero-filled where the segments end early) and interleaves its byte
// planes: 2 for 16-bit samples, 3 for RGB, 1 for none. False for a fragment
// of 64 bytes or less, a segment count of 0 or above 15, a segment that is
// empty or ends outside the fragment, or a frame that does not divide into
// the planes.
bool decodeRle(std::span<const BYTE> fragment, std::span<BYTE> frame, int planes);
// Whether the fragment's RLE header describes segments that decodeRle takes:
// the header's checks of decodeRle without decoding.
bool rleHeaderValid(std::span<const BYTE> fragment);
