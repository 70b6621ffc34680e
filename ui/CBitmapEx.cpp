/*
 * Builds a CBitmap from a toolbar button image, an image-list entry or an icon. Each source checks
 * its input and reduces to a drawing callback. createFrom runs that callback on a white memory
 * bitmap of the picture's own size, and stretches the result into this bitmap when a different
 * positive target size is given. On any failure the bitmap is left without a handle.
 */
#include "CBitmapEx.h"

#include "CDC.h"
#include "CImageList.h"
#include "CToolBar.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "IconApi.h"
#include "WindowApi.h"

BOOL CBitmapEx::createFromToolBar(CToolBar* toolBar, UINT commandId, CSize* targetSize, int drawFlags) {
    if (!toolBar || !::IsWindow(toolBar->GetSafeHwnd()))
        return FALSE;
    const int button = toolBar->CommandToIndex(commandId);
    if (button < 0)
        return FALSE;
    UINT id = 0, style = 0;
    int image = -1;
    // The image index comes from the button found for the command, not from the command id itself.
    toolBar->GetButtonInfo(button, id, style, image);
    if (image < 0)
        return FALSE;
    CImageList* list = toolBar->GetToolBarCtrl().GetImageList();
    if (!list)
        return FALSE;
    return createFromImageList(list, image, targetSize, drawFlags);
}

BOOL CBitmapEx::createFromImageList(CImageList* imageList, int imageIndex, CSize* targetSize, int drawFlags) {
    IMAGEINFO info{};
    if (imageIndex < 0 || !imageList || !imageList->GetSafeHandle() || !imageList->GetImageInfo(imageIndex, &info))
        return FALSE;
    CRect image(info.rcImage);
    // Moving the rectangle to the origin keeps only the image's size, since the list reports where
    // each image sits in its shared bitmap.
    image.OffsetRect(-image.left, -image.top);
    if (image.IsRectEmpty())
        return FALSE;
    const UINT style = drawFlags == kDrawFocused    ? ILD_TRANSPARENT | ILD_FOCUS
                       : drawFlags == kDrawSelected ? ILD_TRANSPARENT | ILD_SELECTED
                                                    : ILD_TRANSPARENT;
    return createFrom(image.Size(), targetSize,
                      [&](CDC& dc) { imageList->Draw(&dc, imageIndex, CPoint(0, 0), style); });
}

BOOL CBitmapEx::createFromIcon(CSize iconSize, HICON icon, CSize* targetSize) {
    if (iconSize.cx <= 0 || iconSize.cy <= 0 || !icon)
        return FALSE;
    return createFrom(iconSize, targetSize, [&](CDC& dc) { ::DrawIcon(dc.GetSafeHdc(), 0, 0, icon); });
}

BOOL CBitmapEx::createFrom(CSize size, CSize* targetSize, const std::function<void(CDC&)>& draw) {
    // Any earlier bitmap is dropped first, so a failure below never leaves the old picture behind.
    DeleteObject();
    CWnd* main = AfxGetMainWnd();
    CDC* reference = main ? main->GetDC() : nullptr;
    if (!reference)
        return FALSE;
    BOOL made = FALSE;
    CDC memory;
    if (memory.CreateCompatibleDC(reference)) {
        // Example: a 16x16 image with a 32x32 target is drawn into the local picture and
        // stretched; with a 16x16, 0x0 or null target it is drawn straight into this bitmap.
        const bool stretch = targetSize && targetSize->cx > 0 && targetSize->cy > 0 && *targetSize != size;
        // The picture at its own size: this bitmap, or one to stretch from.
        CBitmap picture;
        CBitmap& first = stretch ? picture : static_cast<CBitmap&>(*this);
        if (first.CreateCompatibleBitmap(reference, size.cx, size.cy)) {
            CBitmap* old = memory.SelectObject(&first);
            // The white under a transparently drawn image becomes the picture's background.
            memory.FillSolidRect(0, 0, size.cx, size.cy, RGB(255, 255, 255));
            draw(memory);
            made = TRUE;
            if (stretch) {
                CDC target;
                made = target.CreateCompatibleDC(reference) &&
                       CreateCompatibleBitmap(reference, targetSize->cx, targetSize->cy);
                if (made) {
                    CBitmap* oldTarget = target.SelectObject(this);
                    target.StretchBlt(0, 0, targetSize->cx, targetSize->cy, &memory, 0, 0, size.cx, size.cy,
                                      SRCCOPY);
                    target.SelectObject(oldTarget);
                }
            }
            // The picture is deselected before it goes out of scope.
            memory.SelectObject(old);
        }
    }
    // The reference DC is released on every path that obtained one.
    main->ReleaseDC(reference);
    if (!made)
        DeleteObject();
    return made;
}
