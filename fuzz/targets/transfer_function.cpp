// Transfer-function bytes, as they come from ".tf" files, VXM files and the
// registry's last-active value.
#include "FuzzTarget.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"

#include <vector>

DRAVO_FUZZ_TARGET(transfer_function) {
    TransferFunction tf;
    TransFunctFile& file = TransFunctFile::getInstance();
    if (file.readFromBuffer(data, size, tf) != 0)
        return;
    // What was accepted must be usable: written back, it reads again to the
    // same record.
    std::vector<std::uint8_t> bytes, again;
    dravo::fuzz::require(file.writeToBuffer(tf, bytes) == 0, "an accepted function is written back");
    TransferFunction reread;
    dravo::fuzz::require(file.readFromBuffer(bytes.data(), bytes.size(), reread) == 0, "a written function reads");
    dravo::fuzz::require(file.writeToBuffer(reread, again) == 0 && again == bytes,
                         "a written function reads back to the same record");
}
