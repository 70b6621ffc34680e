// DICOM slices through CDib::read and readImgInfo, as colour and as grey.
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

DRAVO_FUZZ_TARGET(slice_dicom) {
    dravo::fuzz::readSlice(data, size, ".dcm", imgFileDcm);
    setColorToGrayMode(5);
    dravo::fuzz::readSlice(data, size, ".dcm", imgFileDcm, 1);
    setColorToGrayMode(0);
}
