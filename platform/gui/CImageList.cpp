/*
 * Implements the image list wrapper: Create builds a list and hands it to Attach, which destroys
 * any list held before, and the drawing calls forward to the ImageList functions with the DC's
 * handle.
 */
#include "CImageList.h"

#include "CDC.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list)
        return FALSE;
    // Replacing a list destroys the old one; a null list fails and keeps it.
    DeleteImageList();
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList)
        return FALSE;
    // Detach runs first so the wrapper is empty even if ImageList_Destroy fails.
    return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

// The mask is built from the pixels of maskColor; the result is the index of the first new image,
// or -1.
int CImageList::Add(CBitmap* image, COLORREF maskColor) {
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, maskColor);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
    // A null DC fails without drawing.
    return dc && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), at.x, at.y, style);
}

BOOL CImageList::DrawIndirect(CDC* dc, int index, POINT at, SIZE size, POINT origin, UINT style, DWORD rop,
                              COLORREF bk, COLORREF fg, DWORD state, DWORD frame, COLORREF effect) {
    if (!dc)
        return FALSE;
    IMAGELISTDRAWPARAMS p{};
    // cbSize tells ImageList_DrawIndirect how large the caller's structure is.
    p.cbSize = sizeof p;
    p.himl = m_hImageList;
    p.i = index;
    p.hdcDst = dc->GetSafeHdc();
    p.x = at.x;
    p.y = at.y;
    p.cx = size.cx;
    p.cy = size.cy;
    p.xBitmap = origin.x;
    p.yBitmap = origin.y;
    p.rgbBk = bk;
    p.rgbFg = fg;
    p.fStyle = style;
    p.dwRop = rop;
    p.fState = state;
    p.Frame = frame;
    p.crEffect = effect;
    return ImageList_DrawIndirect(&p);
}
