#pragma once
// The picture an image window shows: a device-independent bitmap held as
// its header, colour table and rows. The slice reader's image class lives
// in a higher layer; its owner fills one of these (header, colours, bits)
// to show a slice, which keeps this library free of the data layer.

#include "CDC.h"
#include "WinGdiTypes.h"

#include <vector>

struct SlicePicture {
    BITMAPINFOHEADER header{};  // biSize 0: no picture
    std::vector<RGBQUAD> colors;
    std::vector<BYTE> bits;     // rows padded to 4 bytes, as the header says

    // Replaces the content with a zero-filled picture of that size and depth
    // and a grey colour table over 0..255 (for 8 bits or fewer). An
    // impossible size leaves the picture empty.
    void create(CSize size, int bitsPerPixel);
    void clear();
    // The header's width and height, (0, 0) without a header.
    CSize getSize() const;
    // Stretches the source rectangle (a zero extent means the whole picture)
    // into the destination with COLORONCOLOR, with the colour table selected
    // and realised as the DC's palette meanwhile; false without header or
    // bits.
    bool draw(CDC* dc, CPoint destination, CSize destinationSize, CPoint source = CPoint(0, 0),
              CSize sourceSize = CSize(0, 0)) const;
};
