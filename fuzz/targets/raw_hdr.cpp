// The ".hdr" description of a RAW dataset: any text gives a description
// without negative sizes.
#include "FuzzTarget.h"
#include "RawHdrFile.h"
#include "SliceFuzzing.h"

DRAVO_FUZZ_TARGET(raw_hdr) {
    const std::wstring path = dravo::fuzz::scratchSliceFile(data, size, ".hdr");
    RawDataInfo info;
    dravo::fuzz::require(readRawHdrFile(path, info) == 1, "the description is always read");
    dravo::fuzz::require(info.dataType >= 0 && info.dataType <= rawDouble, "a known data type");
    dravo::fuzz::require(info.width >= 0 && info.height >= 0 && info.zSize >= 0 && info.headerSize >= 0,
                         "no negative size");
    dravo::fuzz::require(info.pixelSize[0] >= 0 && info.pixelSize[0] == info.pixelSize[1], "a square pixel");
}
