// PNG files through libpng, from and to memory. libpng reports errors by
// jumping back to the last setjmp; as in the JPEG codec, each stage that
// may jump keeps only plain C locals and works on storage made before it.

#include "ImageCodecs.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

namespace platform::imaging {

using namespace Gdiplus;

namespace {

// Read position over the file in memory; position never passes size.
struct MemoryReader {
    const BYTE* data;
    std::size_t size;
    std::size_t position;
};

// libpng's read callback. Comparing count with the bytes left, rather than adding it to position,
// cannot overflow; png_error does not return but ends in onError's jump.
void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position)
        png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// libpng's write callback appends to the output vector. A failed allocation is turned into
// png_error so that it leaves through libpng's jump, like every other failure, rather than as an
// exception through libpng's C frames.
void writeToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// libpng calls this for every error; the jump returns false from the setjmp of the running stage.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped.
void onWarning(png_structp, png_const_charp) {}

struct HeaderInfo {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    // format is the pixel format chooseTransforms picked, or PixelFormatUndefined for a colour
    // type it does not handle.
    PixelFormat format;
};

// Sets libpng's transformations so that its rows come out in the pixel
// format listed in ImageCodecs.h.
PixelFormat chooseTransforms(png_structp png, png_infop info, int bitDepth, int colorType)
{
    // Lets png_read_image run all interlace passes itself, so interlaced files fill the same full
    // rows.
    png_set_interlace_handling(png);
    // A tRNS chunk, grey with alpha, or 16-bit grey all become 8-bit blue, green, red, alpha:
    // palettes and tRNS expand to colour and alpha, 16-bit samples keep their high byte, grey is
    // copied into all three colours, and the filler adds an opaque alpha byte where the data has
    // none.
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency || colorType == PNG_COLOR_TYPE_GRAY_ALPHA
        || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth == 16)) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        return PixelFormat32bppARGB;
    }
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        // 1-bit grey stays packed, one bit per pixel, for 1bppIndexed with a two-entry palette.
        if (bitDepth == 1)
            return PixelFormat1bppIndexed;
        // 2- and 4-bit grey is widened to a byte per pixel and scaled, so 2-bit 1 becomes 85 and 3
        // becomes 255, and the 256-grey palette applies.
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        return PixelFormat8bppIndexed;
    case PNG_COLOR_TYPE_PALETTE:
        // There is no 2-bit indexed format, so 2-bit indexes are unpacked to one byte each.
        if (bitDepth == 2)
            png_set_packing(png);
        return bitDepth == 1 ? PixelFormat1bppIndexed
             : bitDepth == 4 ? PixelFormat4bppIndexed
                             : PixelFormat8bppIndexed;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(png);
        if (bitDepth == 16) {
            // png_set_swap puts each 16-bit sample low byte first, the order fileRows swaps back
            // when writing.
            png_set_swap(png);
            return PixelFormat48bppRGB;
        }
        return PixelFormat24bppRGB;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        if (bitDepth == 16) {
            png_set_swap(png);
            return PixelFormat64bppARGB;
        }
        return PixelFormat32bppARGB;
    default:
        // decodePngWith refuses any file that ends up here.
        return PixelFormatUndefined;
    }
}

// Reads every chunk before the image data, registers the transformations, and png_read_update_info
// applies them to info, so png_get_rowbytes then gives the length of a transformed row.
bool readHeader(png_structp png, png_infop info, MemoryReader& reader, HeaderInfo& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, readFromMemory);
    // A width or height above kMaxImageSide makes png_read_info fail inside libpng, before
    // anything is allocated for the pixels.
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.bitDepth = png_get_bit_depth(png, info);
    header.colorType = png_get_color_type(png, info);
    header.format = chooseTransforms(png, info, header.bitDepth, header.colorType);
    png_read_update_info(png, info);
    return true;
}

// Reads every row straight into the Raster through the row pointers, then the chunks after the
// image data.
bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// levels opaque greys spread evenly over 0..255: 2 levels give 0 and 255, 256 levels give i
// itself. levels must be at least 2.
std::vector<ARGB> greyPalette(unsigned levels)
{
    std::vector<ARGB> palette(levels);
    for (unsigned i = 0; i < levels; ++i) {
        const DWORD g = i * 255 / (levels - 1);
        palette[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
    return palette;
}

// Whether every chunk's stored length fits in the rest of the file. libpng
// allocates an ancillary chunk's length before it reads the bytes, so a
// lying length would cost that much memory before the file runs out.
bool chunkLengthsFit(std::span<const BYTE> file)
{
    constexpr std::size_t signature = 8;
    constexpr std::size_t framing = 12; // length, type and CRC
    std::size_t at = signature;
    // Walks the chunks from just after the signature, reading each big-endian length: an IHDR of
    // length 13 at offset 8 moves at to 8 + 12 + 13 = 33.
    while (at < file.size()) {
        if (file.size() - at < framing)
            return true; // a truncated end is libpng's to report
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        // Subtracting from the size, which the check above keeps at least framing, avoids overflow
        // even for a length near 2^32.
        if (length > file.size() - at - framing)
            return false;
        // Stops at IEND, so bytes after it are not walked.
        if (std::memcmp(file.data() + at + 4, "IEND", 4) == 0)
            return true;
        at += framing + length;
    }
    return true;
}

// The chunk walk and the header and size checks all run before the Raster exists, and rows are
// read only once each transformed row is known to fit the Raster's stride.
Status decodePngWith(png_structp png, png_infop info, std::span<const BYTE> file, Raster& out)
{
    if (!chunkLengthsFit(file))
        return InvalidParameter;
    MemoryReader reader{file.data(), file.size(), 0};
    HeaderInfo header{};
    if (!readHeader(png, info, reader, header) || header.format == PixelFormatUndefined)
        return InvalidParameter;
    if (!isSaneImageSize(header.width, header.height))
        return InvalidParameter;
    Raster image(header.width, header.height, header.format);
    // libpng writes png_get_rowbytes bytes to each row pointer, so this must not exceed the
    // stride.
    if (png_get_rowbytes(png, info) > static_cast<std::size_t>(image.stride()))
        return InvalidParameter;
    std::vector<png_bytep> rows(header.height);
    for (UINT y = 0; y < header.height; ++y)
        rows[y] = image.row(y);
    if (!readRows(png, info, rows.data()))
        return InvalidParameter;

    // Grey images that stayed indexed get 2 or 256 grey levels; 2- and 4-bit grey is already
    // scaled to 0..255 and takes 256.
    if (header.colorType == PNG_COLOR_TYPE_GRAY && IsIndexedPixelFormat(header.format)) {
        image.palette = greyPalette(header.format == PixelFormat1bppIndexed ? 2 : 256);
        image.paletteFlags = PaletteFlagsGrayScale;
    } else if (header.colorType == PNG_COLOR_TYPE_PALETTE && IsIndexedPixelFormat(header.format)) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0) {
            for (int i = 0; i < count; ++i)
                image.palette.push_back(0xFF000000u | (DWORD{entries[i].red} << 16)
                                        | (DWORD{entries[i].green} << 8) | entries[i].blue);
        }
    }
    png_uint_32 xPpm = 0, yPpm = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // Only the metre unit gives a resolution; an unknown unit is an aspect ratio and leaves the
    // Raster's dpi as it is.
    if (png_get_pHYs(png, info, &xPpm, &yPpm, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        image.dpiX = dpiFromPixelsPerMetre(xPpm);
        image.dpiY = dpiFromPixelsPerMetre(yPpm);
    }
    png_bytep exif = nullptr;
    png_uint_32 exifSize = 0;
    if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exif != nullptr) {
        // The eXIf chunk holds only the TIFF structure; the six-byte prefix is put back because
        // parseExif takes the block in the form JPEG stores.
        std::vector<BYTE> block{'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), exif, exif + exifSize);
        image.properties = parseExif(block);
    }
    image.rawFormat = ImageFormatPNG;
    out = std::move(image);
    return Ok;
}

struct WriteLayout {
    int colorType;
    int bitDepth;
};

// Indexed formats keep their indexes and palette, 16-bit grey and 48/64-bit colour keep 16-bit
// samples, and any other format is written as 8-bit RGB, or RGBA when it has alpha.
WriteLayout writeLayout(const Raster& image)
{
    switch (image.format()) {
    case PixelFormat1bppIndexed: return {PNG_COLOR_TYPE_PALETTE, 1};
    case PixelFormat4bppIndexed: return {PNG_COLOR_TYPE_PALETTE, 4};
    case PixelFormat8bppIndexed: return {PNG_COLOR_TYPE_PALETTE, 8};
    case PixelFormat16bppGrayScale: return {PNG_COLOR_TYPE_GRAY, 16};
    case PixelFormat48bppRGB: return {PNG_COLOR_TYPE_RGB, 16};
    case PixelFormat64bppARGB: return {PNG_COLOR_TYPE_RGB_ALPHA, 16};
    default:
        return {IsAlphaPixelFormat(image.format()) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8};
    }
}

// The image's rows in the byte layout the PNG file stores.
std::vector<std::vector<BYTE>> fileRows(const Raster& image, const WriteLayout& layout)
{
    std::vector<std::vector<BYTE>> rows(image.height());
    const std::size_t rowBytes = static_cast<std::size_t>(paddedRowBytes(image.width(), image.bitsPerPixel()));
    for (UINT y = 0; y < image.height(); ++y) {
        std::vector<BYTE>& row = rows[y];
        const BYTE* src = image.row(y);
        // Palette rows copy paddedRowBytes bytes of packed indexes unchanged.
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
            row.assign(src, src + rowBytes);
        } else if (layout.bitDepth == 16) {
            // Stored little-endian, blue first: big-endian, red first in the file.
            const UINT channels = image.bitsPerPixel() / 16;
            row.resize(std::size_t{image.width()} * channels * 2);
            for (UINT x = 0; x < image.width(); ++x) {
                for (UINT c = 0; c < channels; ++c) {
                    // from picks the source sample: in colour, file channel 0 (red) comes from
                    // memory channel 2 and blue from 0, alpha stays at 3; grey has one channel.
                    // For 48bpp, file red is read from bytes 4..5 of the pixel, high byte first.
                    const UINT from = channels >= 3 && c < 3 ? 2 - c : c;
                    const BYTE* s = src + (std::size_t{x} * channels + from) * 2;
                    BYTE* d = row.data() + (std::size_t{x} * channels + c) * 2;
                    d[0] = s[1];
                    d[1] = s[0];
                }
            }
        } else {
            // Other formats go through 8-bit ARGB and are written red, green, blue, then alpha if
            // the layout has it.
            const bool alpha = layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
            const std::vector<ARGB> argb = argbRow(image, y);
            row.reserve(argb.size() * (alpha ? 4 : 3));
            for (const ARGB p : argb) {
                row.push_back(static_cast<BYTE>(p >> 16));
                row.push_back(static_cast<BYTE>(p >> 8));
                row.push_back(static_cast<BYTE>(p));
                if (alpha)
                    row.push_back(static_cast<BYTE>(p >> 24));
            }
        }
    }
    return rows;
}

// 8-bit colour whose memory layout is the file's with red and blue swapped
// (blue, green, red[, alpha]): libpng reads these rows in place.
bool storedAsBgr(const Raster& image)
{
    // writeLayout gives these two 8-bit RGB and RGBA, so their stored bytes need only the red-blue
    // swap.
    return image.format() == PixelFormat24bppRGB || image.format() == PixelFormat32bppARGB;
}

// The image data of an unfiltered PNG (each row after a filter byte of 0)
// as one zlib stream, compressed in a single pass at zlib's default level;
// empty when it would exceed limit bytes before compressing, or memory runs
// out, so that the caller streams the rows through libpng instead.
std::vector<BYTE> deflatedRows(const Raster& image, const WriteLayout& layout, const png_bytep* rows, bool bgr,
                               std::size_t limit)
{
    const std::size_t channels = layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                 : layout.colorType == PNG_COLOR_TYPE_RGB     ? 3
                                                                              : 1;
    // Bytes per row in the file's layout, rounded up: 100 pixels of 8-bit RGB take (100 * 3 * 8 +
    // 7) / 8 = 300, 10 pixels of 1-bit palette take 2.
    const std::size_t rowBytes = (std::size_t{image.width()} * channels * std::size_t(layout.bitDepth) + 7) / 8;
    const std::size_t height = image.height();
    // Compares per row so that height * (rowBytes + 1) is never formed when it might overflow:
    // with the 64 MiB default and 1000 rows, rows of up to 67107 bytes pass. An image with no rows
    // takes the libpng path.
    if (height == 0 || rowBytes + 1 > limit / height)
        return {};
    // Used only when bgr is set, where the formats are 24bppRGB and 32bppARGB: 3 or 4 bytes.
    const std::size_t pixelBytes = image.bitsPerPixel() / 8;
    std::vector<BYTE> compressed;
    // Level 6 is zlib's default level, the one the streamed path uses.
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    if (compressor == nullptr)
        return {};
    try {
        std::vector<BYTE> filtered(height * (rowBytes + 1));
        BYTE* d = filtered.data();
        for (std::size_t y = 0; y < height; ++y) {
            *d++ = PNG_FILTER_VALUE_NONE;
            std::memcpy(d, rows[y], rowBytes);
            // Swapping bytes 0 and 2 of each pixel turns the stored blue-first order into the
            // file's red-first order, as png_set_bgr does on the streamed path.
            if (bgr)
                for (std::size_t x = 0; x < rowBytes; x += pixelBytes)
                    std::swap(d[x], d[x + 2]);
            d += rowBytes;
        }
        compressed.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
        compressed.resize(libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), compressed.data(),
                                                   compressed.size()));
    } catch (const std::bad_alloc&) {
        // An empty result sends encodePng down the libpng path.
        compressed.clear();
    }
    libdeflate_free_compressor(compressor);
    return compressed;
}

// Writes the whole PNG into out. With imageData, libpng writes only the chunks before the image
// data and IDAT is written as given; without it, libpng compresses and writes the rows itself.
bool writePng(png_structp png, png_infop info, std::vector<BYTE>& out, const Raster& image, const WriteLayout& layout,
              png_colorp palette, int paletteCount, png_bytep alphas, int alphaCount, png_bytep exif,
              png_uint_32 exifSize, png_bytepp rows, bool bgr, const std::vector<BYTE>& imageData)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    // Rendered frames and snapshots are written unfiltered at zlib's default
    // level, as movie tools write their PNG frames: trying every row filter
    // costs about twice the time for files within a few percent in size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    // Only for rows read in place from the Raster; rows from fileRows are already red first.
    if (bgr)
        png_set_bgr(png);
    png_set_IHDR(png, info, image.width(), image.height(), layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // paletteCount is 0 except for palette images, whose palette encodePng keeps at least one
    // entry long.
    if (paletteCount > 0)
        png_set_PLTE(png, info, palette, paletteCount);
    if (alphaCount > 0)
        png_set_tRNS(png, info, alphas, alphaCount, nullptr);
    // Resolution is always written in pixels per metre; a non-positive dpi is written as 0.
    png_set_pHYs(png, info, static_cast<png_uint_32>(pixelsPerMetreFromDpi(image.dpiX)),
                 static_cast<png_uint_32>(pixelsPerMetreFromDpi(image.dpiY)), PNG_RESOLUTION_METER);
    if (exif != nullptr)
        png_set_eXIf_1(png, info, exifSize, exif);
    png_write_info(png, info);
    if (!imageData.empty()) {
        // Every chunk that goes before the image data is written: what is
        // left is the data, already compressed, and the end.
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), imageData.data(), imageData.size());
        // The empty IEND chunk ends the file; png_write_end is not called on this path.
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        return true;
    }
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

// Creates libpng's read and info structures, decodes through decodePngWith and destroys both on
// every path; status stays OutOfMemory when a structure cannot be made or an allocation throws.
Status decodePng(std::span<const BYTE> file, Raster& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr)
        return OutOfMemory;
    png_infop info = png_create_info_struct(png);
    Status status = OutOfMemory;
    if (info != nullptr) {
        try {
            status = decodePngWith(png, info, file, out);
        } catch (const std::bad_alloc&) {
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return status;
}

// Everything that allocates (row copies, row pointers, palette, alpha table, EXIF and the
// precompressed data) is made before writePng's setjmp stage.
Status encodePng(const Raster& image, std::vector<BYTE>& out, std::size_t wholeBufferLimit)
{
    const WriteLayout layout = writeLayout(image);
    // libpng copies each row before it swaps the channels: the image's own
    // rows are only read.
    const bool bgr = storedAsBgr(image);
    std::vector<std::vector<BYTE>> rows;
    // rowPointers then point into these vectors, which live until writePng has returned.
    if (!bgr)
        rows = fileRows(image, layout);
    std::vector<png_bytep> rowPointers;
    for (UINT y = 0; y < image.height(); ++y)
        rowPointers.push_back(bgr ? const_cast<png_bytep>(image.row(y)) : rows[y].data());

    std::vector<png_color> palette;
    std::vector<BYTE> alphas;
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        // A palette longer than the bit depth allows is cut: 8-bit indexes take at most 256
        // entries, 1-bit at most 2.
        const std::size_t count = std::min<std::size_t>(image.palette.size(), std::size_t{1} << layout.bitDepth);
        bool translucent = false;
        for (std::size_t i = 0; i < count; ++i) {
            const ARGB e = image.palette[i];
            palette.push_back({static_cast<BYTE>(e >> 16), static_cast<BYTE>(e >> 8), static_cast<BYTE>(e)});
            alphas.push_back(static_cast<BYTE>(e >> 24));
            translucent = translucent || (e >> 24) != 0xFF;
        }
        // A palette image needs a PLTE chunk, so an empty palette is written as one black entry.
        if (palette.empty())
            palette.push_back({0, 0, 0});
        // With every entry opaque, no tRNS chunk is written.
        if (!translucent)
            alphas.clear();
    }
    std::vector<BYTE> exif = buildExif(image.properties);
    // Empty unless the unfiltered data fits within wholeBufferLimit and compresses, in which case
    // writePng skips libpng's row writer.
    const std::vector<BYTE> imageData = deflatedRows(image, layout, rowPointers.data(), bgr, wholeBufferLimit);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr)
        return OutOfMemory;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info != nullptr) {
        // out is cleared only once libpng is ready; a failing writePng may leave part of a file in
        // it.
        out.clear();
        // buildExif's block starts with the six-byte Exif prefix, which the eXIf chunk leaves out;
        // a block of six bytes or fewer writes no eXIf.
        ok = writePng(png, info, out, image, layout, palette.data(), static_cast<int>(palette.size()), alphas.data(),
                      static_cast<int>(alphas.size()), exif.size() > 6 ? exif.data() + 6 : nullptr,
                      exif.size() > 6 ? static_cast<png_uint_32>(exif.size() - 6) : 0, rowPointers.data(), bgr,
                      imageData);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return ok ? Ok : GenericError;
}

} // namespace platform::imaging
