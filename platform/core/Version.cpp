#include "Version.h"

namespace platform {

const ProgramVersion& programVersion() {
    static const ProgramVersion version{DRAVO_VERSION_MAJOR, DRAVO_VERSION_MINOR,
                                        DRAVO_VERSION_PATCH, 0};
    return version;
}

const char* programVersionString() { return DRAVO_VERSION_STRING; }

} // namespace platform
