// JPEG files through libjpeg. libjpeg reports errors by calling a function
// that must not return; ours jumps back to the entry of the stage that
// failed. Each stage keeps only plain C locals, so that the jump skips no
// destructor, and everything it fills is allocated before it starts.

#include "ImageCodecs.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace platform::imaging {

using namespace Gdiplus;

namespace {

// pub must stay the first member: libjpeg passes back only cinfo->err, a pointer to pub, and
// jumpOut casts it to the whole ErrorManager to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Installed as error_exit, so libjpeg never returns from a fatal error; the longjmp lands in the
// setjmp of whichever stage is running, which then returns false.
[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// A file that ends early is refused, not shown with its missing part grey.
void onMessage(j_common_ptr cinfo, int level)
{
    // A negative level is a warning; only the premature end-of-file warning is made fatal, other
    // warnings and all trace messages are ignored.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        jumpOut(cinfo);
}

// Installed as output_message so that nothing is printed.
void silent(j_common_ptr) {}

// Starts from libjpeg's standard handlers and replaces the three that would exit the process,
// print, or let a truncated file through.
void installErrorManager(ErrorManager& manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jumpOut;
    manager.pub.emit_message = onMessage;
    manager.pub.output_message = silent;
}

// What decodeJpegWith needs from the header; exif points into libjpeg's saved copy of the marker,
// not into the file.
struct HeaderInfo {
    JDIMENSION width;
    JDIMENSION height;
    J_COLOR_SPACE colorSpace;
    bool adobe;
    UINT8 densityUnit;
    UINT16 xDensity;
    UINT16 yDensity;
    bool jfif;
    const BYTE* exif;
    unsigned exifSize;
};

// Reads the header from memory and collects size, colour space, density and the first EXIF
// segment; any libjpeg error jumps back to the setjmp and gives false.
bool readHeader(jpeg_decompress_struct& cinfo, ErrorManager& errors, std::span<const BYTE> file, HeaderInfo& info)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    // APP1 markers are saved, up to the 65535-byte limit of a segment, so that the EXIF block can
    // be found in marker_list after the header is read.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    info = {cinfo.image_width, cinfo.image_height, cinfo.jpeg_color_space, cinfo.saw_Adobe_marker != 0,
            cinfo.density_unit, cinfo.X_density, cinfo.Y_density, cinfo.saw_JFIF_marker != 0, nullptr, 0};
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        // Only the first APP1 whose data starts with the six-byte Exif prefix is taken; other APP1
        // segments are skipped.
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            info.exif = m->data;
            info.exifSize = m->data_length;
            break;
        }
    }
    return true;
}

// Decodes into `pixels` (rows of `rowBytes` bytes) in `outSpace`, whose
// components per pixel are `components`.
bool readPixels(jpeg_decompress_struct& cinfo, ErrorManager& errors, J_COLOR_SPACE outSpace, BYTE* pixels,
                std::size_t rowBytes)
{
    if (setjmp(errors.jump))
        return false;
    // Set before jpeg_start_decompress, which fixes the output layout: JCS_GRAYSCALE gives one
    // byte per pixel, JCS_EXT_BGR three bytes in blue, green, red order, JCS_CMYK four.
    cinfo.out_color_space = outSpace;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline goes to its own row at output_scanline * rowBytes, so a Raster stride with
        // padding is honoured.
        JSAMPROW row = pixels + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// Converts one row of four-byte CMYK to three-byte blue, green, red. Plain CMYK stores ink amounts
// and is inverted first; Adobe files store them inverted already, 255 meaning no ink. Each channel
// is its inverted ink times inverted black, scaled back with rounding: c = 255, k = 128 gives (255
// * 128 + 127) / 255 = 128.
void cmykToBgr(const BYTE* cmyk, UINT width, bool inverted, BYTE* bgr)
{
    for (UINT x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Yellow ink removes blue, magenta green and cyan red, hence which ink feeds each of the
        // three stores.
        bgr[3 * x] = static_cast<BYTE>((y * k + 127) / 255);
        bgr[3 * x + 1] = static_cast<BYTE>((m * k + 127) / 255);
        bgr[3 * x + 2] = static_cast<BYTE>((c * k + 127) / 255);
    }
}

REAL densityToDpi(const HeaderInfo& info, UINT16 density)
{
    if (!info.jfif || density == 0)
        return 96.0f;
    switch (info.densityUnit) {
    case 1: return static_cast<REAL>(density);
    case 2: return static_cast<REAL>(density * 2.54);
    default: return 96.0f;
    }
}

// 256 opaque greys, entry i having i in red, green and blue, so each decoded grey byte indexes its
// own shade.
std::vector<ARGB> greyPalette()
{
    std::vector<ARGB> palette(256);
    for (DWORD i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
    return palette;
}

// Runs header, size check, EXIF copy and pixels in that order; out is assigned only after every
// stage has succeeded, so a failure leaves it untouched.
Status decodeJpegWith(jpeg_decompress_struct& cinfo, ErrorManager& errors, std::span<const BYTE> file, Raster& out)
{
    HeaderInfo info{};
    if (!readHeader(cinfo, errors, file, info))
        return InvalidParameter;
    // Checked before the Raster or the CMYK buffer is allocated from the header's dimensions.
    if (!isSaneImageSize(info.width, info.height))
        return InvalidParameter;

    // The saved markers live only until decompression finishes.
    std::vector<Property> properties;
    if (info.exif != nullptr)
        properties = parseExif({info.exif, info.exifSize});

    const bool grey = info.colorSpace == JCS_GRAYSCALE;
    const bool cmyk = info.colorSpace == JCS_CMYK || info.colorSpace == JCS_YCCK;
    Raster image(info.width, info.height, grey ? PixelFormat8bppIndexed : PixelFormat24bppRGB);
    // CMYK and YCCK are decoded as CMYK into a separate four-byte-per-pixel buffer, since the
    // Raster holds three bytes per pixel, then converted row by row.
    if (cmyk) {
        std::vector<BYTE> cmykPixels(static_cast<std::size_t>(info.width) * 4 * info.height);
        if (!readPixels(cinfo, errors, JCS_CMYK, cmykPixels.data(), std::size_t{info.width} * 4))
            return InvalidParameter;
        for (UINT y = 0; y < info.height; ++y)
            cmykToBgr(cmykPixels.data() + std::size_t{y} * info.width * 4, info.width, info.adobe, image.row(y));
    } else if (!readPixels(cinfo, errors, grey ? JCS_GRAYSCALE : JCS_EXT_BGR, image.row(0),
                           static_cast<std::size_t>(image.stride()))) {
        return InvalidParameter;
    }
    // The palette only labels the pixels, which are already grey levels 0..255.
    if (grey) {
        image.palette = greyPalette();
        image.paletteFlags = PaletteFlagsGrayScale;
    }
    image.dpiX = densityToDpi(info, info.xDensity);
    image.dpiY = densityToDpi(info, info.yDensity);
    image.properties = std::move(properties);
    image.rawFormat = ImageFormatJPEG;
    out = std::move(image);
    return Ok;
}

// Compresses packed BGR rows of width * 3 bytes into a buffer that jpeg_mem_dest allocates and
// grows; the caller frees *buffer with free() whether or not this succeeds.
bool compress(jpeg_compress_struct& cinfo, ErrorManager& errors, const BYTE* bgr, UINT width, UINT height,
              int quality, UINT16 xDpi, UINT16 yDpi, const BYTE* exif, unsigned exifSize, unsigned char** buffer,
              unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    // in_color_space must be set before jpeg_set_defaults, which chooses the file's colour space
    // from it.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Unit 1 makes the densities dots per inch, the unit densityToDpi reads back.
    cinfo.density_unit = 1;
    cinfo.X_density = xDpi;
    cinfo.Y_density = yDpi;
    jpeg_start_compress(&cinfo, TRUE);
    // A marker can be written only between jpeg_start_compress and the first scanline; exif
    // already carries the six-byte Exif prefix a reader looks for.
    if (exif != nullptr)
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, exifSize);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<BYTE*>(bgr) + std::size_t{cinfo.next_scanline} * width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

// NaN and values below 1 give 96; others round to nearest and are clamped to the 16-bit field, so
// 299.72 becomes 300.
UINT16 densityFromDpi(REAL dpi)
{
    if (!(dpi >= 1.0f))
        return 96;
    return dpi >= 65535.0f ? 65535 : static_cast<UINT16>(dpi + 0.5f);
}

} // namespace

// The libjpeg structure is created here and destroyed on every path; status stays OutOfMemory when
// an allocation throws inside decodeJpegWith.
Status decodeJpeg(std::span<const BYTE> file, Raster& out)
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    installErrorManager(errors);
    cinfo.err = &errors.pub;
    jpeg_create_decompress(&cinfo);
    Status status = OutOfMemory;
    try {
        status = decodeJpegWith(cinfo, errors, file, out);
    } catch (const std::bad_alloc&) {
    }
    jpeg_destroy_decompress(&cinfo);
    return status;
}

Status encodeJpeg(const Raster& image, int quality, std::vector<BYTE>& out)
{
    if (quality < 0 || quality > 100)
        return InvalidParameter;
    // Every row is first converted through 8-bit ARGB to packed 24-bit BGR, so compress sees one
    // layout whatever the image's format.
    std::vector<BYTE> bgr(std::size_t{image.width()} * 3 * image.height());
    for (UINT y = 0; y < image.height(); ++y) {
        const std::vector<ARGB> argb = argbRow(image, y);
        writeArgb(PixelFormat24bppRGB, argb.data(), image.width(), bgr.data() + std::size_t{y} * image.width() * 3);
    }
    const std::vector<BYTE> exif = buildExif(image.properties);
    // The APP1 segment's length field covers at most 65533 bytes of data.
    const bool writeExif = !exif.empty() && exif.size() <= 65533;

    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    installErrorManager(errors);
    cinfo.err = &errors.pub;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compress(cinfo, errors, bgr.data(), image.width(), image.height(), quality,
                             densityFromDpi(image.dpiX), densityFromDpi(image.dpiY),
                             writeExif ? exif.data() : nullptr, static_cast<unsigned>(exif.size()), &buffer, &size);
    // The compressed bytes are copied out before the buffer is freed; after a failure any partial
    // buffer is freed the same way.
    jpeg_destroy_compress(&cinfo);
    if (ok)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return ok ? Ok : GenericError;
}

} // namespace platform::imaging
