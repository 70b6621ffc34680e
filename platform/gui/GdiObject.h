#pragma once
// A GDI object: pen, brush, bitmap, font or region. The GDI table owns
// them; device contexts hold their handles. An object still selected into a
// device context is deleted only when it is deselected, so a DC never draws
// with a freed object.

#include "HandleTable.h"
#include "WinTypes.h"

#include <QImage>
#include <QRegion>

#include <string>

namespace platform {

class GdiObject {
public:
    enum class Kind { Pen, Brush, Bitmap, Font, Region };

    Kind kind = Kind::Pen;
    bool stock = false;
    int selections = 0;  // device contexts (and saved DC states) holding it
    bool deletePending = false;

    // Pens and brushes.
    UINT style = 0;  // PS_* or BS_*
    int width = 0;   // pens
    COLORREF color = 0;
    // Stock DC_PEN/DC_BRUSH: the colour comes from the device context.
    bool dcColor = false;

    // Bitmaps: always 32 bits per pixel in memory; monochrome bitmaps keep
    // only black and white so that blits convert them as GDI does.
    QImage image;
    bool monochrome = false;

    // Fonts: the logical description; rasterising comes with text output.
    std::wstring faceName;
    LONG height = 0;
    LONG weight = 0;
    bool italic = false;

    // Regions, in device coordinates once selected.
    QRegion region;
};

HandleTable<GdiObject>& gdiObjects();
GdiObject* findGdiObject(HGDIOBJ handle);
HGDIOBJ insertGdiObject(std::unique_ptr<GdiObject> object);
// Releases one selection; deletes the object when a delete was waiting.
void releaseSelection(HGDIOBJ handle);
void addSelection(HGDIOBJ handle);

} // namespace platform
