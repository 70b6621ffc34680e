#pragma once
// The program's version, set in CMake and compiled in: it stands in for the
// version resource of the executable.

#include "WinTypes.h"

namespace platform {

struct ProgramVersion {
    WORD major;
    WORD minor;
    WORD patch;
    WORD build;
};

const ProgramVersion& programVersion();

// The texts of the version information that the About box shows.
struct ProgramVersionTexts {
    const wchar_t* productName;
    const wchar_t* legalCopyright;
    const wchar_t* comments;
};

const ProgramVersionTexts& programVersionTexts();
// "major.minor.patch"
const char* programVersionString();

} // namespace platform
