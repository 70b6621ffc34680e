// DICOM files: the data set walk, every kind of frame and the palette. What
// the support check accepts is read whole; what it refuses by the kind of
// its samples is never handed out as pixels.
#include "CDcmFile.h"
#include "FuzzInputFile.h"
#include "FuzzTarget.h"

using dravo::fuzz::require;

namespace {

using Grey = CImg<unsigned char, unsigned short>;
using Deep = CImg<unsigned short, DWORD>;

// Reads frame index with the reader that CDib uses for these samples.
bool readAsTheSliceReaderDoes(const CDcmFile& dcm, int index) {
    if (dcm.bitsAllocated == 8 && dcm.samplesPerPixel == 1) {
        Grey grey;
        return dcm.readFrame(grey, index) == 1 && grey.width == dcm.columns && grey.height == dcm.rows;
    }
    if (dcm.bitsAllocated == 8) {
        CRgbImg colour;
        return dcm.readFrame(colour, index) == 1 && colour.width == dcm.columns && colour.height == dcm.rows;
    }
    Deep deep;
    return dcm.readFrame(deep, index) == 1 && deep.width == dcm.columns && deep.height == dcm.rows;
}

} // namespace

DRAVO_FUZZ_TARGET(dicom) {
    static dravo::fuzz::InputFile file(L"dcm");
    CDcmFile dcm;
    require(dcm.open(file.write(data, size)) == 1, "an existing file is always parsed");
    const int support = dcm.checkSupported();
    require(support >= CDcmFile::supported && support <= CDcmFile::incompletePixelData, "a support code");
    if (support == CDcmFile::supported) {
        require(readAsTheSliceReaderDoes(dcm, 0), "the first frame of a supported file is read");
        require(readAsTheSliceReaderDoes(dcm, dcm.numberOfFrames - 1), "the last frame of a supported file is read");
    }
    const bool decodable = support == CDcmFile::supported || support >= CDcmFile::noPixelData;
    Grey grey;
    Deep deep;
    CRgbImg colour;
    for (int index : {0, 1, dcm.numberOfFrames - 1}) {
        const int read = dcm.readFrame(grey, index) + dcm.readFrame(deep, index) + dcm.readFrame(colour, index);
        require(decodable || read == 0, "samples of an unsupported kind are never handed out");
    }
    RGBQUAD table[256];
    dcm.readPalette(table, 256);
}
