#pragma once
// A bitmap that builds itself from a picture the program already has: a
// toolbar button's image, an image of an image list, or an icon. The
// picture is drawn on white at its own size, and then stretched to a target
// size when one is given. The main window's device context is the
// reference for the bitmap's format, so none is made before that window
// exists.

#include "CGdiObject.h"
#include "WinGeometry.h"

#include <functional>

class CDC;
class CImageList;
class CToolBar;

class CBitmapEx : public CBitmap {
public:
    // Draw flags: 1 draws the image as focused, 2 as selected, anything
    // else plainly; every image is drawn transparently on the white.
    static constexpr int kDrawFocused = 1;
    static constexpr int kDrawSelected = 2;

    // FALSE when the toolbar has no window, the command's button has no
    // image or the toolbar has no image list.
    BOOL createFromToolBar(CToolBar* toolBar, UINT commandId, CSize* targetSize, int drawFlags);
    // FALSE for a negative index, a list without a handle or an image the
    // list does not have.
    BOOL createFromImageList(CImageList* imageList, int imageIndex, CSize* targetSize, int drawFlags);
    // FALSE unless the size is positive both ways and an icon is given.
    BOOL createFromIcon(CSize iconSize, HICON icon, CSize* targetSize);

private:
    // Replaces the bitmap with the picture that `draw` paints at (0, 0) on
    // a white area of `size`, stretched to the target size when there is
    // one that differs from `size`.
    BOOL createFrom(CSize size, CSize* targetSize, const std::function<void(CDC&)>& draw);
};
