/*
 * Reads the INI-style acquisition log beside a dataset through the Windows private-profile API
 * and, for micro-XRF logs only, copies the channel label, colour mark and CT registration shift
 * into the caller's outputs. Each key is read and checked on its own, so a missing or unparsable
 * key leaves only its own output untouched.
 */
#include "AcquisitionLog.h"

#include "PrivateProfile.h"
#include "StringConversion.h"

#include <ios>

const std::wstring acquisitionLogExt = L"log";
const std::wstring acquisitionModeXrf = L"micro-XRF";

namespace {

constexpr DWORD valueBufferSize = 128;

// The key's text, empty when absent; longer values are cut to 127 characters.
std::wstring readValue(const std::wstring& log, const wchar_t* section, const wchar_t* key)
{
    wchar_t buffer[valueBufferSize] = {};
    const DWORD n = GetPrivateProfileStringW(section, key, nullptr, buffer, valueBufferSize, log.c_str());
    // n does not count the terminating zero, so the string holds exactly the characters copied.
    return std::wstring(buffer, n);
}

} // namespace

void readAcquisitionInfo(const VolFileInfo& fileInfo, VolumeGeometryInfo& geometry, std::wstring& label,
                         COLORREF& colorMark)
{
    const std::wstring log = fileInfo.folder + fileInfo.fileName + L"." + acquisitionLogExt;
    // A missing log reads as an empty mode, so it also leaves every output unchanged.
    if (readValue(log, L"Acquisition", L"Mode") != acquisitionModeXrf)
        return;

    const std::wstring lines = readValue(log, L"Acquisition", L"Characteristic Lines");
    if (!lines.empty())
        label = lines;

    const std::wstring mark = readValue(log, L"Acquisition", L"Color Mark (RGB)");
    COLORREF color = 0;
    if (!mark.empty() && stringToColorW(mark, color))
        colorMark = color;

    const wchar_t* const shiftKeys[3] = {L"X shift in micron", L"Y shift in micron", L"Z shift in micron"};
    for (int axis = 0; axis < 3; ++axis) {
        const std::wstring text = readValue(log, L"Registration with CT", shiftKeys[axis]);
        float micron = 0.0f;
        // A shift of 250 gives a position of -0.25 on that axis.
        if (!text.empty() && stringToFloatW(micron, text, std::dec))
            geometry.position[axis] = -(micron / 1000.0f);
    }
}
