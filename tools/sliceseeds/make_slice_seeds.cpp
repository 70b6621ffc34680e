// Writes small valid slice files as seeds for the slice readers' fuzz
// targets: every format with the features its reader handles.
#include "Gdiplus.h"
#include "RawDataInfo.h"
#include "SliceFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using namespace dravo::slicefiles;

namespace {

// Creates the parent folders first and replaces any existing file.
void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Byte i is i * step modulo 256, for example step 7 gives 0, 7, 14, 21 and so on.
std::vector<BYTE> ramp(std::size_t count, int step) {
    std::vector<BYTE> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(i * step);
    return bytes;
}

void writeBmps(const fs::path& dir) {
    // 5 x 3 pixels at 8 bits, rows padded from 5 to 8 bytes giving 24 bits bytes, stored bottom-up
    // with the full grey table and a marker block.
    BmpSpec grey{5, 3, 8, 0, grayPalette(), ramp(8 * 3, 7), makeMarker("Veldran", -1000, 3000, 0), 3780};
    write(dir / "gray8_marked.bmp", makeBmp(grey));
    // 13 pixels at 1 bit need 2 bytes, padded to 4 per row; the negative height stores rows
    // top-down, and the two palette entries are black and white.
    BmpSpec mono{13, -2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, ramp(4 * 2, 37), {}, 0};
    write(dir / "mono1_topdown.bmp", makeBmp(mono));
    // 3 pixels at 24 bits are 9 bytes, padded to 12 per row, with no palette.
    BmpSpec colour{3, 2, 24, 0, {}, ramp(12 * 2, 11), {}, 0};
    write(dir / "rgb24.bmp", makeBmp(colour));
}

void writeTiffs(const fs::path& dir) {
    // All defaults: 8 bits, one strip, the 15 pixel bytes.
    TiffSpec grey;
    grey.width = 5;
    grey.height = 3;
    grey.pixels = ramp(15, 9);
    write(dir / "gray8.tif", makeTiff(grey));
    // 3 x 5 at 16 bits needs 30 bytes; 2-row strips 2 bytes apart with SHORT offsets, plus both
    // calibration tags.
    TiffSpec wide;
    wide.width = 3;
    wide.height = 5;
    wide.bitsPerSample = 16;
    wide.rowsPerStrip = 2;
    wide.stripGap = 2;
    wide.shortStripOffsets = true;
    wide.pixels = ramp(30, 41);
    wide.calibrationLow = -1000;
    wide.calibrationHigh = 3000;
    write(dir / "strips16_calibrated.tif", makeTiff(wide));
    TiffSpec palette;
    palette.width = 2;
    palette.height = 2;
    // Photometric 3 with a 12-value map, 4 per colour array, all 0x8000.
    palette.photometric = 3;
    palette.pixels = {0, 1, 2, 3};
    palette.colorMap.assign(12, 0x8000);
    write(dir / "palette.tif", makeTiff(palette));
}

// Fills every byte of each locked row, stride padding included, with x * 29 + y * 61; if locking
// fails the bitmap is saved unfilled. A non-empty comment is attached as the EXIF user comment
// with the given type.
void writeImage(const fs::path& file, platform::imaging::EncoderKind kind, Gdiplus::PixelFormat format,
                WORD commentType, std::vector<BYTE> comment) {
    using namespace Gdiplus;
    fs::create_directories(file.parent_path());
    Bitmap bitmap(6, 4, format);
    Rect all(0, 0, 6, 4);
    BitmapData data;
    if (bitmap.LockBits(&all, ImageLockModeWrite, format, &data) == Ok) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < data.Stride; ++x)
                static_cast<BYTE*>(data.Scan0)[y * data.Stride + x] = static_cast<BYTE>(x * 29 + y * 61);
        bitmap.UnlockBits(&data);
    }
    if (!comment.empty()) {
        PropertyItem item{PropertyTagExifUserComment, static_cast<ULONG>(comment.size()), commentType,
                          comment.data()};
        bitmap.SetPropertyItem(&item);
    }
    bitmap.Save(file.wstring().c_str(), &platform::imaging::encoderClsid(kind));
}

void writeImages(const fs::path& root) {
    using platform::imaging::EncoderKind;
    const std::string hu = "HU -1000 3000 20000";
    writeImage(root / "slice_jpeg" / "hu.jpg", EncoderKind::Jpeg, Gdiplus::PixelFormat24bppRGB, Gdiplus::PropertyTagTypeASCII,
               std::vector<BYTE>(hu.begin(), hu.end() + 1));
    writeImage(root / "slice_png" / "marked.png", EncoderKind::Png, Gdiplus::PixelFormat24bppRGB,
               Gdiplus::PropertyTagTypeUndefined, makeMarker("Veldran", -1024, 3071, 5000));
}

// The raw target's 26-byte prefix, then the file.
std::string rawInput(std::uint8_t type, bool bigEndian, std::int16_t width, std::int16_t height,
                     std::int16_t headerSize, std::int8_t frame, std::uint64_t lo, std::uint64_t hi,
                     std::size_t fileBytes) {
    // Prefix layout: type, big-endian flag, a constant 1, width, height, header size, frame, then
    // lo and hi as 8-byte values, all in host byte order; the ramp bytes of the file follow.
    std::string bytes(26, '\0');
    bytes[0] = static_cast<char>(type);
    bytes[1] = bigEndian;
    bytes[2] = 1;
    std::memcpy(bytes.data() + 3, &width, 2);
    std::memcpy(bytes.data() + 5, &height, 2);
    std::memcpy(bytes.data() + 7, &headerSize, 2);
    std::memcpy(bytes.data() + 9, &frame, 1);
    std::memcpy(bytes.data() + 10, &lo, 8);
    std::memcpy(bytes.data() + 18, &hi, 8);
    const std::vector<BYTE> file = ramp(fileBytes, 13);
    bytes.append(reinterpret_cast<const char*>(file.data()), file.size());
    return bytes;
}

void writeRaw(const fs::path& dir) {
    // 76 file bytes: 16 header bytes plus 60, twice the 30 bytes of a 5 x 3 slice of 2-byte
    // samples.
    write(dir / "u16_big_endian.bin", rawInput(1, true, 5, 3, 16, 1, 100, 40000, 16 + 2 * 30));
    // 4 x 2 four-byte samples make 32 bytes with no header; lo and hi come from toSlot of -1 and
    // 1.
    write(dir / "float.bin", rawInput(5, false, 4, 2, 0, 0, RawDataInfo::toSlot(-1.0f), RawDataInfo::toSlot(1.0f), 32));
    // 7 x 3 one-byte samples plus 3 header bytes make 24.
    write(dir / "u8.bin", rawInput(0, false, 7, 3, 3, 0, 0, 0, 24));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_slice_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each format's seeds go into their own subfolder of root; writeImages adds slice_jpeg and
    // slice_png itself.
    writeBmps(root / "slice_bmp");
    writeTiffs(root / "slice_tiff");
    writeImages(root);
    writeRaw(root / "slice_raw");
    return 0;
}
