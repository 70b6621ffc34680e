/*
 * Keeps the set of registered toolbars and uses it to serve the frame's owner-drawn menu images.
 * preparePopup marks each item of a popup as having a callback bitmap and sets MNS_CHECKORBMP, so
 * the system asks the frame to measure and draw each item's image. measureMenuItem sizes the image
 * area from the first usable toolbar image. drawMenuItem finds the item's command on a toolbar and
 * paints that button's image: plainly, over a raised frame when highlighted, or as a silhouette
 * when grayed. Nothing is drawn until toolbars are registered and a popup has been prepared.
 */
#include "BitmapMenu.h"

#include "CGdiObject.h"
#include "WindowApi.h"

#include <algorithm>

void BitmapMenuImages::addToolBar(CToolBar* toolBar) {
    m_toolBars.insert(toolBar);
}

std::size_t BitmapMenuImages::removeToolBar(CToolBar* toolBar) {
    return m_toolBars.erase(toolBar);
}

void BitmapMenuImages::findToolBarImage(UINT commandId, int& imageIndex, CImageList*& imageList) const {
    // Set first so the caller sees -1 when no toolbar has the command; imageList is then left as
    // the caller passed it.
    imageIndex = -1;
    for (CToolBar* toolBar : m_toolBars) {
        // A toolbar without a window is skipped; the set's address order decides which toolbar
        // answers first.
        if (!::IsWindow(toolBar->GetSafeHwnd()))
            continue;
        const int button = toolBar->CommandToIndex(commandId);
        if (button < 0)
            continue;
        UINT id = 0;
        UINT style = 0;
        toolBar->GetButtonInfo(button, id, style, imageIndex);
        imageList = toolBar->GetToolBarCtrl().GetImageList();
        return;
    }
}

void BitmapMenuImages::preparePopup(CMenu* popup) {
    if (!popup)
        return;
    const int count = static_cast<int>(popup->GetMenuItemCount());
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW item;
        item.fMask = MIIM_BITMAP;
        // HBMMENU_CALLBACK makes the system send WM_MEASUREITEM and WM_DRAWITEM for the item's
        // bitmap; TRUE addresses items by position, so every item, separators and submenus
        // included, is marked.
        item.hbmpItem = HBMMENU_CALLBACK;
        popup->SetMenuItemInfo(static_cast<UINT>(position), &item, TRUE);
    }
    MENUINFO info;
    info.fMask = MIM_STYLE;
    popup->GetMenuInfo(&info);
    // Check mark and bitmap share one column, so a checked item shows the mark in place of the
    // image.
    info.dwStyle |= MNS_CHECKORBMP;
    popup->SetMenuInfo(&info);
}

void BitmapMenuImages::measureMenuItem(MEASUREITEMSTRUCT& item) const {
    // All images of the registered toolbars are taken to be of one size.
    // A toolbar without a window or without images cannot give it; the
    // next one is asked, and without any the item is left as proposed.
    IMAGEINFO image;
    bool found = false;
    for (CToolBar* toolBar : m_toolBars) {
        const CImageList* list = ::IsWindow(toolBar->GetSafeHwnd()) ? toolBar->GetToolBarCtrl().GetImageList()
                                                                    : nullptr;
        if (list && list->GetImageInfo(0, &image)) {
            found = true;
            break;
        }
    }
    if (!found)
        return;
    const int width = image.rcImage.right - image.rcImage.left;
    const int height = image.rcImage.bottom - image.rcImage.top;
    // Example: a proposed height of 16 and a 16x15 image give max(19, 17) = 19; the width is then
    // 18 / 17 * 19 + 3 = 23.1, truncated to 23, plus 5 = 28.
    item.itemHeight = std::max<UINT>(item.itemHeight + 3, static_cast<UINT>(height + 2));
    const double areaWidth =
        static_cast<double>(width + 2) / static_cast<double>(height + 2) * item.itemHeight + m_imageGap;
    item.itemWidth = static_cast<UINT>(areaWidth) + 5;
}

void BitmapMenuImages::drawMenuItem(const DRAWITEMSTRUCT& item) const {
    int index = -1;
    CImageList* list = nullptr;
    findToolBarImage(item.itemID, index, list);
    IMAGEINFO image;
    if (index < 0 || !list || !list->GetImageInfo(index, &image))
        return;
    const CSize size(image.rcImage.right - image.rcImage.left, image.rcImage.bottom - image.rcImage.top);
    // The image is centred in the item's area less the gap and a 2-pixel margin: with rcItem right
    // 28 and bottom 19 the area is 23x19, and a 16x15 image lands at ((23 - 16) / 2 + 1, (19 - 15)
    // / 2 + 1) = (4, 3).
    const CSize area(item.rcItem.right - m_imageGap - 2, item.rcItem.bottom);
    const CPoint position((area.cx - size.cx) / 2 + 1, (area.cy - size.cy) / 2 + 1);
    CDC* dc = CDC::FromHandle(item.hDC);
    // A grayed item gets only the silhouette, never the selection frame.
    if (item.itemState & ODS_GRAYED) {
        drawDisabledImage(list, dc, index, position, size);
        return;
    }
    if (item.itemState & ODS_SELECTED)
        drawSelectedFrame(dc, area);
    list->Draw(dc, index, position, ILD_TRANSPARENT);
}

void BitmapMenuImages::drawSelectedFrame(CDC* dc, CSize area) {
    CBrush face(::GetSysColor(COLOR_MENU));
    CBrush* oldBrush = dc->SelectObject(&face);
    // The fill reaches one pixel past the frame's right and bottom lines.
    dc->PatBlt(0, 0, area.cx + 2, area.cy + 1, PATCOPY);
    dc->SelectObject(oldBrush);

    CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc->SelectObject(&light);
    // Highlight on the left and top edges and shadow on the right and bottom make the frame look
    // raised.
    dc->MoveTo(1, area.cy);
    dc->LineTo(1, 0);
    dc->LineTo(area.cx, 0);
    dc->SelectObject(&shadow);
    dc->LineTo(area.cx, area.cy);
    dc->LineTo(0, area.cy);
    dc->SelectObject(oldPen);
}

void BitmapMenuImages::drawDisabledImage(CImageList* imageList, CDC* dc, int imageIndex, CPoint position,
                                         CSize imageSize) {
    CClientDC screen(nullptr);
    CDC colourDc;
    CDC maskDc;
    CBitmap colour;
    CBitmap mask;
    // The mask bitmap is made compatible with a fresh memory DC, so it is monochrome; any failed
    // creation returns without drawing.
    if (!colourDc.CreateCompatibleDC(&screen) || !maskDc.CreateCompatibleDC(&colourDc) ||
        !colour.CreateCompatibleBitmap(&screen, imageSize.cx, imageSize.cy) ||
        !mask.CreateCompatibleBitmap(&maskDc, imageSize.cx, imageSize.cy))
        return;
    CBitmap* oldColour = colourDc.SelectObject(&colour);
    CBitmap* oldMask = maskDc.SelectObject(&mask);

    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // The image is drawn opaquely on the highlight colour, so its transparent pixels take that
    // colour and drop out through the mask.
    imageList->DrawIndirect(&colourDc, imageIndex, CPoint(0, 0), imageSize, CPoint(0, 0), ILD_NORMAL, SRCCOPY,
                            highlight, CLR_DEFAULT, 0, 0, CLR_DEFAULT);
    // Pixels of the background colour become 1 in the mask, all others 0;
    // copied to the menu, 0 takes the text colour and 1 the background.
    colourDc.SetBkColor(highlight);
    maskDc.BitBlt(0, 0, imageSize.cx, imageSize.cy, &colourDc, 0, 0, SRCCOPY);
    // A monochrome source takes the destination DC's text and background colours when copied.
    dc->BitBlt(position.x, position.y, imageSize.cx, imageSize.cy, &maskDc, 0, 0, SRCCOPY);

    // Restoring the old bitmaps lets both bitmaps be deleted with their objects.
    colourDc.SelectObject(oldColour);
    maskDc.SelectObject(oldMask);
}
