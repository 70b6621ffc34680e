#pragma once
// A device context: the drawing state (selected objects, colours, modes,
// current position, origins, clipping) and a surface, which is either the
// backing image of a window (client or whole-window coordinates) or the
// bitmap selected into a memory DC.
//
// Drawing goes logical coordinates -> device coordinates (origins now;
// mapping modes fit in toDevice) -> surface pixels, clipped by the surface's
// own clip (the client area, or the update region inside BeginPaint)
// intersected with the DC's clip region. Pixels are combined with GDI's
// raster operations directly, so XOR drawing behaves exactly as in GDI.

#include "HandleTable.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class FontFace;
class GdiObject;
// The page being printed and the job it belongs to (Printing.cpp).
class PrintSurface;

// How a brush paints: one colour, or a tile repeated from the device
// origin (hatches and pattern brushes). Tile pixels with alpha 0 are left
// alone: the gaps of a hatch in TRANSPARENT mode.
struct BrushFill {
    std::uint32_t solid = 0;
    QImage tile;  // ARGB32, empty for a solid brush

    static BrushFill of(std::uint32_t pixel) { return BrushFill{pixel, QImage()}; }
    bool at(int deviceX, int deviceY, std::uint32_t& pixel) const;
};

struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
    HGDIOBJ palette = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    COLORREF dcBrushColor = 0xFFFFFF;
    int bkMode = 2;  // OPAQUE
    int rop2 = 13;   // R2_COPYPEN
    UINT textAlign = 0;  // TA_LEFT | TA_TOP | TA_NOUPDATECP
    POINT position{0, 0};
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    int mapMode = 1;  // MM_TEXT
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    int stretchMode = 1;  // BLACKONWHITE
    bool hasClip = false;
    QRegion clip;  // device coordinates, when hasClip
};

class DeviceContext {
public:
    enum class Kind { Window, Memory, Printer };

    Kind kind = Kind::Window;
    std::shared_ptr<PrintSurface> printer;  // printer DCs
    HWND window = nullptr;
    bool wholeWindow = false;  // GetWindowDC: non-client area included
    bool ownDc = false;        // CS_OWNDC: ReleaseDC keeps it
    // The DC draws on the screen layer (ScreenLayer.h), above every window:
    // the desktop's DC, or one got with DCX_LOCKWINDOWUPDATE. Device
    // (0, 0) is the screen point screenOffset.
    bool screenLayer = false;
    POINT screenOffset{0, 0};
    // The part of the surface this DC may touch, in device coordinates
    // (BeginPaint: the update region). Empty region with hasSurfaceClip
    // false means the whole surface.
    bool hasSurfaceClip = false;
    QRegion surfaceClip;

    DcState state;
    std::vector<DcState> saved;

    // The image drawn into, with the offset of device (0, 0) in it; null
    // when the window or bitmap has gone.
    QImage* surface(QPoint& origin) const;
    // Tells the surface's owner which image pixels changed.
    void surfaceChanged(const QRect& imageRect) const;
    // The effective clip in image coordinates.
    QRegion clipInImage(const QImage& image, const QPoint& origin) const;

    POINT toDevice(POINT logical) const;
    POINT toLogical(POINT device) const;

    // Colours of the selected objects, resolving DC_PEN/DC_BRUSH.
    bool penVisible(int& width, UINT& style, std::uint32_t& pixel) const;
    bool brushVisible(std::uint32_t& pixel) const;
    // The selected brush (or the given one) as it paints in this DC.
    bool brushFill(BrushFill& fill) const;
    bool brushFill(const GdiObject& brush, BrushFill& fill) const;
    // Whether logical units are device pixels (only origins differ).
    bool unscaled() const;
    // A logical length along x or y in device pixels.
    int toDeviceLength(int logical, bool vertical) const;

    void lineTo(POINT to);
    void rectangle(RECT r);
    // Ellipses, rounded rectangles and polygons: the brush fills the
    // inside, the pen draws the outline (logical coordinates).
    // Arcs, chords and pies take the bounding box and the two radial points.
    enum class Shape { Ellipse, RoundRect, Polygon, Arc, Chord, Pie };
    void shape(Shape kind, const std::vector<POINT>& points, SIZE corner = {0, 0});
    // Inverts every other pixel of the frame (DrawFocusRect); twice restores.
    void focusRect(RECT deviceRect);
    // Fills a device rectangle with a pixel value combined by rop3.
    void patBlt(RECT deviceRect, std::uint32_t pattern, DWORD rop3);
    void patBlt(RECT deviceRect, const BrushFill& pattern, DWORD rop3);
    // Fills a device region with a brush.
    void fillRegion(const QRegion& deviceRegion, const BrushFill& fill, DWORD rop3);
    bool setPixel(POINT logical, COLORREF color);
    COLORREF getPixel(POINT logical) const;
    bool bitBlt(int x, int y, int cx, int cy, const DeviceContext* source, int sx, int sy, DWORD rop);
    // Combines an image (already at its destination size) into the device
    // rectangle starting at a device point, as BitBlt does with a source
    // whose pixels are these (pixels with alpha 0 are skipped); a
    // monochrome source takes the text and background colours.
    bool blitImage(POINT deviceTopLeft, const QImage& source, bool sourceMonochrome,
                   COLORREF sourceBkColor, DWORD rop);
    // The pixels of a device rectangle of this DC's surface (alpha 0 outside it).
    QImage grab(const QRect& deviceRect, bool& monochrome) const;

    // The selected font, resolved; null without a Qt application.
    const FontFace* fontFace() const;
    // Draws a run of text in the selected font and the text colour, with a
    // background box in OPAQUE mode. The reference point is in device
    // coordinates and placed by the TA_* bits of align; dx gives the
    // advances (else the font's). Returns the run's width, or -1 without a
    // font.
    int textRun(POINT deviceReference, const wchar_t* text, int count, const int* dx, UINT align);

    // Selection bookkeeping of a whole state (SaveDC/RestoreDC/DeleteDC).
    static void retainState(const DcState& s);
    static void releaseState(const DcState& s);

private:
    void plotLine(POINT from, POINT to, std::uint32_t pixel, UINT style);
    void fillMask(const QImage& mask, const QPoint& maskOrigin, const BrushFill& fill, bool useRop2);
};

// A brush argument of FillRect and friends: a brush, or a system colour
// index + 1.
bool brushArgument(const DeviceContext& dc, HBRUSH brush, BrushFill& fill);
// An image resized for StretchBlt and StretchDIBits; a negative size
// mirrors that axis.
QImage stretchImage(const QImage& source, int width, int height, int stretchMode);

HandleTable<DeviceContext>& deviceContexts();
DeviceContext* findDc(HDC hdc);
// A DC on a window's image (client area, or the whole window).
HDC createWindowDc(HWND hwnd, bool wholeWindow);
// A DC on a printer's pages.
HDC createPrinterDeviceContext(std::shared_ptr<PrintSurface> surface);
// The image of the page under way (null between pages) and the printer's
// answers to GetDeviceCaps.
QImage* printerPageImage(PrintSurface& surface);
int printerDeviceCaps(const PrintSurface& surface, int index);
// Frees a DC and its selections.
void destroyDc(HDC hdc);

} // namespace platform
