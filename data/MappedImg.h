#pragma once
// One mapped item of a MemMngr: its raw bytes, and for a manager with
// slice geometry the slice image over them (view8 for 1 byte per pixel,
// view16 for 2). The manager must outlive the view; the view is unmapped
// (a writable one written back first) by release() and the destructor.

#include "CImg.h"
#include "MemMngr.h"

class MappedImg {
public:
    explicit MappedImg(MemMngr* manager = nullptr, LONG index = 0, int readOnly = 0);
    ~MappedImg();
    MappedImg(const MappedImg&) = delete;
    MappedImg& operator=(const MappedImg&) = delete;

    // Maps item index of the manager. False, with nothing mapped, for a null
    // manager, an index outside its items or a view that cannot be mapped.
    bool map(MemMngr* manager, LONG index, int readOnly);
    void release();
    // Starts writing a writable view back to the file; 0 for a read-only or
    // unmapped one.
    BOOL flush();

    MemMngr* getOwner() const { return owner; }
    LONG getIndex() const { return index; }
    bool isReadOnly() const { return readOnly != 0; }

    CImg<unsigned char, unsigned short> view8;
    CImg<unsigned short, DWORD> view16;
    BYTE* data = nullptr;

private:
    MemMngr* owner = nullptr;
    LONG readOnly = 0;
    LONG index = 0;
};
