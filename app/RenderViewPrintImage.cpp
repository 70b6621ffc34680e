/*
 * printRenderViewImage reads the back buffer at three bytes per pixel under the render context's
 * bitmap header and stretches it with StretchDIBits into the rectangle placePrintImage computes
 * from the layout's millimetre values and the printer's dots per inch.
 */
#include "RenderViewPrintImage.h"

#include "CDC.h"
#include "DibApi.h"
#include "PageLayoutSettings.h"
#include "RenderContext.h"
#include "Win32.h"

#include <cstddef>
#include <vector>

namespace {

constexpr double kMillimetresPerInch = 25.4;

} // namespace

PrintPlacement placePrintImage(const PageLayoutSettings& layout, int dpiX, int dpiY, int imageWidth,
                               int imageHeight)
{
    // A 100 mm image at 600 dpi is 100 / 25.4 * 600 = 2362.2, cut to 2362 wide; for an 800 by 600
    // frame the height is 3.937 * 600 / 800 * 600 = 1771.6, cut to 1771.
    const double size = layout.m_imageSize / kMillimetresPerInch;
    return PrintPlacement{
        static_cast<int>(layout.m_leftMargin / kMillimetresPerInch * dpiX),
        static_cast<int>(layout.m_topMargin / kMillimetresPerInch * dpiY),
        static_cast<int>(size * dpiX),
        static_cast<int>(size * imageHeight / imageWidth * dpiY),
    };
}

void printRenderViewImage(CDC& dc, const PageLayoutSettings& layout)
{
    RenderContext* rc = RenderContext::getInstance();
    BITMAPINFO info = rc->getBitmapInfoHeader();
    info.bmiHeader.biXPelsPerMeter = 72;
    info.bmiHeader.biYPelsPerMeter = 72;
    const int width = info.bmiHeader.biWidth;
    const int height = info.bmiHeader.biHeight;
    // A view narrower than 4 pixels has no image to scale by its width.
    if (width <= 0 || height <= 0)
        return;
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * 3u * static_cast<std::size_t>(height));
    rc->readBackBuffer(width, height, pixels.data());

    // The printer's own resolution per axis is used, so the image keeps its millimetre size on
    // printers with unequal horizontal and vertical resolution.
    const PrintPlacement place =
        placePrintImage(layout, dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY), width, height);
    // HALFTONE averages pixels as the frame is scaled to the printer's far higher resolution.
    dc.SetStretchBltMode(HALFTONE);
    ::StretchDIBits(dc.GetSafeHdc(), place.left, place.top, place.width, place.height, 0, 0, width, height,
                    pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}
