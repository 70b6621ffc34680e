/*
 * Palettes are GDI objects that hold a copy of a LOGPALETTE's entries. Selecting one into a DC
 * counts a selection on it and releases the one it replaces; realizing it only reports its entry
 * count.
 */
#include "PaletteApi.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "WinGdiConstants.h"

#include <algorithm>

using platform::GdiObject;

namespace {

GdiObject* findPalette(HPALETTE palette) {
    GdiObject* object = platform::findGdiObject(reinterpret_cast<HGDIOBJ>(palette));
    return object && object->kind == GdiObject::Kind::Palette ? object : nullptr;
}

} // namespace

// Rejects a null description, a version other than 0x300, or zero entries. The entries are copied,
// so the caller's structure may be freed afterwards.
HPALETTE CreatePalette(const LOGPALETTE* description) {
    if (!description || description->palVersion != 0x300 || description->palNumEntries == 0)
        return nullptr;
    auto palette = std::make_unique<GdiObject>();
    palette->kind = GdiObject::Kind::Palette;
    palette->paletteEntries.assign(description->palPalEntry, description->palPalEntry + description->palNumEntries);
    return reinterpret_cast<HPALETTE>(platform::insertGdiObject(std::move(palette)));
}

// The new palette's selection is counted before the old one's is released, so reselecting the same
// palette never drops its count to zero in between. A palette whose deletion is pending cannot be
// selected. The result is the previous palette, which may be null.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    platform::DeviceContext* dc = platform::findDc(hdc);
    const GdiObject* object = findPalette(palette);
    if (!dc || !object || object->deletePending)
        return nullptr;
    const HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(palette);
    const HGDIOBJ old = dc->state.palette;
    platform::addSelection(handle);
    dc->state.palette = handle;
    platform::releaseSelection(old);
    return reinterpret_cast<HPALETTE>(old);
}

// GDI_ERROR for an unknown DC; otherwise the selected palette's entry count, or 0 when none is
// selected.
UINT RealizePalette(HDC hdc) {
    const platform::DeviceContext* dc = platform::findDc(hdc);
    if (!dc)
        return GDI_ERROR;
    const GdiObject* palette = findPalette(reinterpret_cast<HPALETTE>(dc->state.palette));
    return palette ? static_cast<UINT>(palette->paletteEntries.size()) : 0;
}

// A null out gives the entry count. Otherwise the copy is clamped to the entries available: with
// 16 entries, start 10 and count 10 copy 6, and a start at or past 16 copies none.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    const GdiObject* object = findPalette(palette);
    if (!object)
        return 0;
    const auto size = static_cast<UINT>(object->paletteEntries.size());
    if (!out)
        return size;
    if (start >= size)
        return 0;
    const UINT copied = std::min(count, size - start);
    std::copy_n(object->paletteEntries.begin() + start, copied, out);
    return copied;
}
