#pragma once
// Decoders and encoders of the image files the program reads and writes.
// Every decoder takes the whole file in memory and treats it as hostile:
// sizes and offsets are checked before anything is allocated or read, and a
// damaged or truncated file fails with a status, never with a partial image.
//
// What a reader sees of each kind of file (the pixel format of the decoded
// image; 24 and 32-bit pixels lie in memory as blue, green, red(, alpha)):
//
//   BMP 1/4/8-bit                      1/4/8bppIndexed, the file's palette
//   BMP 16-bit (5-5-5 or 5-6-5)        16bppRGB555 / 16bppRGB565
//   BMP 24-bit                         24bppRGB
//   BMP 32-bit                         32bppRGB (32bppARGB with an alpha mask)
//   BMP other bit-field masks          32bppRGB (32bppARGB with an alpha mask)
//   JPEG grey                          8bppIndexed, grey palette 0..255
//   JPEG colour (YCbCr, RGB)           24bppRGB
//   JPEG CMYK / YCCK                   24bppRGB (converted; Adobe inverted
//                                      CMYK is taken as such)
//   JPEG progressive                   as baseline
//   PNG grey 1-bit                     1bppIndexed, black and white palette
//   PNG grey 2/4-bit                   8bppIndexed, grey palette 0..255, the
//                                      values scaled to 0..255
//   PNG grey 8-bit                     8bppIndexed, grey palette 0..255
//   PNG grey 16-bit                    32bppARGB (high byte, opaque)
//   PNG grey + alpha (8/16-bit)        32bppARGB
//   PNG palette 1/4/8-bit              1/4/8bppIndexed, the file's palette
//   PNG palette 2-bit                  8bppIndexed, the file's palette
//   PNG RGB 8-bit                      24bppRGB
//   PNG RGBA 8-bit                     32bppARGB
//   PNG RGB 16-bit                     48bppRGB (16-bit samples as stored)
//   PNG RGBA 16-bit                    64bppARGB (16-bit samples as stored)
//   PNG with tRNS (any colour type)    32bppARGB
//   PNG interlaced                     as non-interlaced
//
// Resolution: the file's own (JFIF density, pHYs, BMP pixels per metre),
// else 96 dpi. EXIF properties come from a JPEG's APP1 "Exif" segment or a
// PNG's eXIf chunk; each keeps its tag, its type and its bytes as stored
// (a UserComment keeps its 8-byte character-code prefix).

#include "Raster.h"

#include <cstddef>
#include <span>
#include <vector>

namespace platform::imaging {

// Picks the decoder by the file's signature.
Gdiplus::Status decodeImage(std::span<const BYTE> file, Raster& out);

Gdiplus::Status decodeBmp(std::span<const BYTE> file, Raster& out);
Gdiplus::Status decodeJpeg(std::span<const BYTE> file, Raster& out);
Gdiplus::Status decodePng(std::span<const BYTE> file, Raster& out);

Gdiplus::Status encodeBmp(const Raster& image, std::vector<BYTE>& out);
// quality 0..100
Gdiplus::Status encodeJpeg(const Raster& image, int quality, std::vector<BYTE>& out);
// Images whose pixel data (a filter byte and the row, per row) fits in
// wholeBufferLimit bytes are compressed in one pass over a copy of it, which
// takes a quarter of the time of zlib's stream; larger ones are compressed
// row by row through zlib, without the copy.
inline constexpr std::size_t kPngWholeBufferLimit = std::size_t{64} << 20;
Gdiplus::Status encodePng(const Raster& image, std::vector<BYTE>& out,
                          std::size_t wholeBufferLimit = kPngWholeBufferLimit);
Gdiplus::Status encodeTiff(const Raster& image, std::vector<BYTE>& out);

// The EXIF block ("Exif\0\0" and a TIFF structure) as properties, and back.
std::vector<Property> parseExif(std::span<const BYTE> block);
std::vector<BYTE> buildExif(const std::vector<Property>& properties);

// A row of the image converted to 8-bit ARGB, for encoders that take a
// fixed layout whatever the image's format.
std::vector<Gdiplus::ARGB> argbRow(const Raster& image, UINT y);

Gdiplus::REAL dpiFromPixelsPerMetre(std::int64_t ppm);
LONG pixelsPerMetreFromDpi(Gdiplus::REAL dpi);

} // namespace platform::imaging
