// What a VXM file says about the image of its finest level.
#include "CDib.h"
#include "ExportConvertor.h"
#include "SliceReading.h"

#include <cmath>

using dravo::data::slice::truncateToInt;

// Fills only width, height, bit count and horizontal resolution of the header, from the last
// entries of dims and voxelSizes; returns 0 for a null header or a failed read.
int readVxmImgInfo(const std::wstring& path, BITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    VxmContext context;
    ExportConvertor::LevelMask levels;
    std::vector<ExportConvertor::Dims> dims;
    std::vector<CglXYZ<float>> voxelSizes;
    std::vector<CglXYZ<float>> factors;
    // Requiring matching, non-empty lists keeps the back() calls below valid.
    if (ExportConvertor::readVxmInfo(path, context, levels, dims, voxelSizes, factors) != 0 || dims.empty() ||
        voxelSizes.size() != dims.size())
        return 0;
    const double x = voxelSizes.back().x;
    const double y = voxelSizes.back().y;
    header->biWidth = dims.back()[0];
    header->biHeight = dims.back()[1];
    header->biBitCount = 8;
    // Unequal sizes use their geometric mean: x = 0.5, y = 2 gives sqrt(1) = 1, so 1000.5
    // truncates to 1000.
    header->biXPelsPerMeter = x != y ? truncateToInt(1000.0 / std::sqrt(x * y) + 0.5) : truncateToInt(1000.0 / x + 0.5);
    return 1;
}
