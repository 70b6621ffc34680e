#pragma once
// Reads and writes transfer functions in their binary format (files ".tf",
// the blocks of VXM files, the last-active registry value) and writes the
// text table ".1dt" of the I3M export.
//
// Result codes of the readers: 0 success; 1 the data ended early or the
// stream failed; 2 bad magic; 3 unknown version; 4 unknown mode mask;
// 5 hue or saturation out of range; 6 more knots than a curve may hold;
// 7 a curve that cannot be evaluated (model unknown, fewer than two knots,
// x not rising strictly from 0 to 1, a coordinate outside [0, 1]).
// On any code other than 0 the target function is left as it was.
// Writers return 0, or 1 when the stream failed or the function cannot be
// encoded.

#include "TransferFunction.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TransFunctFile {
public:
    // The largest record the current form can hold: an RGBA function whose
    // four curves carry the most knots a curve may have. Containers with a
    // fixed place for a record (VXM files) size it against this.
    static constexpr std::size_t maxEncodedSize = 5 + 4 * (2 + 8 * TransFunctTransform::maxNrKnots);

    static TransFunctFile& getInstance();
    static void deleteInstance();

    // Opening a file that does not exist or cannot be created throws
    // std::ios_base::failure, as the callers expect.
    int load(const std::wstring& path, TransferFunction& transFunct);
    int save(const std::wstring& path, const TransferFunction& transFunct);
    int save1dt(const std::wstring& path, std::uint16_t n, const TransferFunction& transFunct);

    // Bytes after the last curve record are ignored; an LA function stays LA.
    int readFromBuffer(const std::uint8_t* bytes, std::size_t length, TransferFunction& transFunct);
    // On success replaces bytes by the record; otherwise leaves it alone.
    int writeToBuffer(const TransferFunction& transFunct, std::vector<std::uint8_t>& bytes);

    // n entries of the float table as text lines ending in CR LF.
    int write1dt(std::ostream& out, std::uint16_t n, const TransferFunction& transFunct);

    int read(std::istream& in, TransferFunction& transFunct);
    int write(std::ostream& out, const TransferFunction& transFunct);

private:
    TransFunctFile() = default;

    // Reads into a fresh function and hands it over only on success.
    int readInto(std::istream& in, TransferFunction& transFunct);
    int readCurves(std::istream& in, unsigned char mask, bool oldForm, TransferFunction& tf);
    unsigned char maskOf(int colorMode) const;

    const unsigned char bytes[7] = {'T', 'F', 't', 'f', 0x17, 0x18, 0x30};
};
