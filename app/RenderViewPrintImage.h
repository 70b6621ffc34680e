#pragma once
// The rendered frame on a printed page: read back from the render context
// and stretched into the place the page layout gives it.

#include "WinTypes.h"

class CDC;
class PageLayoutSettings;

// Device units on the printer page, from the printable area's top-left.
struct PrintPlacement {
    int left;
    int top;
    int width;
    int height;
};

// The layout's margins and image width (millimetres) at the printer's
// resolution; the height keeps the image's aspect ratio. Each value is cut
// toward zero. The image must have a width.
PrintPlacement placePrintImage(const PageLayoutSettings& layout, int dpiX, int dpiY, int imageWidth,
                               int imageHeight);

// Places the frame just rendered on the printer's DC; nothing for a
// viewport less than 4 pixels wide or without height.
void printRenderViewImage(CDC& dc, const PageLayoutSettings& layout);
