/*
 * Picks a decoder from the file's first bytes and holds helpers the codecs share: one row widened
 * to 8-bit ARGB, and conversions between pixels per metre and dots per inch.
 */
#include "ImageCodecs.h"

#include <cmath>
#include <cstring>

namespace platform::imaging {

using namespace Gdiplus;

Status decodeImage(std::span<const BYTE> file, Raster& out)
{
    static constexpr BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M')
        return decodeBmp(file, out);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF)
        return decodeJpeg(file, out);
    if (file.size() >= sizeof kPng && std::memcmp(file.data(), kPng, sizeof kPng) == 0)
        return decodePng(file, out);
    return UnknownImageFormat;
}

std::vector<ARGB> argbRow(const Raster& image, UINT y)
{
    std::vector<ARGB> row(image.width());
    readArgb(image, image.row(y), image.width(), row.data());
    return row;
}

REAL dpiFromPixelsPerMetre(std::int64_t ppm)
{
    // 3780 pixels per metre gives 96.012 dpi; zero or negative gives 96.
    return ppm > 0 ? static_cast<REAL>(ppm * 0.0254) : 96.0f;
}

LONG pixelsPerMetreFromDpi(REAL dpi)
{
    if (!(dpi > 0.0f))
        return 0;
    // Rounds to nearest, so 96 dpi (3779.53 per metre) gives 3780; zero, negative or NaN gives 0.
    const double ppm = std::floor(dpi / 0.0254 + 0.5);
    return ppm >= 2147483647.0 ? 2147483647 : static_cast<LONG>(ppm);
}

} // namespace platform::imaging
