/*
 * Maps one item of a MemMngr and lays the matching slice view over its bytes; release() clears the
 * views and unmaps, and map() starts with it.
 */
#include "MappedImg.h"

#include "FileMapping.h"

MappedImg::MappedImg(MemMngr* manager, LONG item, int readOnlyView) { map(manager, item, readOnlyView); }

MappedImg::~MappedImg() { release(); }

bool MappedImg::map(MemMngr* manager, LONG item, int readOnlyView) {
    // Releasing first means remapping drops any earlier view, and a failed map leaves nothing
    // mapped.
    release();
    if (!manager || item < 0 || item >= manager->getNrItems())
        return false;
    data = static_cast<BYTE*>(manager->mapItem(static_cast<UINT>(item), readOnlyView != 0));
    if (!data)
        return false;
    owner = manager;
    index = item;
    readOnly = readOnlyView;
    // For any other bytes per pixel only the raw data pointer is set; both views stay empty.
    if (manager->getBytesPerPixel() == 1)
        view8.attach(data, manager->getItemPixelSize(), manager->getRowAlignment());
    else if (manager->getBytesPerPixel() == 2)
        view16.attach(data, manager->getItemPixelSize(), manager->getRowAlignment());
    return true;
}

void MappedImg::release() {
    view8.clear();
    view16.clear();
    // The item is unmapped only when both an owner and a data pointer are held.
    if (owner && data)
        owner->unmapItem(data, readOnly != 0);
    data = nullptr;
    owner = nullptr;
    index = 0;
}

BOOL MappedImg::flush() {
    if (!owner || !data || readOnly)
        return 0;
    // The whole item size is flushed, so the write-back covers the full slice and any row padding.
    return FlushViewOfFile(data, static_cast<SIZE_T>(owner->getItemSize()));
}
