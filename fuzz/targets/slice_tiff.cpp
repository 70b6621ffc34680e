// TIFF slices through CDib::read and readImgInfo: reduced to 8 bits with the
// full and a narrow conversion range, and kept at 16 bits.
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

DRAVO_FUZZ_TARGET(slice_tiff) {
    using dravo::fuzz::readSlice;
    readSlice(data, size, ".tif", imgFileTif);
    readSlice(data, size, ".tif", imgFileTif, 0, [](CDib& dib) { dib.setConversionRange({4095, 100}); });
    readSlice(data, size, ".tif", imgFileTif, 0, [](CDib& dib) { dib.setConvertTo8Bit(false); });
}
