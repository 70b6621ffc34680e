// DICOM files: the data set walk, every kind of frame and the palette.
#include "CDcmFile.h"
#include "FuzzInputFile.h"
#include "FuzzTarget.h"

DRAVO_FUZZ_TARGET(dicom) {
    static dravo::fuzz::InputFile file(L"dcm");
    CDcmFile dcm;
    if (!dcm.open(file.write(data, size)))
        return;
    dcm.checkSupported();
    CImg<unsigned char, unsigned short> grey;
    CImg<unsigned short, DWORD> deep;
    CRgbImg colour;
    for (int index : {0, 1, dcm.numberOfFrames - 1}) {
        dcm.readFrame(grey, index);
        dcm.readFrame(deep, index);
        dcm.readFrame(colour, index);
    }
    RGBQUAD table[256];
    dcm.readPalette(table, 256);
}
