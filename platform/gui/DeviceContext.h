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
#include <vector>

namespace platform {

class FontFace;
class GdiObject;

struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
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
    bool hasClip = false;
    QRegion clip;  // device coordinates, when hasClip
};

class DeviceContext {
public:
    enum class Kind { Window, Memory };

    Kind kind = Kind::Window;
    HWND window = nullptr;
    bool wholeWindow = false;  // GetWindowDC: non-client area included
    bool ownDc = false;        // CS_OWNDC: ReleaseDC keeps it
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

    void lineTo(POINT to);
    void rectangle(RECT r);
    // Ellipses, rounded rectangles and polygons: the brush fills the
    // inside, the pen draws the outline (logical coordinates).
    enum class Shape { Ellipse, RoundRect, Polygon };
    void shape(Shape kind, const std::vector<POINT>& points, SIZE corner = {0, 0});
    // Inverts every other pixel of the frame (DrawFocusRect); twice restores.
    void focusRect(RECT deviceRect);
    // Fills a device rectangle with a pixel value combined by rop3.
    void patBlt(RECT deviceRect, std::uint32_t pattern, DWORD rop3);
    bool setPixel(POINT logical, COLORREF color);
    COLORREF getPixel(POINT logical) const;
    bool bitBlt(int x, int y, int cx, int cy, const DeviceContext* source, int sx, int sy, DWORD rop);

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
    void fillMask(const QImage& mask, const QPoint& maskOrigin, std::uint32_t pixel, bool useRop2);
};

HandleTable<DeviceContext>& deviceContexts();
DeviceContext* findDc(HDC hdc);
// A DC on a window's image (client area, or the whole window).
HDC createWindowDc(HWND hwnd, bool wholeWindow);
// Frees a DC and its selections.
void destroyDc(HDC hdc);

} // namespace platform
