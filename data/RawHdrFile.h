#pragma once
// The ".hdr" file beside a RAW dataset: an INI text whose section
// "Raw data" describes the samples (data type, byte order, scan order),
// the header to skip, the pixel size and the volume's dimensions. It is read,
// never written; a missing file or key gives its default.

#include "RawDataInfo.h"

#include <array>
#include <string>
#include <string_view>

// The names of the data types 0 .. 6, of the byte orders and of the scan
// orders, in the order of their codes.
inline constexpr std::array<std::wstring_view, 7> rawDataTypeNames{
    L"unsigned char", L"unsigned short", L"signed short", L"unsigned long", L"signed long", L"float", L"double"};
inline constexpr std::array<std::wstring_view, 2> rawByteOrderNames{L"little endian", L"big endian"};
inline constexpr std::array<std::wstring_view, 2> rawScanOrderNames{L"upside-down", L"normal"};

// Fills header size, data type, byte and scan order, width, height, z size,
// z spacing (zStep), z origin and the three pixel sizes from the file; the
// value window is not touched. A text that names nothing in its list gives
// code 0; a negative size, or a pixel size that is not a finite positive
// number, counts as 0. Always returns 1.
int readRawHdrFile(const std::wstring& path, RawDataInfo& info);
