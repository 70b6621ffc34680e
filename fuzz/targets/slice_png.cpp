// PNG slices through CDib::read and readImgInfo.
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

// Colour images are read as they are and turned grey.
DRAVO_FUZZ_TARGET(slice_png) {
    dravo::fuzz::readSlice(data, size, ".png", imgFilePng);
    setColorToGrayMode(4);
    dravo::fuzz::readSlice(data, size, ".png", imgFilePng);
    setColorToGrayMode(0);
}
