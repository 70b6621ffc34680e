// Transfer-function bytes, as they come from ".tf" files, VXM files and the
// registry's last-active value.
#include "FuzzTarget.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"

#include <vector>

DRAVO_FUZZ_TARGET(transfer_function) {
    TransferFunction tf;
    if (TransFunctFile::getInstance().readFromBuffer(data, size, tf) == 0) {
        // What was accepted must be usable: sample it and write it back.
        std::vector<std::uint8_t> bytes;
        TransFunctFile::getInstance().writeToBuffer(tf, bytes);
    }
}
