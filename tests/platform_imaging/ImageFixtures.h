#pragma once
// Small image files made in memory for the image tests.

#include "WinTypes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dravo::test {

struct PngSpec {
    UINT width = 2;
    UINT height = 2;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Packed file rows (big-endian samples), one after the other.
    std::vector<BYTE> rows;
    std::vector<BYTE> palette; // r, g, b triples
    std::vector<BYTE> transparency; // tRNS bytes as the file stores them
    int pixelsPerMetre = 0;
    std::vector<BYTE> exif; // eXIf chunk (a TIFF structure)
};
std::string makePng(const PngSpec& spec);

struct JpegSpec {
    UINT width = 8;
    UINT height = 8;
    int components = 3; // 1 grey, 3 RGB, 4 CMYK
    std::vector<BYTE> pixels; // interleaved samples, top row first
    int quality = 95;
    bool progressive = false;
    int dotsPerInch = 0; // 0: no density
    std::vector<BYTE> app1; // written as an APP1 segment when not empty
};
std::string makeJpeg(const JpegSpec& spec);

// A BMP with a 40-byte header: `rows` are the file's rows (padded), in file
// order; height < 0 marks a top-down file.
std::string makeBmp(int width, int height, int bits, const std::vector<BYTE>& palette /* b,g,r,0 */,
                    const std::vector<BYTE>& rows, int pixelsPerMetre = 0);

std::wstring widePath(const std::filesystem::path& path);

} // namespace dravo::test
