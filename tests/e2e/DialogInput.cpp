// Helpers of the end-to-end test of dialog input:
//   dialog_input write-data FOLDER
//       writes a stack of four 8-bit PNG slices (slice0000.png ..) and a
//       DICOM slice of 20 stored bits (ct16.dcm) into FOLDER;
//   dialog_input write-import-data FOLDER
//       writes a 16-bit TIFF stack and a RAW volume with its ".hdr" file;
//   dialog_input check-box WINDOW-ID [N]
//       finds the lowest enabled check box of an X window as the user sees
//       it (its square indicator, white inside), or the N-th above it, and
//       prints its centre in screen coordinates and whether it is ticked:
//       "X Y ticked|clear";
//   dialog_input selection WINDOW-ID
//       finds the selected (highlighted) row of a list in the window and
//       prints a point on it: "X Y";
//   dialog_input text-image WINDOW-ID FILE
//       writes what the window shows, three times as large and smoothed, as
//       a PNG file for a text reader (OCR), which reads a screen's small
//       letters badly, and prints the window's place on the screen: "X Y".

#include "DcmBuilder.h"
#include "SliceFiles.h"

// Qt before Xlib, whose macros (Status, Bool, ...) clash with Qt's names.
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

int writeData(const std::string& folder)
{
    for (int z = 0; z < 4; ++z) {
        QImage slice(64, 64, QImage::Format_Grayscale8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                slice.scanLine(y)[x] = static_cast<uchar>((x * 4 + y * 2 + z * 16) & 0xFF);
        char name[32];
        std::snprintf(name, sizeof name, "/slice%04d.png", z);
        if (!slice.save(QString::fromStdString(folder + name)))
            return 1;
    }
    using dravo::test::DcmBuilder;
    using dravo::test::DcmSyntax;
    // 20 stored bits: more than the 8-bit conversion takes, so the program
    // refuses the file in a message box.
    DcmBuilder b(DcmSyntax::explicitLittle);
    b.us(0x0028, 0x0002, 1).text(0x0028, 0x0004, "CS", "MONOCHROME2");
    b.us(0x0028, 0x0010, 64).us(0x0028, 0x0011, 64).us(0x0028, 0x0100, 16);
    b.us(0x0028, 0x0101, 20).us(0x0028, 0x0102, 19);
    b.text(0x0028, 0x0030, "DS", "0.5\\0.5");
    b.text(0x0028, 0x1052, "DS", "-1024");
    b.text(0x0028, 0x1053, "DS", "1");
    std::string pixels;
    for (int i = 0; i < 64 * 64; ++i)
        pixels += b.u16(static_cast<std::uint16_t>((i * 7) % 4096));
    b.pixelData(pixels);
    std::ofstream out(folder + "/ct16.dcm", std::ios::binary);
    const std::string file = b.file();
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return out ? 0 : 1;
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> rgb;
    unsigned long at(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

constexpr unsigned long kWhite = 0xFFFFFF;

int grey(unsigned long p)
{
    return int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
}

// The indicator of an enabled check box: a square of side s at (x, y) with
// a darker frame (its corners aside, which are drawn softened) and a white
// field, whose corners stay white when it is ticked.
bool indicatorAt(const Pixels& px, int x, int y, int s)
{
    if (x + s > px.width || y + s > px.height)
        return false;
    for (int i = 1; i < s - 1; ++i) {
        if (grey(px.at(x + i, y)) > 215 || grey(px.at(x + i, y + s - 1)) > 215 || grey(px.at(x, y + i)) > 215 ||
            grey(px.at(x + s - 1, y + i)) > 215)
            return false;
    }
    return px.at(x + 2, y + 2) == kWhite && px.at(x + s - 3, y + 2) == kWhite && px.at(x + 2, y + s - 3) == kWhite &&
           px.at(x + s - 3, y + s - 3) == kWhite;
}

// The pixels of an X window as shown, and its origin on the screen.
bool grab(const char* windowText, Pixels& px, int& rootX, int& rootY)
{
    char* end = nullptr;
    const unsigned long window = std::strtoul(windowText, &end, 0);
    if (!end || *end != '\0' || window == 0)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes))
        image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                          ZPixmap);
    Window child = 0;
    if (image)
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    XCloseDisplay(display);
    if (!image)
        return false;
    px = Pixels{attributes.width, attributes.height, {}};
    px.rgb.resize(std::size_t(px.width) * std::size_t(px.height));
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            px.rgb[std::size_t(y) * std::size_t(px.width) + std::size_t(x)] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// A stack of four 16-bit TIFF slices (deep0001.tif ..) of 64 x 64 whose
// values run from 1000 to 4000, and a RAW volume of 32 x 32 x 16 unsigned
// 16-bit values with its ".hdr" file (volume.raw, volume.hdr).
int writeImportData(const std::string& folder)
{
    for (int z = 1; z <= 4; ++z) {
        dravo::slicefiles::TiffSpec spec;
        spec.width = 64;
        spec.height = 64;
        spec.bitsPerSample = 16;
        spec.rowsPerStrip = 16;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int v = 1000 + (x * 32 + y * 16) * (z + 1) % 3000;
                spec.pixels.push_back(static_cast<BYTE>(v & 0xFF));
                spec.pixels.push_back(static_cast<BYTE>(v >> 8));
            }
        char name[32];
        std::snprintf(name, sizeof name, "/deep%04d.tif", z);
        std::ofstream out(folder + name, std::ios::binary);
        const std::string file = dravo::slicefiles::makeTiff(spec);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        if (!out)
            return 1;
    }
    std::string raw;
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x - 16, dy = y - 16, dz = z - 8;
                const int v = dx * dx + dy * dy + 4 * dz * dz < 150 ? 200 : 20;
                raw += static_cast<char>(v);
                raw += '\0';
            }
    std::ofstream(folder + "/volume.raw", std::ios::binary).write(raw.data(), static_cast<std::streamsize>(raw.size()));
    std::ofstream hdr(folder + "/volume.hdr");
    hdr << "[Raw data]\nData type=unsigned short\nByte order=little endian\nScan order=normal\n"
           "Pixel size (um)=100\nWidth=32\nHeight=32\nZ size=16\nZ spacing=1\n";
    return hdr ? 0 : 1;
}

// The enabled check boxes of a window, the lowest first (n = 0) and on
// upwards.
int findCheckBox(const char* window, int n)
{
    Pixels px;
    int rootX = 0, rootY = 0;
    if (!grab(window, px, rootX, rootY))
        return 1;
    struct Box {
        int x, y, size;
    };
    std::vector<Box> boxes;
    for (int s = 10; s <= 20; ++s)
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (indicatorAt(px, x, y, s)) {
                    // The same indicator found at another size is one box.
                    auto same = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
                        return std::abs(b.x - x) < 6 && std::abs(b.y - y) < 6;
                    });
                    if (same == boxes.end())
                        boxes.push_back({x, y, s});
                    else if (y >= same->y)
                        *same = {x, y, s};
                }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.y > b.y; });
    if (n < 0 || static_cast<std::size_t>(n) >= boxes.size())
        return 3;
    const int bestX = boxes[std::size_t(n)].x, bestY = boxes[std::size_t(n)].y, bestSize = boxes[std::size_t(n)].size;
    bool ticked = false;
    for (int y = bestY + 3; y < bestY + bestSize - 3; ++y)
        for (int x = bestX + 3; x < bestX + bestSize - 3; ++x)
            ticked = ticked || px.at(x, y) != kWhite;
    std::printf("%d %d %s\n", rootX + bestX + bestSize / 2, rootY + bestY + bestSize / 2, ticked ? "ticked" : "clear");
    return 0;
}

// The selected row of a list (the style's highlight colour): a point a
// little inside its left end, in screen coordinates.
int findSelection(const char* window)
{
    constexpr unsigned long kHighlight = 0x308CC6;
    Pixels px;
    int rootX = 0, rootY = 0;
    if (!grab(window, px, rootX, rootY))
        return 1;
    int left = px.width, top = px.height, bottom = -1;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.at(x, y) == kHighlight) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom < 0)
        return 3;
    std::printf("%d %d\n", rootX + left + 30, rootY + (top + bottom) / 2);
    return 0;
}

int writeTextImage(const char* window, const char* file)
{
    Pixels px;
    int rootX = 0, rootY = 0;
    if (!grab(window, px, rootX, rootY))
        return 1;
    QImage image(px.width, px.height, QImage::Format_RGB32);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(px.at(x, y)) | 0xFF000000u);
    if (!image.scaled(px.width * 3, px.height * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(QString::fromUtf8(file), "PNG"))
        return 1;
    std::printf("%d %d\n", rootX, rootY);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write-data" && argc == 3)
        return writeData(argv[2]);
    if (command == "write-import-data" && argc == 3)
        return writeImportData(argv[2]);
    if (command == "check-box" && (argc == 3 || argc == 4))
        return findCheckBox(argv[2], argc == 4 ? std::atoi(argv[3]) : 0);
    if (command == "selection" && argc == 3)
        return findSelection(argv[2]);
    if (command == "text-image" && argc == 4)
        return writeTextImage(argv[2], argv[3]);
    std::fprintf(stderr, "usage: dialog_input write-data FOLDER | write-import-data FOLDER | "
                         "check-box WINDOW-ID [N] | selection WINDOW-ID | text-image WINDOW-ID FILE\n");
    return 2;
}
