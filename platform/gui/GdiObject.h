#pragma once
// A GDI object: pen, brush, bitmap, font, region or logical palette. The GDI table owns
// them; device contexts hold their handles. An object still selected into a
// device context is deleted only when it is deselected, so a DC never draws
// with a freed object.

#include "HandleTable.h"
#include "WinGdiTypes.h"
#include "WinTypes.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

namespace platform {

class FontFace;

class GdiObject {
public:
    enum class Kind { Pen, Brush, Bitmap, Font, Region, Palette };

    Kind kind = Kind::Pen;
    bool stock = false;
    int selections = 0;  // device contexts (and saved DC states) holding it
    bool deletePending = false;

    // Pens and brushes.
    UINT style = 0;  // PS_* or BS_*
    int width = 0;   // pens
    COLORREF color = 0;
    int hatch = 0;   // HS_* of a hatched brush
    // A pattern brush's bitmap, tiled from the device origin; a monochrome
    // pattern takes the DC's text and background colours when it is used.
    QImage pattern;
    bool patternMonochrome = false;
    // Stock DC_PEN/DC_BRUSH: the colour comes from the device context.
    bool dcColor = false;

    // Bitmaps: always 32 bits per pixel in memory; monochrome bitmaps keep
    // only black and white so that blits convert them as GDI does.
    QImage image;
    bool monochrome = false;

    // Fonts: the logical description, resolved when first measured or drawn
    // (that needs the Qt application).
    LOGFONTW logFont{};
    std::shared_ptr<const FontFace> face;

    // Regions, in device coordinates once selected.
    QRegion region;

    // Logical palettes: their entries.
    std::vector<PALETTEENTRY> paletteEntries;
};

HandleTable<GdiObject>& gdiObjects();
// The resolved face of a font object; null without a Qt application.
const FontFace* fontFace(GdiObject& font);
GdiObject* findGdiObject(HGDIOBJ handle);
HGDIOBJ insertGdiObject(std::unique_ptr<GdiObject> object);
// Releases one selection; deletes the object when a delete was waiting.
void releaseSelection(HGDIOBJ handle);
void addSelection(HGDIOBJ handle);

} // namespace platform
