/*
 * Declares an owning wrapper of an HIMAGELIST: the destructor destroys the held list, Detach hands
 * it back without destroying it, and copying is deleted so one list never has two owners. Most
 * members forward in one line to the ImageList functions.
 */
#pragma once
// The framework's image list object over an HIMAGELIST, which it owns
// unless detached.

#include "CGdiObject.h"
#include "ImageListApi.h"

class CDC;

class CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    virtual ~CImageList() { DeleteImageList(); }

    // Null when no list is held; Create and Attach only store a non-null list.
    HIMAGELIST m_hImageList = nullptr;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF maskColor);
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL Draw(CDC* dc, int index, POINT at, UINT style);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* params) { return ImageList_DrawIndirect(params); }
    // Builds an IMAGELISTDRAWPARAMS from its arguments; the defaults draw normally with a copy
    // raster operation and default colours.
    BOOL DrawIndirect(CDC* dc, int index, POINT at, SIZE size, POINT origin, UINT style = ILD_NORMAL,
                      DWORD rop = SRCCOPY, COLORREF bk = CLR_DEFAULT, COLORREF fg = CLR_DEFAULT,
                      DWORD state = 0, DWORD frame = 0, COLORREF effect = CLR_DEFAULT);
};
