/*
 * Reads the "Raw data" section of an INI-style header with the profile API. Each name becomes the
 * code of its place in a list, and sizes and lengths are clamped so that bad text yields zero.
 */
#include "RawHdrFile.h"

#include "PrivateProfile.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr const wchar_t* section = L"Raw data";

std::wstring text(const std::wstring& path, const wchar_t* key, const wchar_t* fallback) {
    // Values longer than 31 characters are cut off by this buffer.
    wchar_t buffer[32] = {};
    GetPrivateProfileStringW(section, key, fallback, buffer, 32, path.c_str());
    return buffer;
}

// Matches exactly and with case. An unknown name gives 0, the same code as the list's first entry.
template <std::size_t N>
int indexOf(const std::array<std::wstring_view, N>& names, const std::wstring& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return 0;
}

// A size that cannot be negative: a negative one is none at all.
std::int32_t size(const std::wstring& path, const wchar_t* key, int fallback) {
    const auto v = static_cast<std::int32_t>(GetPrivateProfileIntW(section, key, fallback, path.c_str()));
    return v < 0 ? 0 : v;
}

double length(const std::wstring& path, const wchar_t* key) {
    // Text that is not a number parses as 0, and infinite, NaN or non-positive values also become
    // 0.
    const double v = std::wcstod(text(path, key, L"0.0").c_str(), nullptr);
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

} // namespace

int readRawHdrFile(const std::wstring& path, RawDataInfo& info) {
    info.dataType = indexOf(rawDataTypeNames, text(path, L"Data type", L"unsigned char"));
    info.byteOrder = static_cast<std::int16_t>(indexOf(rawByteOrderNames, text(path, L"Byte order", L"little endian")));
    info.scanOrder = static_cast<std::int16_t>(indexOf(rawScanOrderNames, text(path, L"Scan order", L"upside-down")));
    info.headerSize = size(path, L"Header size (bytes)", 0);
    double pixel = length(path, L"Pixel size (mm)");
    // A size in micrometres is used only when none is given in millimetres: 7.5 um becomes 0.0075
    // mm.
    if (pixel == 0)
        pixel = 0.001 * length(path, L"Pixel size (um)");
    info.width = size(path, L"Width", 0);
    info.height = size(path, L"Height", 0);
    info.zSize = size(path, L"Z size", 1);
    info.zStep = static_cast<std::uint32_t>(size(path, L"Z spacing", 1));
    info.zOrigin = static_cast<std::int32_t>(GetPrivateProfileIntW(section, L"Z origin", 0, path.c_str()));
    info.pixelSize[0] = info.pixelSize[1] = pixel;
    // Slices lie zStep pixels apart, so a 0.01 mm pixel with a Z spacing of 3 gives 0.03 mm.
    info.pixelSize[2] = pixel * info.zStep;
    return 1;
}
