// The run-length codec's encoder: DIB frames to RLE8.

#include "RunLength.h"

#include <algorithm>

namespace platform::media {

namespace {

// The fixed palette of 24-bit frames: indices 0..215 are the colour cube
// (red * 36 + green * 6 + blue, six levels 51 apart), 216..255 the grey
// levels k * 255 / 45 that the cube lacks. Rendered volumes are often grey,
// and the ramp keeps their shading smoother than the cube's six greys.
constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;
constexpr int kGreyLevels = 45; // steps of the ramp from black to white
constexpr int kGreysPerCubeStep = 9;
constexpr int kRampStart = kCubeLevels * kCubeLevels * kCubeLevels;

int cubeLevel(int c) {
    return (c * (kCubeLevels - 1) + 127) / 255;
}

int greyValue(int k) {
    return (k * 255 + kGreyLevels / 2) / kGreyLevels;
}

int greyIndex(int k) {
    if (k % kGreysPerCubeStep == 0) {
        const int level = k / kGreysPerCubeStep;
        return level * (kCubeLevels * kCubeLevels + kCubeLevels + 1);
    }
    return kRampStart + k - 1 - k / kGreysPerCubeStep;
}

int squared(int d) {
    return d * d;
}

std::array<RGBQUAD, 256> fixedPalette() {
    std::array<RGBQUAD, 256> p{};
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b)
                p[static_cast<size_t>(r * 36 + g * 6 + b)] =
                    RGBQUAD{static_cast<BYTE>(b * kCubeStep), static_cast<BYTE>(g * kCubeStep),
                            static_cast<BYTE>(r * kCubeStep), 0};
    for (int k = 1; k < kGreyLevels; ++k)
        if (k % kGreysPerCubeStep != 0) {
            const auto v = static_cast<BYTE>(greyValue(k));
            p[static_cast<size_t>(greyIndex(k))] = RGBQUAD{v, v, v, 0};
        }
    return p;
}

// A stretch of single pixels: as pairs of one when shorter than 3, else
// literally, padded to a whole word.
void putLiteral(const uint8_t* pixels, int count, std::vector<uint8_t>& out) {
    if (count < 3) {
        for (int i = 0; i < count; ++i) {
            out.push_back(1);
            out.push_back(pixels[i]);
        }
        return;
    }
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(count));
    out.insert(out.end(), pixels, pixels + count);
    if (count & 1)
        out.push_back(0);
}

void encodeRow(const std::vector<uint8_t>& row, std::vector<uint8_t>& out) {
    const int width = static_cast<int>(row.size());
    int i = 0;
    while (i < width) {
        int run = 1;
        while (i + run < width && run < 255 && row[static_cast<size_t>(i + run)] == row[static_cast<size_t>(i)])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[static_cast<size_t>(i)]);
            i += run;
            continue;
        }
        // Single pixels up to the next run of three, which pays as a pair.
        int end = i + 1;
        while (end < width && end - i < 255 &&
               !(end + 2 < width && row[static_cast<size_t>(end)] == row[static_cast<size_t>(end + 1)] &&
                 row[static_cast<size_t>(end)] == row[static_cast<size_t>(end + 2)]))
            ++end;
        putLiteral(row.data() + i, end - i, out);
        i = end;
    }
    out.push_back(0); // end of line
    out.push_back(0);
}

} // namespace

uint8_t RunLengthEncoder::nearestIndex(uint8_t red, uint8_t green, uint8_t blue) {
    const int r = cubeLevel(red), g = cubeLevel(green), b = cubeLevel(blue);
    const int cubeDistance =
        squared(red - r * kCubeStep) + squared(green - g * kCubeStep) + squared(blue - b * kCubeStep);
    const int mean = (red + green + blue) / 3;
    const int k = (mean * kGreyLevels + 127) / 255;
    const int v = greyValue(k);
    const int greyDistance = squared(red - v) + squared(green - v) + squared(blue - v);
    return static_cast<uint8_t>(greyDistance < cubeDistance ? greyIndex(k) : r * 36 + g * 6 + b);
}

bool RunLengthEncoder::setFormat(const BITMAPINFOHEADER& h, const RGBQUAD* palette, int entries) {
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
        m_palette = {};
        if (palette)
            std::copy_n(palette, std::clamp(entries, 0, 1 << h.biBitCount), m_palette.begin());
        break;
    case 24:
        m_palette = fixedPalette();
        break;
    default:
        return false;
    }
    m_width = h.biWidth;
    m_height = h.biHeight;
    m_bits = h.biBitCount;
    m_rowBytes = static_cast<int>((static_cast<int64_t>(m_width) * m_bits + 31) / 32 * 4);
    m_row.assign(static_cast<size_t>(m_width), 0);
    return true;
}

void RunLengthEncoder::rowIndices(const uint8_t* row) {
    for (int x = 0; x < m_width; ++x) {
        uint8_t& index = m_row[static_cast<size_t>(x)];
        switch (m_bits) {
        case 1:
            index = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            break;
        case 8:
            index = row[x];
            break;
        default: { // 24 bits, blue first
            const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
            index = nearestIndex(p[2], p[1], p[0]);
        }
        }
    }
}

void RunLengthEncoder::encode(const uint8_t* dib, std::vector<uint8_t>& out) {
    out.clear();
    for (int y = 0; y < m_height; ++y) {
        rowIndices(dib + static_cast<ptrdiff_t>(y) * m_rowBytes);
        encodeRow(m_row, out);
    }
    out.push_back(0); // end of picture
    out.push_back(1);
    // Decoders take a frame exactly the size of an uncompressed 8-bit one
    // for uncompressed: an empty move at the start makes it longer.
    const int64_t plainBytes = static_cast<int64_t>((m_width + 3) / 4 * 4) * m_height;
    if (static_cast<int64_t>(out.size()) == plainBytes)
        out.insert(out.begin(), {0, 2, 0, 0});
}

} // namespace platform::media
