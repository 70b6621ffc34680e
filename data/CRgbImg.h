#pragma once
// The colour image of 24-bit bitmaps and colour DICOM frames.

#include "CImg.h"

class CRgbImg : public CImg<CRgb, CRgb> {
public:
    explicit CRgbImg(LONG width = 0, LONG height = 0, LONG alignment = 1, int zeroFill = 0)
        : CImg<CRgb, CRgb>(width, height, alignment, zeroFill) {}
};
