/*
 * Parses a DICOM file's header into this object's fields and reads its frames back as 8-bit grey,
 * 12- or 16-bit grey or 8-bit colour images, decoding RLE fragments when the pixel data is
 * encapsulated. open maps the file and loops parseElement, which recurses into sequences and items
 * through parseNested under a depth limit and hands plain values to readValue. The transfer syntax
 * read from the meta group sets the byte order, VR form and compression that later elements and
 * frame reads use. open drops its mapping on return, so loadFrame and readPalette open the file
 * again by name and bound each read by its size.
 */
#include "CDcmFile.h"

#include "MappedFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <utility>
#include <vector>

namespace {

// The element goes in the high 16 bits and the group in the low, so packTag(0x0028, 0x0010) is
// 0x00100028. readHeader and locateFragment build tags the same way, so only packed values are
// ever compared.
constexpr DWORD packTag(WORD group, WORD element) { return (static_cast<DWORD>(element) << 16) | group; }

constexpr DWORD tagMetaGroupLength = packTag(0x0002, 0x0000);
constexpr DWORD tagMetaVersion = packTag(0x0002, 0x0001);
constexpr DWORD tagMediaStorageSopClassUid = packTag(0x0002, 0x0002);
constexpr DWORD tagMediaStorageSopInstanceUid = packTag(0x0002, 0x0003);
constexpr DWORD tagTransferSyntaxUid = packTag(0x0002, 0x0010);
constexpr DWORD tagImplementationClassUid = packTag(0x0002, 0x0012);
constexpr DWORD tagImplementationVersionName = packTag(0x0002, 0x0013);
constexpr DWORD tagInstanceCreatorUid = packTag(0x0008, 0x0014);
constexpr DWORD tagSopClassUid = packTag(0x0008, 0x0016);
constexpr DWORD tagSopInstanceUid = packTag(0x0008, 0x0018);
constexpr DWORD tagStudyDate = packTag(0x0008, 0x0020);
constexpr DWORD tagContentDate = packTag(0x0008, 0x0023);
constexpr DWORD tagStudyTime = packTag(0x0008, 0x0030);
constexpr DWORD tagContentTime = packTag(0x0008, 0x0033);
constexpr DWORD tagAccessionNumber = packTag(0x0008, 0x0050);
constexpr DWORD tagModality = packTag(0x0008, 0x0060);
constexpr DWORD tagManufacturer = packTag(0x0008, 0x0070);
constexpr DWORD tagReferringPhysicianName = packTag(0x0008, 0x0090);
constexpr DWORD tagIconImageSequence = packTag(0x0088, 0x0200);
constexpr DWORD tagPatientName = packTag(0x0010, 0x0010);
constexpr DWORD tagPatientId = packTag(0x0010, 0x0020);
constexpr DWORD tagPatientBirthDate = packTag(0x0010, 0x0030);
constexpr DWORD tagPatientSex = packTag(0x0010, 0x0040);
constexpr DWORD tagSliceThickness = packTag(0x0018, 0x0050);
constexpr DWORD tagSpacingBetweenSlices = packTag(0x0018, 0x0088);
constexpr DWORD tagSpatialResolution = packTag(0x0018, 0x1050);
constexpr DWORD tagStudyInstanceUid = packTag(0x0020, 0x000D);
constexpr DWORD tagSeriesInstanceUid = packTag(0x0020, 0x000E);
constexpr DWORD tagStudyId = packTag(0x0020, 0x0010);
constexpr DWORD tagSeriesNumber = packTag(0x0020, 0x0011);
constexpr DWORD tagAcquisitionNumber = packTag(0x0020, 0x0012);
constexpr DWORD tagInstanceNumber = packTag(0x0020, 0x0013);
constexpr DWORD tagImagePosition = packTag(0x0020, 0x0032);
constexpr DWORD tagImageOrientation = packTag(0x0020, 0x0037);
constexpr DWORD tagSliceLocation = packTag(0x0020, 0x1041);
constexpr DWORD tagSamplesPerPixel = packTag(0x0028, 0x0002);
constexpr DWORD tagPhotometric = packTag(0x0028, 0x0004);
constexpr DWORD tagPlanarConfiguration = packTag(0x0028, 0x0006);
constexpr DWORD tagNumberOfFrames = packTag(0x0028, 0x0008);
constexpr DWORD tagRows = packTag(0x0028, 0x0010);
constexpr DWORD tagColumns = packTag(0x0028, 0x0011);
constexpr DWORD tagPixelSpacing = packTag(0x0028, 0x0030);
constexpr DWORD tagBitsAllocated = packTag(0x0028, 0x0100);
constexpr DWORD tagBitsStored = packTag(0x0028, 0x0101);
constexpr DWORD tagHighBit = packTag(0x0028, 0x0102);
constexpr DWORD tagPixelRepresentation = packTag(0x0028, 0x0103);
constexpr DWORD tagSmallestPixelValue = packTag(0x0028, 0x0106);
constexpr DWORD tagLargestPixelValue = packTag(0x0028, 0x0107);
constexpr DWORD tagPixelPaddingValue = packTag(0x0028, 0x0120);
constexpr DWORD tagWindowCenter = packTag(0x0028, 0x1050);
constexpr DWORD tagWindowWidth = packTag(0x0028, 0x1051);
constexpr DWORD tagRescaleIntercept = packTag(0x0028, 0x1052);
constexpr DWORD tagRescaleSlope = packTag(0x0028, 0x1053);
constexpr DWORD tagRescaleType = packTag(0x0028, 0x1054);
constexpr DWORD tagRedLutDescriptor = packTag(0x0028, 0x1101);
constexpr DWORD tagGreenLutDescriptor = packTag(0x0028, 0x1102);
constexpr DWORD tagBlueLutDescriptor = packTag(0x0028, 0x1103);
constexpr DWORD tagRedLutData = packTag(0x0028, 0x1201);
constexpr DWORD tagGreenLutData = packTag(0x0028, 0x1202);
constexpr DWORD tagBlueLutData = packTag(0x0028, 0x1203);
constexpr DWORD tagPixelData = packTag(0x7FE0, 0x0010);
constexpr DWORD tagItem = packTag(0xFFFE, 0xE000);
constexpr DWORD tagItemDelimitation = packTag(0xFFFE, 0xE00D);
constexpr DWORD tagSequenceDelimitation = packTag(0xFFFE, 0xE0DD);

constexpr std::uint64_t preambleSize = 128;

// PackBits turns two bytes into at most 128: a frame more than 64 times
// larger than its fragment is no frame of that fragment.
constexpr std::uint64_t maxRleExpansion = 64;

WORD load16(const BYTE* p, bool bigEndian) {
    return bigEndian ? static_cast<WORD>((p[0] << 8) | p[1]) : static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD load32(const BYTE* p, bool bigEndian) {
    const DWORD b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return bigEndian ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

// A text value: it ends at its first zero byte, and one trailing space
// (the padding to an even length) is dropped.
std::string toText(std::string_view bytes) {
    // "CT " gives "CT", and "AB" followed by zero bytes gives "AB".
    bytes = bytes.substr(0, bytes.find('\0'));
    if (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    return std::string(bytes);
}

bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Numbers are read in the C locale whatever the global locale is.
locale_t cLocale() {
    // Built once on first use; strtod_l then takes '.' as the decimal point even when the global
    // locale uses a comma.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    return locale;
}

// Reads up to count backslash-separated numbers as "%lf\\%lf..." does:
// values are stored until the first that does not parse, and later ones keep
// what they held.
void scanDoubles(const std::string& text, double* values, int count) {
    // For "0.5\0.25" with count 2 both values are set; for "0.5" only values[0] changes, because
    // the loop stops at the missing backslash.
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != '\\')
                return;
            ++p;
        }
        char* end = nullptr;
        const double value = strtod_l(p, &end, cLocale());
        if (end == p)
            return;
        values[i] = value;
        p = end;
    }
}

// "%d": the integer part of the first value. Numbers beyond the 32-bit range
// saturate instead of wrapping, so that a huge window stays huge.
void scanInt(std::string_view text, int& value) {
    // Leading blanks are skipped, and text with no digit after the optional sign leaves value
    // unchanged. "12.7" gives 12, "3000000000" gives INT_MAX, and "-3000000000" caps the magnitude
    // at 2^31 and so gives INT_MIN.
    while (!text.empty() && isScanSpace(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return;
    std::int64_t magnitude = 0;
    for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1))
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text.front() - '0'), std::int64_t{INT_MAX} + 1);
    const std::int64_t signedValue = negative ? -magnitude : std::min<std::int64_t>(magnitude, INT_MAX);
    value = static_cast<int>(signedValue);
}

// Value representations whose 16-bit length field is reserved and followed
// by a 32-bit length (OB only when that field is 0).
bool hasLongLength(const char vr[2]) {
    static const char* const longVrs[] = {"OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
    return std::any_of(std::begin(longVrs), std::end(longVrs),
                       [&](const char* name) { return vr[0] == name[0] && vr[1] == name[1]; });
}

int photometricCode(const std::string& text) {
    if (text == "MONOCHROME1")
        return CDcmFile::monochrome1;
    if (text == "MONOCHROME2")
        return CDcmFile::monochrome2;
    if (text == "RGB")
        return CDcmFile::rgb;
    if (text == "PALETTE COLOR")
        return CDcmFile::paletteColor;
    return CDcmFile::photometricOther;
}

int rescaleTypeCode(const std::string& text) {
    if (text == "OD")
        return CDcmFile::rescaleOD;
    if (text == "HU")
        return CDcmFile::rescaleHU;
    return CDcmFile::rescaleOther;
}

const char* const uidImplicitLittle = "1.2.840.10008.1.2";
const char* const uidExplicitLittle = "1.2.840.10008.1.2.1";
const char* const uidExplicitBig = "1.2.840.10008.1.2.2";
const char* const uidRleLossless = "1.2.840.10008.1.2.5";

} // namespace

// One element's header as readHeader decodes it: the packed tag, whether a VR was present, the
// byte order it was read in, its length and where its value starts. isVr is false for
// implicit-form headers, whose vr bytes stay zero.
struct CDcmFile::Header {
    DWORD tag = 0;
    bool explicitForm = false;
    bool bigEndian = false;
    char vr[2] = {};
    std::uint64_t length = 0;
    std::uint64_t valueOffset = 0;

    bool isVr(const char* name) const { return explicitForm && vr[0] == name[0] && vr[1] == name[1]; }
};

CDcmFile::CDcmFile() = default;

CDcmFile::~CDcmFile() = default;

void CDcmFile::reset() {
    // Every field back to its default, the parse state included.
    *this = CDcmFile{};
}

int CDcmFile::open(const std::wstring& path) {
    reset();
    platform::MappedFile file;
    if (!file.open(path.c_str()))
        return 0;
    m_data = reinterpret_cast<const BYTE*>(file.data());
    m_size = file.size();
    m_pos = 0;
    // Without "DICM" after the preamble, parsing starts at offset 0 with implicit VR.
    if (m_size >= preambleSize + 4 && std::memcmp(m_data + preambleSize, "DICM", 4) == 0) {
        m_pos = preambleSize + 4;
    } else {
        explicitVr = false;
    }
    // Elements are read until parseElement returns 0: at the end of the data, on a cut-off header,
    // on a zero tag or when nesting fails.
    while (parseElement() != 0) {
    }
    // finishParse has to settle numberOfFrames before framesLieIn uses it and the bytes that are
    // still mapped. m_data points into file, whose lifetime ends here, so it is cleared. The
    // result is 1 whenever the file could be mapped, however far parsing got; checkSupported tells
    // whether frames can be read.
    fileName = path;
    finishParse();
    m_framesInFile = framesLieIn(std::span<const BYTE>(m_data, static_cast<std::size_t>(m_size)));
    m_data = nullptr;
    m_size = m_pos = 0;
    return 1;
}

// The group is first read little endian to spot the meta group (0x0002), which is read little
// endian with explicit VR whatever the transfer syntax. Item headers are read as a tag plus a
// 32-bit length. For other elements the byte order and VR form come from bigEndian and explicitVr.
// Returns false when fewer than 8 bytes remain or a 32-bit length is cut off, which ends the
// parse.
bool CDcmFile::readHeader(Header& header) {
    if (m_pos >= m_size || m_size - m_pos < 8)
        return false;
    const BYTE* p = m_data + m_pos;
    const bool metaGroup = load16(p, false) == 0x0002;
    header.bigEndian = bigEndian && !metaGroup;
    const WORD group = load16(p, header.bigEndian);
    const WORD element = load16(p + 2, header.bigEndian);
    header.tag = packTag(group, element);
    header.explicitForm = (explicitVr || metaGroup) && header.tag != tagItem;
    if (!header.explicitForm) {
        header.length = load32(p + 4, header.bigEndian);
        m_pos += 8;
    } else {
        header.vr[0] = static_cast<char>(p[4]);
        header.vr[1] = static_cast<char>(p[5]);
        header.length = load16(p + 6, header.bigEndian);
        m_pos += 8;
        const bool longLength = (header.isVr("OB") && header.length == 0) || hasLongLength(header.vr);
        if (longLength) {
            if (m_size - m_pos < 4)
                return false;
            header.length = load32(m_data + m_pos, header.bigEndian);
            m_pos += 4;
        }
    }
    header.valueOffset = m_pos;
    return true;
}

DWORD CDcmFile::parseElement() {
    Header header;
    // A zero tag is treated as the end of the data, as is a header that cannot be read.
    if (!readHeader(header) || header.tag == 0)
        return 0;
    if (header.isVr("SQ")) {
        // The icon image sequence holds image elements of its own. A defined length is jumped over
        // whole, and an undefined one is walked with m_silent raised, so the Rows, Columns and
        // Pixel Data inside it do not replace the main image's.
        if (header.tag == tagIconImageSequence) {
            if (header.length != undefinedLength) {
                m_pos += header.length;
                return header.tag;
            }
            ++m_silent;
            const DWORD result = parseSequence(header.tag, header.length);
            --m_silent;
            return result;
        }
        // A zero length means an empty sequence or item, so it is returned without entering
        // parseNested.
        return header.length == 0 ? header.tag : parseSequence(header.tag, header.length);
    }
    if (header.tag == tagItem)
        return header.length == 0 ? header.tag : parseItem(header.tag, header.length);
    return readValue(header);
}

DWORD CDcmFile::parseSequence(DWORD tag, std::uint64_t length) {
    return parseNested(tag, length, tagSequenceDelimitation);
}

DWORD CDcmFile::parseItem(DWORD tag, std::uint64_t length) {
    return parseNested(tag, length, tagItemDelimitation);
}

// Walks elements until a defined length is used up or, for undefinedLength, until endTag. An
// item's delimiter ends only that item: the enclosing sequence receives tagItemDelimitation, which
// is not its own endTag, and goes on to the next item. A result of 0, from a failure or from going
// past maxNestingDepth, passes up to open's loop, so broken nesting stops the whole parse.
DWORD CDcmFile::parseNested(DWORD tag, std::uint64_t length, DWORD endTag) {
    if (m_depth >= maxNestingDepth)
        return 0;
    ++m_depth;
    const std::uint64_t start = m_pos;
    DWORD result = tag;
    while (length == undefinedLength || m_pos < start + length) {
        result = parseElement();
        if (result == 0 || result == endTag)
            break;
    }
    --m_depth;
    return result;
}

bool CDcmFile::valueBytes(const Header& header, std::string_view& bytes) const {
    // Both tests are needed so that valueOffset + length is never computed: the length is compared
    // with what remains after the offset.
    if (header.valueOffset > m_size || header.length > m_size - header.valueOffset)
        return false;
    bytes = std::string_view(reinterpret_cast<const char*>(m_data + header.valueOffset),
                             static_cast<std::size_t>(header.length));
    return true;
}

DWORD CDcmFile::readValue(const Header& header) {
    // Pixel data of undefined length is encapsulated: its items follow as
    // elements of this level.
    if (header.tag == tagPixelData && header.length == undefinedLength) {
        if (!m_silent) {
            pixelDataLength = header.length;
            pixelDataOffset = header.valueOffset;
        }
        return header.tag;
    }
    // m_pos moves past the value even when it runs past the file's end; the next readHeader then
    // fails and the parse ends.
    m_pos += header.length;
    // In silent mode only the position advances and nothing is stored.
    if (m_silent)
        return header.tag;
    // Where the pixels and the palettes lie is kept even when their value
    // runs past the end: each read bounds what it takes by the file.
    auto takeLutData = [&](PaletteLut& lut) {
        lut.dataLength = header.length;
        lut.dataOffset = header.valueOffset;
    };
    switch (header.tag) {
    case tagRedLutData: takeLutData(redLut); return header.tag;
    case tagGreenLutData: takeLutData(greenLut); return header.tag;
    case tagBlueLutData: takeLutData(blueLut); return header.tag;
    case tagPixelData:
        pixelDataLength = header.length;
        pixelDataOffset = header.valueOffset;
        return header.tag;
    default: break;
    }

    // Only values lying wholly inside the file are decoded; a value cut off by the end leaves its
    // field as it was.
    std::string_view bytes;
    if (!valueBytes(header, bytes))
        return header.tag;
    const BYTE* value = reinterpret_cast<const BYTE*>(bytes.data());
    const bool swap = header.bigEndian;
    // A binary field is taken only when its value is exactly 2 bytes long, and a LUT descriptor
    // only when it is exactly 6; any other length leaves the field as it was.
    auto take16 = [&](WORD& field) {
        if (header.length == 2)
            field = load16(value, swap);
    };
    auto takeLutDescriptor = [&](PaletteLut& lut) {
        if (header.length == 6) {
            lut.entries = load16(value, swap);
            lut.firstMapped = load16(value + 2, swap);
            lut.bitsPerEntry = load16(value + 4, swap);
        }
    };
    switch (header.tag) {
    case tagMetaGroupLength:
        // These two are read little endian without looking at swap, matching how readHeader reads
        // the meta group.
        if (header.length == 4)
            metaGroupLength = load32(value, false);
        break;
    case tagMetaVersion:
        if (header.length == 2)
            metaVersion = load16(value, false);
        break;
    case tagMediaStorageSopClassUid: mediaStorageSopClassUid = toText(bytes); break;
    case tagMediaStorageSopInstanceUid: mediaStorageSopInstanceUid = toText(bytes); break;
    case tagTransferSyntaxUid:
        // Applied at once, so every element after it is read with the new byte order and VR form.
        // The meta group itself is not affected, because readHeader reads group 0x0002 the same
        // way regardless.
        transferSyntaxUid = toText(bytes);
        applyTransferSyntax();
        break;
    case tagImplementationClassUid: implementationClassUid = toText(bytes); break;
    case tagImplementationVersionName: implementationVersionName = toText(bytes); break;
    case tagInstanceCreatorUid: instanceCreatorUid = toText(bytes); break;
    case tagSopClassUid: sopClassUid = toText(bytes); break;
    case tagSopInstanceUid: sopInstanceUid = toText(bytes); break;
    case tagStudyDate: studyDate = toText(bytes); break;
    case tagContentDate: contentDate = toText(bytes); break;
    case tagStudyTime: studyTime = toText(bytes); break;
    case tagContentTime: contentTime = toText(bytes); break;
    case tagAccessionNumber: accessionNumber = toText(bytes); break;
    case tagModality: modality = toText(bytes); break;
    case tagManufacturer: manufacturer = toText(bytes); break;
    case tagReferringPhysicianName: referringPhysicianName = toText(bytes); break;
    case tagPatientName: patientName = toText(bytes); break;
    case tagPatientId: patientId = toText(bytes); break;
    case tagPatientBirthDate: patientBirthDate = toText(bytes); break;
    case tagPatientSex: patientSex = toText(bytes); break;
    case tagSliceThickness: scanDoubles(toText(bytes), &sliceThickness, 1); break;
    case tagSpacingBetweenSlices: scanDoubles(toText(bytes), &spacingBetweenSlices, 1); break;
    case tagSpatialResolution: scanDoubles(toText(bytes), &spatialResolution, 1); break;
    case tagStudyInstanceUid: studyInstanceUid = toText(bytes); break;
    case tagSeriesInstanceUid: seriesInstanceUid = toText(bytes); break;
    case tagStudyId: studyId = toText(bytes); break;
    case tagSeriesNumber: seriesNumber = toText(bytes); break;
    case tagAcquisitionNumber: acquisitionNumber = toText(bytes); break;
    case tagInstanceNumber: instanceNumber = toText(bytes); break;
    case tagImagePosition: scanDoubles(toText(bytes), imagePosition, 3); break;
    case tagImageOrientation: scanDoubles(toText(bytes), imageOrientation, 6); break;
    case tagSliceLocation: scanDoubles(toText(bytes), &sliceLocation, 1); break;
    case tagSamplesPerPixel: take16(samplesPerPixel); break;
    case tagPhotometric: photometric = photometricCode(toText(bytes)); break;
    case tagPlanarConfiguration: take16(planarConfiguration); break;
    case tagNumberOfFrames: scanInt(toText(bytes), numberOfFrames); break;
    case tagRows: take16(rows); break;
    case tagColumns: take16(columns); break;
    case tagPixelSpacing: {
        // Seeded with the current values, so a single number such as "0.3" changes only
        // pixelSpacing1 and finishParse can copy it to the second component.
        double spacing[2] = {pixelSpacing1, pixelSpacing2};
        scanDoubles(toText(bytes), spacing, 2);
        pixelSpacing1 = spacing[0];
        pixelSpacing2 = spacing[1];
        break;
    }
    case tagBitsAllocated: take16(bitsAllocated); break;
    case tagBitsStored: take16(bitsStored); break;
    case tagHighBit: take16(highBit); break;
    case tagPixelRepresentation:
        if (header.length == 2)
            pixelRepresentation = static_cast<short>(load16(value, swap));
        break;
    case tagSmallestPixelValue: take16(smallestPixelValue); break;
    case tagLargestPixelValue: take16(largestPixelValue); break;
    case tagPixelPaddingValue: take16(pixelPaddingValue); break;
    case tagWindowCenter: scanInt(toText(bytes), windowCenter); break;
    case tagWindowWidth: scanInt(toText(bytes), windowWidth); break;
    case tagRescaleIntercept: scanDoubles(toText(bytes), &rescaleIntercept, 1); break;
    case tagRescaleSlope: scanDoubles(toText(bytes), &rescaleSlope, 1); break;
    case tagRescaleType: rescaleType = rescaleTypeCode(toText(bytes)); break;
    case tagRedLutDescriptor: takeLutDescriptor(redLut); break;
    case tagGreenLutDescriptor: takeLutDescriptor(greenLut); break;
    case tagBlueLutDescriptor: takeLutDescriptor(blueLut); break;
    default: break;
    }
    return header.tag;
}

// Changes one setting per UID and leaves the others as reset left them. Implicit little endian
// turns explicit VR off, explicit big endian turns big endian on, and RLE sets only the
// compression. Any other UID except explicit little endian marks the compression unsupported.
void CDcmFile::applyTransferSyntax() {
    if (transferSyntaxUid == uidImplicitLittle)
        explicitVr = false;
    else if (transferSyntaxUid == uidExplicitBig)
        bigEndian = true;
    else if (transferSyntaxUid == uidRleLossless)
        compression = compressionRle;
    else if (transferSyntaxUid != uidExplicitLittle)
        compression = compressionOther;
}

// A missing spacing component is filled from the other one, or else from spatialResolution. For
// example, 0.3 and 0 become 0.3 and 0.3, and 0 and 0 with a resolution of 0.5 become 0.5 and 0.5.
// Without pixel data the frame count is 0 whatever the file said; with pixel data but no positive
// count it is 1.
void CDcmFile::finishParse() {
    if (pixelSpacing1 == 0 || pixelSpacing2 == 0) {
        if (pixelSpacing1 != 0)
            pixelSpacing2 = pixelSpacing1;
        else if (pixelSpacing2 != 0)
            pixelSpacing1 = pixelSpacing2;
        else if (spatialResolution != 0)
            pixelSpacing1 = pixelSpacing2 = spatialResolution;
    }
    if (pixelDataOffset == 0 || pixelDataLength == 0)
        numberOfFrames = 0;
    else if (numberOfFrames <= 0)
        numberOfFrames = 1;
}

// Checks the encoding only, not the frame count or the file. Data read as explicit little endian
// without RLE must name exactly that syntax, so an unrecognised or absent UID under explicit VR is
// unsupportedSyntax.
int CDcmFile::checkDecodable() const {
    // Whatever else the data set says, samples of a compression other than
    // RLE (such as an encapsulated JPEG stream) cannot be decoded here.
    if (compression == compressionOther ||
        (explicitVr && !bigEndian && compression != compressionRle && transferSyntaxUid != uidExplicitLittle))
        return unsupportedSyntax;
    if (photometric < monochrome1 || photometric > paletteColor)
        return unsupportedPhotometric;
    // Grey samples of 8, 12 or 16 bits, and colour samples of 8 bits; a
    // data set without Samples per Pixel has deep grey samples only.
    const bool grey = samplesPerPixel == 1 || (samplesPerPixel == 0 && bitsAllocated != 8);
    // For example, 8 bits with 1 or 3 samples passes, and 16 bits with 1 sample or no Samples per
    // Pixel passes. 16 bits with 3 samples fails, and so do 8 bits with no Samples per Pixel.
    if (!(bitsAllocated == 8 && (samplesPerPixel == 1 || samplesPerPixel == 3)) &&
        !((bitsAllocated == 12 || bitsAllocated == 16) && grey))
        return unsupportedAllocation;
    return supported;
}

// Adds to checkDecodable that the image has rows, columns and a frame, and that open found every
// declared frame within the file.
int CDcmFile::checkSupported() const {
    if (const int code = checkDecodable(); code != supported)
        return code;
    if (numberOfFrames <= 0 || rows == 0 || columns == 0)
        return noPixelData;
    return m_framesInFile ? supported : incompletePixelData;
}

// Decoded bytes in one frame, or 0 when checkDecodable fails. 12-bit samples pack two into three
// bytes, rounded up, so 3 pixels take (9 + 1) / 2 = 5 bytes.
std::uint64_t CDcmFile::frameSize() const {
    if (checkDecodable() != supported)
        return 0;
    const std::uint64_t pixels = std::uint64_t{rows} * columns;
    switch (bitsAllocated) {
    case 8: return samplesPerPixel * pixels;
    case 12: return (3 * pixels + 1) / 2;
    default: return 2 * pixels;
    }
}

bool CDcmFile::framesLieIn(std::span<const BYTE> file) const {
    const std::uint64_t frame = frameSize();
    if (frame == 0 || numberOfFrames <= 0 || pixelDataOffset == 0 || pixelDataOffset > file.size())
        return false;
    const auto frames = static_cast<std::uint64_t>(numberOfFrames);
    // For native data the frames must fit both the declared length and what remains of the file. A
    // 512 x 512 8-bit grey frame of 262,144 bytes fits 4 times into 1,048,576 bytes.
    if (pixelDataLength != undefinedLength)
        return frames <= std::min<std::uint64_t>(pixelDataLength, file.size() - pixelDataOffset) / frame;
    // Every frame of encapsulated data has a fragment that can fill it. The
    // offset table lies in the file, so the walk ends within a quarter of
    // the file's size in frames whatever the count claims.
    const int planes = bitsAllocated == 8 ? samplesPerPixel : 2;
    // decodeRle splits a frame into planes of equal size, so a frame that does not divide evenly,
    // such as 5 bytes in 2 planes, is refused here.
    if (frame % static_cast<std::uint64_t>(planes) != 0)
        return false;
    // A fragment smaller than frame / 64 cannot expand to a full frame, and its RLE header must be
    // sound; one bad frame marks the whole file incomplete.
    for (std::uint64_t i = 0; i < frames; ++i) {
        std::span<const BYTE> fragment;
        if (!locateFragment(file, i, fragment) || frame / maxRleExpansion > fragment.size() ||
            !rleHeaderValid(fragment))
            return false;
    }
    return true;
}

// Fills count entries of table, one colour channel from each LUT, reading the file again by name.
// A channel whose descriptor or data is missing, or whose data lies outside the file, leaves its
// bytes in table unchanged.
void CDcmFile::readPalette(RGBQUAD* table, int count) const {
    if (!table || count <= 0 || fileName.empty())
        return;
    platform::MappedFile file;
    if (!file.open(fileName.c_str()))
        return;
    const BYTE* data = reinterpret_cast<const BYTE*>(file.data());
    const struct {
        const PaletteLut& lut;
        BYTE RGBQUAD::*channel;
    } channels[] = {{redLut, &RGBQUAD::rgbRed}, {greenLut, &RGBQUAD::rgbGreen}, {blueLut, &RGBQUAD::rgbBlue}};
    for (const auto& entry : channels) {
        const PaletteLut& lut = entry.lut;
        if (lut.entries == 0 || lut.dataLength == 0 || lut.dataOffset == 0)
            continue;
        // The entry width is the data length over the entry count: 512 bytes for 256 entries gives
        // 2-byte entries, and 256 bytes gives 1-byte entries.
        const std::uint64_t entryBytes = lut.dataLength / lut.entries;
        const std::uint64_t lutBytes = entryBytes * lut.entries;
        if (entryBytes == 0 || lut.dataOffset > file.size() || lutBytes > file.size() - lut.dataOffset)
            continue;
        // Of a two-byte entry the most significant byte.
        const std::uint64_t byteInEntry = entryBytes == 1 ? 0 : (bigEndian ? 0 : 1);
        const BYTE* values = data + lut.dataOffset + byteInEntry;
        // Indices past the last entry repeat it, so a table shorter than count is stretched at its
        // end.
        const auto lutValue = [&](std::uint64_t i) { return values[std::min<std::uint64_t>(i, lut.entries - 1) * entryBytes]; };
        // Values below the first mapped one take its colour, also when it
        // lies beyond the table.
        const int firstMapped = std::min<int>(lut.firstMapped, count);
        // With firstMapped 16 and 256 entries, table[0] to table[16] take entry 0, table[17] takes
        // entry 1 and table[255] takes entry 239.
        for (int i = 0; i < firstMapped; ++i)
            table[i].*entry.channel = lutValue(0);
        for (int i = firstMapped; i < count; ++i)
            table[i].*entry.channel = lutValue(static_cast<std::uint64_t>(i - firstMapped));
    }
}

namespace {

// The RLE header: the segment count, then 15 offsets into the fragment.
constexpr std::size_t rleHeaderBytes = 64;
constexpr DWORD maxRleSegments = 15;

// Read little endian whatever the transfer syntax.
DWORD rleSegments(std::span<const BYTE> fragment) { return load32(fragment.data(), false); }

// Where segment i starts and ends in the fragment.
std::pair<std::uint64_t, std::uint64_t> rleSegment(std::span<const BYTE> fragment, DWORD i) {
    // The last segment ends at the end of the fragment, and each other segment ends where the next
    // one starts. For 3 segments at 64, 1000 and 2000 in a 3000-byte fragment, segment 1 covers
    // 1000 to 2000 and segment 2 covers 2000 to 3000.
    const std::uint64_t start = load32(fragment.data() + 4 + 4 * i, false);
    const std::uint64_t end =
        i + 1 < rleSegments(fragment) ? load32(fragment.data() + 8 + 4 * i, false) : fragment.size();
    return {start, end};
}

} // namespace

// Accepts 1 to 15 segments, each non-empty and ending within the fragment, in a fragment longer
// than the 64-byte header. decodeRle and framesLieIn test this before decoding or trusting a
// fragment.
bool rleHeaderValid(std::span<const BYTE> fragment) {
    if (fragment.size() <= rleHeaderBytes)
        return false;
    const DWORD segments = rleSegments(fragment);
    if (segments == 0 || segments > maxRleSegments)
        return false;
    for (DWORD i = 0; i < segments; ++i) {
        const auto [start, end] = rleSegment(fragment, i);
        if (start >= end || end > fragment.size())
            return false;
    }
    return true;
}

bool decodeRle(std::span<const BYTE> fragment, std::span<BYTE> frame, int planes) {
    if (!rleHeaderValid(fragment) || planes < 1 || frame.size() % static_cast<std::size_t>(planes) != 0)
        return false;
    const DWORD segments = rleSegments(fragment);
    std::vector<BYTE> decoded(frame.size());
    // Each segment fills an equal share of the frame, frame size / segments bytes. Bytes a segment
    // does not produce stay zero, as the vector starts zeroed.
    const std::size_t share = frame.size() / segments;
    for (DWORD i = 0; i < segments; ++i) {
        const auto [start, end] = rleSegment(fragment, i);
        const BYTE* in = fragment.data() + start;
        const BYTE* const inEnd = fragment.data() + end;
        BYTE* out = decoded.data() + i * share;
        BYTE* const outEnd = out + share;
        while (in < inEnd && out < outEnd) {
            // PackBits: 0 to 127 copies the next control + 1 bytes, -1 to -127 repeats the next
            // byte 1 - control times (2 to 128), and -128 does nothing. Each run is clipped to the
            // input and output left, so no run overruns either.
            const int control = static_cast<signed char>(*in++);
            if (control >= 0) {
                const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(control) + 1,
                                                             static_cast<std::size_t>(inEnd - in),
                                                             static_cast<std::size_t>(outEnd - out)});
                out = std::copy_n(in, n, out);
                in += n;
            } else if (control != -128 && in < inEnd) {
                const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(1 - control),
                                                            static_cast<std::size_t>(outEnd - out));
                out = std::fill_n(out, n, *in++);
            }
        }
    }
    // The segments hold byte planes: the most significant bytes of 16-bit
    // samples first, red, green and blue of colour pixels.
    const std::size_t planeBytes = frame.size() / static_cast<std::size_t>(planes);
    for (std::size_t k = 0; k < planeBytes; ++k)
        for (int p = 0; p < planes; ++p) {
            // With two planes the first segment holds the high bytes and goes to each sample's
            // second byte, giving little-endian samples: high 0x12 and low 0x34 become the bytes
            // 34 12. Colour planes keep their red, green, blue order.
            const int source = planes == 2 ? 1 - p : p;
            frame[k * static_cast<std::size_t>(planes) + static_cast<std::size_t>(p)] =
                decoded[static_cast<std::size_t>(source) * planeBytes + k];
        }
    return true;
}

// Keeps alive what bytes points into: the mapped file for native data, or decoded for RLE data.
// decompressed tells readers that the bytes are already interleaved and little endian.
struct CDcmFile::Frame {
    platform::MappedFile file;
    std::vector<BYTE> decoded;
    std::span<const BYTE> bytes;
    bool decompressed = false;
};

// Gives frame index as frameBytes bytes, viewed in the mapped file for native data or decoded into
// frame.decoded for encapsulated data. Index 0 passes the frame count test even when
// numberOfFrames says fewer.
bool CDcmFile::loadFrame(int index, std::uint64_t frameBytes, int planes, Frame& frame) const {
    if (checkDecodable() != supported)
        return false;
    if (pixelDataOffset == 0 || pixelDataLength == 0 || rows == 0 || columns == 0 || frameBytes == 0 || index < 0)
        return false;
    if (index >= numberOfFrames && index != 0)
        return false;
    const auto i = static_cast<std::uint64_t>(index);
    // Frame i needs (i + 1) * frameBytes of the declared length: 3,500 bytes hold frames 0 to 2 of
    // 1000 bytes, but not index 3.
    if (pixelDataLength != undefinedLength && pixelDataLength / frameBytes < i + 1)
        return false;
    if (!frame.file.open(fileName.c_str()))
        return false;
    const BYTE* data = reinterpret_cast<const BYTE*>(frame.file.data());
    const std::uint64_t size = frame.file.size();

    if (pixelDataLength == undefinedLength) {
        std::span<const BYTE> fragment;
        if (!locateFragment(std::span<const BYTE>(data, static_cast<std::size_t>(size)), i, fragment))
            return false;
        if (frameBytes / maxRleExpansion > fragment.size())
            return false;
        frame.decoded.resize(static_cast<std::size_t>(frameBytes));
        if (!decodeRle(fragment, frame.decoded, planes))
            return false;
        frame.bytes = frame.decoded;
        frame.decompressed = true;
        return true;
    }
    // Dividing instead of multiplying keeps i * frameBytes from overflowing; the next test then
    // bounds the frame's end by the file.
    if (pixelDataOffset > size || i > (size - pixelDataOffset) / frameBytes)
        return false;
    const std::uint64_t start = pixelDataOffset + i * frameBytes;
    if (frameBytes > size - start)
        return false;
    frame.bytes = std::span<const BYTE>(data + start, static_cast<std::size_t>(frameBytes));
    return true;
}

bool CDcmFile::locateFragment(std::span<const BYTE> file, std::uint64_t index,
                              std::span<const BYTE>& fragment) const {
    const BYTE* data = file.data();
    const std::uint64_t size = file.size();
    const auto itemAt = [&](std::uint64_t pos, std::uint64_t& length) {
        if (pos > size || size - pos < 8)
            return false;
        const BYTE* p = data + pos;
        if (packTag(load16(p, bigEndian), load16(p + 2, bigEndian)) != tagItem)
            return false;
        length = load32(p + 4, bigEndian);
        return true;
    };
    // The first item is the offset table: one 32-bit entry per frame,
    // counted from the first byte after the table.
    std::uint64_t tableLength = 0;
    if (!itemAt(pixelDataOffset, tableLength) || tableLength == undefinedLength)
        return false;
    // With an empty offset table only index 0 is found, in the fragment straight after the table;
    // each frame is taken from a single fragment.
    if (index != 0 && index >= tableLength / 4)
        return false;
    std::uint64_t pos = pixelDataOffset + 8;
    if (tableLength != 0) {
        if (tableLength > size - pos || tableLength < 4 * (index + 1))
            return false;
        // A table of 8 bytes (two frames) whose second entry is 5000 puts frame 1's item at
        // pixelDataOffset + 8 + 8 + 5000.
        pos += tableLength + load32(data + pos + 4 * index, bigEndian);
    }
    std::uint64_t length = 0;
    // itemAt has already ensured 8 bytes at pos, so size - pos - 8 cannot wrap.
    if (!itemAt(pos, length) || length == 0 || length == undefinedLength || length > size - pos - 8)
        return false;
    fragment = std::span<const BYTE>(data + pos + 8, static_cast<std::size_t>(length));
    return true;
}

namespace {

// The images hold at most 2^31 bytes of pixels.
constexpr std::uint64_t maxImageBytes = INT_MAX;

// Views size pixels of T at bytes, rows packed without padding.
template <class Image>
bool viewPacked(Image& view, const BYTE* bytes, WORD width, WORD height) {
    return view.attach(const_cast<BYTE*>(bytes), CSize(width, height), 1) != 0;
}

} // namespace

int CDcmFile::readFrame(CImg<unsigned char, unsigned short>& image, int index) const {
    // Only 8-bit single-sample data is read here. A frame over maxImageBytes is refused before the
    // file is opened.
    if (bitsAllocated != 8 || samplesPerPixel != 1)
        return 0;
    const std::uint64_t frameBytes = std::uint64_t{rows} * columns;
    Frame frame;
    if (frameBytes > maxImageBytes || !loadFrame(index, frameBytes, 1, frame))
        return 0;
    CImg<unsigned char, unsigned short> view;
    if (!viewPacked(view, frame.bytes.data(), columns, rows))
        return 0;
    image = view;
    return 1;
}

int CDcmFile::readFrame(CImg<unsigned short, DWORD>& image, int index) const {
    const std::uint64_t pixels = std::uint64_t{rows} * columns;
    std::uint64_t frameBytes = 0;
    if (bitsAllocated == 16)
        frameBytes = 2 * pixels;
    else if (bitsAllocated == 12)
        frameBytes = (3 * pixels + 1) / 2;
    else
        return 0;
    Frame frame;
    // The limit is on the 16-bit output at 2 bytes a pixel, even for 12-bit input, which is
    // smaller.
    if (2 * pixels > maxImageBytes || !loadFrame(index, frameBytes, 2, frame))
        return 0;
    const BYTE* bytes = frame.bytes.data();
    // RLE output is already little endian, so only native big-endian samples need swapping.
    const bool swapped = bigEndian && !frame.decompressed;
    const bool aligned = reinterpret_cast<std::uintptr_t>(bytes) % alignof(unsigned short) == 0;
    // The bytes are used in place only for 16-bit, unswapped samples at a 2-byte-aligned address;
    // every other case is copied sample by sample.
    if (bitsAllocated == 16 && !swapped && aligned) {
        CImg<unsigned short, DWORD> view;
        if (!viewPacked(view, bytes, columns, rows))
            return 0;
        image = view;
        return 1;
    }
    CImg<unsigned short, DWORD> unpacked(columns, rows, 1, 0);
    std::uint64_t k = 0;
    for (LONG y = 0; y < unpacked.height; ++y) {
        unsigned short* row = unpacked.rows[y];
        if (bitsAllocated == 16) {
            for (LONG x = 0; x < unpacked.width; ++x, ++k)
                row[x] = load16(bytes + 2 * k, swapped);
        } else {
            // Two 12-bit samples in three bytes; the pairs run on across row ends.
            for (LONG x = 0; x < unpacked.width; ++x, ++k) {
                // The bytes AB CD EF give 0xDAB for the even sample (the low 12 bits of CDAB) and
                // 0xEFC for the odd one (EFCD shifted right by 4).
                const BYTE* pair = bytes + 3 * (k / 2);
                row[x] = k % 2 == 0 ? static_cast<unsigned short>(load16(pair, false) & 0x0FFF)
                                    : static_cast<unsigned short>(load16(pair + 1, false) >> 4);
            }
        }
    }
    image = std::move(unpacked);
    return 1;
}

int CDcmFile::readFrame(CRgbImg& image, int index) const {
    if (bitsAllocated != 8 || samplesPerPixel != 3)
        return 0;
    const std::uint64_t pixels = std::uint64_t{rows} * columns;
    Frame frame;
    if (3 * pixels > maxImageBytes || !loadFrame(index, 3 * pixels, 3, frame))
        return 0;
    CImg<CRgb, CRgb>& target = image;
    const BYTE* red = frame.bytes.data();
    // The RLE decoder interleaves the planes itself, whatever the planar
    // configuration says.
    if (planarConfiguration == 0 || frame.decompressed) {
        CRgbImg view;
        if (!viewPacked(view, red, columns, rows))
            return 0;
        target = view;
        // The file's red, green, blue become the pixel's blue, green, red
        // wherever the frame landed.
        const LONG height = std::min<LONG>(target.height, rows), width = std::min<LONG>(target.width, columns);
        for (LONG y = 0; y < height; ++y)
            for (CRgb* p = target.rows[y]; p != target.rows[y] + width; ++p)
                std::swap(p->red, p->blue);
        return 1;
    }
    // Planar configuration 1 stores every red byte, then every green byte, then every blue byte,
    // each plane pixels bytes long.
    const BYTE* green = red + pixels;
    const BYTE* blue = green + pixels;
    CRgbImg colour(columns, rows, 1, 0);
    std::size_t k = 0;
    for (LONG y = 0; y < colour.height; ++y) {
        CRgb* row = colour.rows[y];
        for (LONG x = 0; x < colour.width; ++x, ++k)
            row[x] = CRgb(blue[k], green[k], red[k]);
    }
    target = std::move(colour);
    return 1;
}
