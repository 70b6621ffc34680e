#pragma once
// The version information of the program, as the status bar, the About box
// and the check for a newer launch read it.

#include "WinVersionInfo.h"

#include <cstddef>

struct VersionInfo {
    static constexpr std::size_t textLength = 260;

    VS_FIXEDFILEINFO fixedFileInfo;
    // "Version: major.minor.patch" of the product version.
    wchar_t version[textLength];
    wchar_t productName[textLength];
    wchar_t legalCopyright[textLength];
    wchar_t comments[textLength];
};

// Fills info from the version information of the module at path, or of the
// program itself when path is null. Returns 1 when the product name,
// copyright and comments were found; 0, with the texts empty, for a module
// without version information. Only the program carries one.
int readVersionInfo(VersionInfo& info, const wchar_t* path);
