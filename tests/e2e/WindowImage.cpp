// Reads back what an X window shows, for the end-to-end tests: the middle
// of the window (half its width and height) or all of it as a binary PPM
// file, the share of pixels in which two such files differ (from a column
// on), how many pixels of a colour lie in a column range of one file, and
// the box around the first run of columns holding a colour (or around all
// of its pixels, or of the pixels of any other colour), the mean
// brightness or colour of a box and how far apart two files are on
// average. Given a row range too, differ, count and extent look only at
// that box; differ-at compares a box of one file with a box of the same
// size elsewhere in another (a part of a window that moved).
// Usage: window_image grab WINDOW-ID FILE
//        window_image grab-all WINDOW-ID FILE
//        window_image differ FILE FILE [X0 [X1 Y0 Y1]]   (prints the share, 0 to 1)
//        window_image differ-at FILE X Y FILE X Y W H   (prints the share, 0 to 1)
//        window_image count FILE X0 X1 R G B [Y0 Y1]   (prints the count)
//        window_image extent FILE X0 X1 R G B [Y0 Y1]   (prints "left top right bottom")
//        window_image extent-all FILE X0 X1 R G B [Y0 Y1]   (the same around every pixel of the colour)
//        window_image extent-other FILE X0 X1 R G B [Y0 Y1]   (the same around every pixel of another colour)
//        window_image mean FILE X0 X1 Y0 Y1   (prints the mean of (R + G + B) / 3, 0 to 255)
//        window_image rgb FILE X0 X1 Y0 Y1   (prints the means of R, G and B)
//        window_image distance FILE FILE   (prints the mean difference of a colour value, 0 to 255)
//        window_image changed FILE FILE X0 Y0 [Y1]   (prints "left top right bottom R G B": the box
//                                                     around what the second file shows anew right of
//                                                     X0 and from row Y0 on (to Y1), and the mean
//                                                     colour of those pixels in it)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool readPpm(const char* file, Image& image)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int top = 0;
    if (!(in >> magic >> image.width >> image.height >> top) || magic != "P6" || image.width <= 0 ||
        image.height <= 0 || image.width > 8192 || image.height > 8192)
        return false;
    in.get();
    image.rgb.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    return bool(in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size())));
}

int grab(const char* windowText, const char* file, bool whole)
{
    char* end = nullptr;
    const unsigned long window = std::strtoul(windowText, &end, 0);
    if (!end || *end != '\0' || window == 0)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        XCloseDisplay(display);
        return 1;
    }
    const int w = whole ? attributes.width : attributes.width / 2;
    const int h = whole ? attributes.height : attributes.height / 2;
    XImage* image = XGetImage(display, window, whole ? 0 : attributes.width / 4, whole ? 0 : attributes.height / 4,
                              unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        return 1;
    }
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                          static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                          static_cast<unsigned char>(pixel & image->blue_mask)};
            out.write(reinterpret_cast<const char*>(rgb), 3);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return out ? 0 : 1;
}

int differ(const char* a, const char* b, int x0, int x1, int y0, int y1)
{
    Image first, second;
    if (!readPpm(a, first) || !readPpm(b, second) || first.width != second.width || first.height != second.height ||
        x0 < 0 || x0 >= first.width || y0 < 0 || y0 >= first.height || x1 <= x0 || y1 <= y0)
        return 1;
    std::size_t differing = 0;
    std::size_t compared = 0;
    for (std::size_t i = 0; i < first.rgb.size(); i += 3) {
        const int x = int(i / 3 % std::size_t(first.width));
        const int y = int(i / 3 / std::size_t(first.width));
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            continue;
        ++compared;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(first.rgb[i + c]) - int(second.rgb[i + c])) > 16) {
                ++differing;
                break;
            }
    }
    std::printf("%.4f\n", double(differing) / double(compared));
    return 0;
}

int differAt(char** argv)
{
    Image first, second;
    if (!readPpm(argv[2], first) || !readPpm(argv[5], second))
        return 1;
    const int ax = std::atoi(argv[3]), ay = std::atoi(argv[4]);
    const int bx = std::atoi(argv[6]), by = std::atoi(argv[7]);
    const int w = std::atoi(argv[8]), h = std::atoi(argv[9]);
    const auto inside = [&](const Image& image, int x, int y) {
        return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= image.width && y + h <= image.height;
    };
    if (!inside(first, ax, ay) || !inside(second, bx, by))
        return 1;
    std::size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &first.rgb[(std::size_t(ay + y) * std::size_t(first.width) + std::size_t(ax + x)) * 3];
            const unsigned char* q =
                &second.rgb[(std::size_t(by + y) * std::size_t(second.width) + std::size_t(bx + x)) * 3];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 16) {
                    ++differing;
                    break;
                }
        }
    std::printf("%.4f\n", double(differing) / (double(w) * double(h)));
    return 0;
}

int count(int argc, char** argv)
{
    Image image;
    if (!readPpm(argv[2], image))
        return 1;
    const int x0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]);
    const int colour[3] = {std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
    const int y0 = argc == 10 ? std::atoi(argv[8]) : 0, y1 = argc == 10 ? std::atoi(argv[9]) : image.height;
    long found = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const unsigned char* p = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
            found += (p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2]) ? 1 : 0;
        }
    std::printf("%ld\n", found);
    return 0;
}

// The box around the pixels of a colour in the first run of columns, from
// X0 on and before X1, that hold it (a drawn curve fills such a run; what
// lies beyond a gap is left out), or with firstRun false around all of
// them, or with other true around all pixels of any other colour; fails
// when there are none.
int extent(int argc, char** argv, bool firstRun, bool other = false)
{
    Image image;
    if (!readPpm(argv[2], image))
        return 1;
    const int x0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]);
    const int colour[3] = {std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
    const int y0 = argc == 10 ? std::atoi(argv[8]) : 0, y1 = argc == 10 ? std::atoi(argv[9]) : image.height;
    int left = -1, top = image.height, right = -1, bottom = -1;
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
        bool found = false;
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
            const unsigned char* p = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
            if ((p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2]) != other)
                continue;
            found = true;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (found) {
            left = left < 0 ? x : left;
            right = x;
        } else if (left >= 0 && firstRun) {
            break;
        }
    }
    if (right < 0)
        return 1;
    std::printf("%d %d %d %d\n", left, top, right, bottom);
    return 0;
}

// The mean red, green and blue of the box from X0, Y0 up to X1, Y1 of the
// file (argv[2] to argv[6]), which must lie in the image and hold a pixel:
// their mean alone (brightness) or the three.
int mean(char** argv, bool brightness)
{
    Image image;
    if (!readPpm(argv[2], image))
        return 1;
    const int x0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]), y0 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
    if (x0 < 0 || y0 < 0 || x1 > image.width || y1 > image.height || x1 <= x0 || y1 <= y0)
        return 1;
    double sums[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                sums[c] += p[c];
        }
    const double pixels = double(x1 - x0) * double(y1 - y0);
    if (brightness)
        std::printf("%.3f\n", (sums[0] + sums[1] + sums[2]) / 3.0 / pixels);
    else
        std::printf("%.3f %.3f %.3f\n", sums[0] / pixels, sums[1] / pixels, sums[2] / pixels);
    return 0;
}

// Unlike differ's share, which every pixel of a turned textured volume
// fills, the mean difference keeps growing with the turn.
int distance(const char* a, const char* b)
{
    Image first, second;
    if (!readPpm(a, first) || !readPpm(b, second) || first.width != second.width || first.height != second.height)
        return 1;
    double sum = 0;
    for (std::size_t i = 0; i < first.rgb.size(); ++i)
        sum += std::abs(int(first.rgb[i]) - int(second.rgb[i]));
    std::printf("%.3f\n", sum / double(first.rgb.size()));
    return 0;
}

// What appeared between two reads of a window that are alike but for it
// (an overlay drawn over a settled picture): the pixels that differ in a
// colour value by more than anti-aliasing would, their box and their mean
// colour in the second file; fails when no pixel differs.
int changed(const char* a, const char* b, int x0, int y0, int y1)
{
    Image first, second;
    if (!readPpm(a, first) || !readPpm(b, second) || first.width != second.width || first.height != second.height)
        return 1;
    int left = first.width, top = first.height, right = -1, bottom = -1;
    double sums[3] = {0, 0, 0};
    long found = 0;
    for (int y = std::max(0, y0); y < std::min(first.height, y1); ++y)
        for (int x = std::max(0, x0); x < first.width; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(first.width) + std::size_t(x)) * 3;
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(first.rgb[i + c]) - int(second.rgb[i + c])) > 48;
            if (!differs)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (int c = 0; c < 3; ++c)
                sums[c] += second.rgb[i + c];
            ++found;
        }
    if (found == 0)
        return 1;
    std::printf("%d %d %d %d %.1f %.1f %.1f\n", left, top, right, bottom, sums[0] / double(found),
                sums[1] / double(found), sums[2] / double(found));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "grab")
        return grab(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "grab-all")
        return grab(argv[2], argv[3], true);
    if ((argc == 8 || argc == 10) && std::string(argv[1]) == "count")
        return count(argc, argv);
    if ((argc == 8 || argc == 10) && std::string(argv[1]) == "extent")
        return extent(argc, argv, true);
    if ((argc == 8 || argc == 10) && std::string(argv[1]) == "extent-all")
        return extent(argc, argv, false);
    if ((argc == 8 || argc == 10) && std::string(argv[1]) == "extent-other")
        return extent(argc, argv, false, true);
    if (argc == 7 && std::string(argv[1]) == "mean")
        return mean(argv, true);
    if (argc == 7 && std::string(argv[1]) == "rgb")
        return mean(argv, false);
    if (argc == 4 && std::string(argv[1]) == "distance")
        return distance(argv[2], argv[3]);
    if ((argc == 4 || argc == 5 || argc == 8) && std::string(argv[1]) == "differ") {
        const int x0 = argc >= 5 ? std::atoi(argv[4]) : 0;
        if (argc == 8)
            return differ(argv[2], argv[3], x0, std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
        return differ(argv[2], argv[3], x0, INT_MAX, 0, INT_MAX);
    }
    if (argc == 10 && std::string(argv[1]) == "differ-at")
        return differAt(argv);
    if ((argc == 6 || argc == 7) && std::string(argv[1]) == "changed")
        return changed(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                       argc == 7 ? std::atoi(argv[6]) : INT_MAX);
    std::fprintf(stderr, "usage: window_image grab|grab-all WINDOW-ID FILE | differ FILE FILE [X0 [X1 Y0 Y1]] | "
                         "differ-at FILE X Y FILE X Y W H | "
                         "count|extent|extent-all|extent-other FILE X0 X1 R G B [Y0 Y1] | "
                         "mean|rgb FILE X0 X1 Y0 Y1 | distance FILE FILE | changed FILE FILE X0 Y0 [Y1]\n");
    return 2;
}
