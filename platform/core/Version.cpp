/*
 * Builds the version from the DRAVO_VERSION_* macros the build defines, with the build field fixed
 * at 0. References point to function-local constants made on the first call.
 */
#include "Version.h"

namespace platform {

const ProgramVersion& programVersion() {
    static const ProgramVersion version{DRAVO_VERSION_MAJOR, DRAVO_VERSION_MINOR,
                                        DRAVO_VERSION_PATCH, 0};
    return version;
}

const ProgramVersionTexts& programVersionTexts() {
    static const ProgramVersionTexts texts{L"Dravo", L"Copyright (C) the Dravo developers",
                                           L"Interactive volume rendering of computed-tomography reconstructions"};
    return texts;
}

const char* programVersionString() { return DRAVO_VERSION_STRING; }

} // namespace platform
