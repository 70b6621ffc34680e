#pragma once
// Image lists: equal-sized images in one strip, each with a mask when the
// list has ILC_MASK, drawn normally (on the list's background colour) or
// transparently (through the mask). ILD_FOCUS/ILD_SELECTED blend the image
// with the highlight colour.

#include "WinControls.h"
#include "WinGdiTypes.h"
#include "WinGeometry.h"
#include "WinTypes.h"

struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

struct IMAGELISTDRAWPARAMS {
    DWORD cbSize;
    HIMAGELIST himl;
    int i;
    HDC hdcDst;
    int x;
    int y;
    int cx;  // 0: the image width
    int cy;
    int xBitmap;  // where in the image drawing starts
    int yBitmap;
    COLORREF rgbBk;  // CLR_DEFAULT: the list's background; CLR_NONE: transparent
    COLORREF rgbFg;
    UINT fStyle;
    DWORD dwRop;
    DWORD fState;
    DWORD Frame;
    COLORREF crEffect;
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// Adds the images of a bitmap strip; returns the index of the first, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Remove(HIMAGELIST list, int index);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy,
                      COLORREF bk, COLORREF fg, UINT style);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params);

namespace platform {
// Draws an image as a disabled command shows it: its shape embossed in the
// button-shadow colour over a button-highlight copy one pixel down and
// right; light and transparent pixels take no part. FALSE for a bad list,
// index or DC.
BOOL drawImageDisabled(HIMAGELIST list, int index, HDC hdc, int x, int y);
} // namespace platform
