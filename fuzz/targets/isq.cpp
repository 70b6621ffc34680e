// ISQ files: the header probe and set-up, then the first and the last slice
// read as raw data the way a load reads them.
#include "FileMngr.h"
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

DRAVO_FUZZ_TARGET(isq) {
    FileMngr manager;
    const std::wstring path = dravo::fuzz::scratchSliceFile(data, size, ".isq");
    if (manager.setupIsq(path.c_str()) != 1)
        return;
    const RawDataInfo& format = *manager.getRawInfo();
    dravo::fuzz::require(format.width > 0 && format.height > 0 && format.zSize > 0 && format.zStep > 0,
                         "an accepted header describes slices");
    setRawSliceFormat(*manager.getRawInfo());
    for (int slice : {0, manager.getRawInfo()->zSize - 1})
        dravo::fuzz::readSlice(data, size, ".isq", imgFileRaw, slice);
    resetRawSliceFormat();
}
