#pragma once
// Logical palettes: made from a LOGPALETTE, selected into a device context
// with SelectPalette and realised there. The layer's devices are all
// true-colour, so a palette never changes how a colour is drawn; programs
// still make, select and realise them as on a palette device, and read
// their entries back. Every device context starts with the stock
// DEFAULT_PALETTE of the 20 static colours.

#include "WinGdiTypes.h"
#include "WinTypes.h"

// A logical palette: its version (0x300) and its entries.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1]; // palNumEntries entries
};

// Null for a missing description, a version other than 0x300 or no entries.
HPALETTE CreatePalette(const LOGPALETTE* description);
// The palette selected before, null for a bad DC or palette. A palette may
// be selected into several device contexts at once; forceBackground only
// matters on palette devices.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// The entries of the selected palette that were mapped: on a true-colour
// device none needs remapping, so this is their count. GDI_ERROR for a bad
// DC.
UINT RealizePalette(HDC hdc);
// Copies up to count entries from start; the entries copied (the entry
// count when out is null), 0 for a bad palette.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
