/*
 * Answers version queries from the version data built into the program rather than from module
 * resources. The fixed file info and the texts are filled only when the path names the program.
 */
#include "VersionInfo.h"

#include "Module.h"
#include "Version.h"

#include <cwchar>
#include <string>

namespace {

void copyText(wchar_t (&field)[VersionInfo::textLength], const wchar_t* text)
{
    // wcsncpy leaves the field unterminated when the text fills it, so the last element is set to
    // the terminator; a longer text is cut to 259 characters.
    std::wcsncpy(field, text, VersionInfo::textLength - 1);
    field[VersionInfo::textLength - 1] = L'\0';
}

// Example: packed(2, 5) is 0x00020005.
DWORD packed(WORD high, WORD low) { return DWORD{high} << 16 | low; }

VS_FIXEDFILEINFO programFixedFileInfo()
{
    const platform::ProgramVersion& v = platform::programVersion();
    VS_FIXEDFILEINFO info{};
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwStrucVersion = VS_FFI_STRUCVERSION;
    info.dwFileVersionMS = info.dwProductVersionMS = packed(v.major, v.minor);
    info.dwFileVersionLS = info.dwProductVersionLS = packed(v.patch, v.build);
    info.dwFileFlagsMask = 0x3F;
    info.dwFileOS = VOS__WINDOWS32;
    info.dwFileType = VFT_APP;
    return info;
}

bool isProgram(const wchar_t* path) { return !path || platform::programPath() == path; }

} // namespace

int readVersionInfo(VersionInfo& info, const wchar_t* path)
{
    // The texts are cleared first so that a 0 result leaves all four empty; fixedFileInfo is then
    // left untouched.
    info.version[0] = info.productName[0] = info.legalCopyright[0] = info.comments[0] = L'\0';
    if (!isProgram(path))
        return 0;
    info.fixedFileInfo = programFixedFileInfo();
    const DWORD ms = info.fixedFileInfo.dwProductVersionMS;
    const DWORD ls = info.fixedFileInfo.dwProductVersionLS;
    // The build number, the low word of the LS part, is left out: 3.1.4 build 9 gives "Version:
    // 3.1.4".
    std::swprintf(info.version, VersionInfo::textLength, L"Version: %d.%d.%d", int(ms >> 16), int(ms & 0xFFFF),
                  int(ls >> 16));
    const platform::ProgramVersionTexts& texts = platform::programVersionTexts();
    copyText(info.productName, texts.productName);
    copyText(info.legalCopyright, texts.legalCopyright);
    copyText(info.comments, texts.comments);
    return 1;
}
