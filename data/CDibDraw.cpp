// Drawing a slice image into a device context: the one way the image
// windows and the import previews show a CDib.

#include "CDib.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "DibApi.h"
#include "PaletteApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Returns false only when the context, header or bits are missing, and true otherwise.
bool CDib::draw(CDC* dc, CPoint destination, CSize destinationSize, CPoint source, CSize sourceSize) const {
    const BITMAPINFOHEADER* info = getHeader();
    const BYTE* bits = getBits();
    if (!dc || !info || !bits)
        return false;
    CPalette palette;
    CPalette* oldPalette = nullptr;
    if (!m_palette.empty()) {
        // The buffer holds the LOGPALETTE header plus one entry for each palette colour. Entries
        // are capped at 0xFFFF because palNumEntries is a WORD.
        std::vector<BYTE> description(sizeof(LOGPALETTE) + m_palette.size() * sizeof(PALETTEENTRY));
        auto* logPalette = reinterpret_cast<LOGPALETTE*>(description.data());
        logPalette->palVersion = 0x300;
        logPalette->palNumEntries = static_cast<WORD>(std::min<std::size_t>(m_palette.size(), 0xFFFF));
        std::memcpy(logPalette->palPalEntry, m_palette.data(), logPalette->palNumEntries * sizeof(PALETTEENTRY));
        if (palette.CreatePalette(logPalette)) {
            // The palette is selected as a background palette and realized before the blit, then
            // the old one is put back afterwards.
            oldPalette = dc->SelectPalette(&palette, FALSE);
            dc->RealizePalette();
        }
    }
    // COLORONCOLOR drops the rows and columns it removes instead of blending them.
    dc->SetStretchBltMode(COLORONCOLOR);
    // A zero source width or height stands for the whole image width or height.
    StretchDIBits(dc->GetSafeHdc(), destination.x, destination.y, destinationSize.cx, destinationSize.cy, source.x,
                  source.y, sourceSize.cx ? sourceSize.cx : info->biWidth, sourceSize.cy ? sourceSize.cy : info->biHeight,
                  bits, reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
    if (oldPalette)
        dc->SelectPalette(oldPalette, FALSE);
    return true;
}
