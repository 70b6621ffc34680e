/*
 * Builds test image files in memory. makePng drives libpng with a write callback that appends to a
 * std::string. makeJpeg drives libjpeg into a memory buffer. makeBmp writes the 14-byte file
 * header, the 40-byte info header, the palette and the rows by hand. Each returns the whole file
 * as a std::string for the tests to write to disk or decode from memory.
 */
#include "ImageFixtures.h"

#include "ByteOrder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace dravo::test {

namespace {

// The io pointer set by png_set_write_fn is the output string, and each block libpng writes is
// appended to it.
void appendPng(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

} // namespace

std::string makePng(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the structs are then freed and the
    // error is thrown as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png fixture");
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are taken three at a time. A trailing incomplete triple is dropped, and an
    // empty palette writes no PLTE.
    for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.transparency.empty()) {
        if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
        } else {
            // For grey and RGB images, tRNS holds one 16-bit key colour read big-endian from byte
            // pairs, so {0, 4, 0, 5, 0, 6} becomes red 4, green 5, blue 6.
            png_color_16 key{};
            const auto sample = [&](std::size_t i) {
                return static_cast<png_uint_16>((spec.transparency[i] << 8) | spec.transparency[i + 1]);
            };
            if (spec.colorType == PNG_COLOR_TYPE_GRAY)
                key.gray = sample(0);
            else {
                key.red = sample(0);
                key.green = sample(2);
                key.blue = sample(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (spec.pixelsPerMetre > 0)
        png_set_pHYs(png, info, spec.pixelsPerMetre, spec.pixelsPerMetre, PNG_RESOLUTION_METER);
    if (!spec.exif.empty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(spec.exif.size()), const_cast<BYTE*>(spec.exif.data()));
    png_write_info(png, info);
    // Rows must split evenly into height rows; for example, 12 bytes over 2 rows gives 6 per row.
    // png_write_image makes the Adam7 passes itself, so rows are handed over in plain order.
    const std::size_t rowBytes = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows;
    for (UINT y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<BYTE*>(spec.rows.data()) + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string makeJpeg(const JpegSpec& spec)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer and updates size as compression proceeds; the
    // buffer is copied and then released with std::free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = spec.width;
    cinfo.image_height = spec.height;
    cinfo.input_components = spec.components;
    // The colour space is set before jpeg_set_defaults, which picks the JPEG colour space from it.
    // Quality and density are set afterwards so that the defaults do not overwrite them.
    cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&cinfo);
    if (spec.dotsPerInch > 0) {
        // Density unit 1 means dots per inch; the value is cut to the 16 bits the header holds.
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(spec.dotsPerInch);
        cinfo.Y_density = static_cast<UINT16>(spec.dotsPerInch);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts markers only between jpeg_start_compress and the first scanline.
    if (!spec.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, spec.app1.data(), static_cast<unsigned>(spec.app1.size()));
    const std::size_t rowBytes = std::size_t{spec.width} * spec.components;
    // Scanlines are written one at a time, each width * components bytes into pixels, so pixels
    // must hold height full rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<BYTE*>(spec.pixels.data()) + cinfo.next_scanline * rowBytes;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string makeBmp(int width, int height, int bits, const std::vector<BYTE>& palette, const std::vector<BYTE>& rows,
                    int pixelsPerMetre)
{
    std::string out = "BM";
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette; the
    // first field written is the total file size.
    const DWORD offset = 14 + 40 + static_cast<DWORD>(palette.size());
    platform::appendLE32(out, offset + static_cast<DWORD>(rows.size()));
    platform::appendLE32(out, 0);
    platform::appendLE32(out, offset);
    platform::appendLE32(out, 40);
    platform::appendLE32(out, static_cast<DWORD>(width));
    // A negative height is stored as its two's complement, which marks a top-down file.
    platform::appendLE32(out, static_cast<DWORD>(height));
    platform::appendLE16(out, 1);
    platform::appendLE16(out, static_cast<unsigned>(bits));
    platform::appendLE32(out, 0);
    platform::appendLE32(out, static_cast<DWORD>(rows.size()));
    platform::appendLE32(out, static_cast<DWORD>(pixelsPerMetre));
    platform::appendLE32(out, static_cast<DWORD>(pixelsPerMetre));
    // Colours used is the palette's entry count, at four bytes per entry.
    platform::appendLE32(out, static_cast<DWORD>(palette.size() / 4));
    platform::appendLE32(out, 0);
    out.append(palette.begin(), palette.end());
    out.append(rows.begin(), rows.end());
    return out;
}

std::wstring widePath(const std::filesystem::path& path)
{
    return path.wstring();
}

} // namespace dravo::test
