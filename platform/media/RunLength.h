#pragma once
// Inside the media module: the run-length codec ("mrle"), which FFmpeg can
// decode but not encode. Frames become 8-bit palette indices stored as RLE8:
// count-and-index pairs, literal stretches, an end-of-line mark after every
// row and an end-of-picture mark after the last, rows bottom-up as in a DIB.
// Every frame is a key frame.

#include "WinGdiTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::media {

class RunLengthEncoder {
public:
    // Frames of this DIB format: 1, 4 or 8 bits with their palette (entries
    // past the given ones are black), or 24 bits, which are mapped to a
    // fixed palette (a 6 x 6 x 6 colour cube and a finer grey ramp). False
    // for any other format.
    bool setFormat(const BITMAPINFOHEADER& header, const RGBQUAD* palette, int entries);
    // The stream's 256-entry palette.
    const std::array<RGBQUAD, 256>& palette() const { return m_palette; }
    // Encodes one DIB frame of the format given into out.
    void encode(const uint8_t* dib, std::vector<uint8_t>& out);

    // The fixed palette's index nearest to a colour (24-bit frames).
    static uint8_t nearestIndex(uint8_t red, uint8_t green, uint8_t blue);

private:
    std::array<RGBQUAD, 256> m_palette{};
    std::vector<uint8_t> m_row; // one row as indices
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_rowBytes = 0;

    void rowIndices(const uint8_t* row);
};

} // namespace platform::media
