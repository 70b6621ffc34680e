/*
 * Keeps image lists in a handle table. Each list holds one ARGB32 QImage per entry, all cx x cy,
 * with transparency stored as alpha 0 rather than in a separate mask. Adding cuts a bitmap strip
 * into entries and makes mask-bitmap or mask-colour pixels transparent when the list has ILC_MASK.
 * Drawing copies one entry, fills or keeps its transparent pixels, may blend it with the highlight
 * colour, and blits it to a DC. ImageList_GetImageInfo rebuilds a colour strip and a mask from the
 * entries on each call; both belong to the list and are deleted with it.
 */
#include "ImageListApi.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "GdiObject.h"
#include "HandleTable.h"
#include "RasterOps.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

using platform::findDc;
using platform::findGdiObject;

namespace {

// ImageList_Create limits each side to this; addStrip keeps the entry count within kMaxImages.
constexpr int kMaxImageSide = 4096;
constexpr int kMaxImages = 65536;

struct ImageList {
    int cx = 0;
    int cy = 0;
    bool masked = false;
    COLORREF bkColor = CLR_NONE;
    // One ARGB image per entry: alpha 0 where the mask is set.
    std::vector<QImage> images;
    // Bitmaps handed out by ImageList_GetImageInfo, kept with the list.
    HBITMAP infoImage = nullptr;
    HBITMAP infoMask = nullptr;

    // Deleting the info bitmaps here means the handles that ImageList_GetImageInfo gave out stop
    // working once the list is destroyed.
    ~ImageList() {
        if (infoImage)
            DeleteObject(infoImage);
        if (infoMask)
            DeleteObject(infoMask);
    }
};

platform::HandleTable<ImageList>& imageLists() {
    static platform::HandleTable<ImageList> table(0x49);
    return table;
}

ImageList* findList(HIMAGELIST handle) {
    return handle ? imageLists().find(handle) : nullptr;
}

// Only a GDI bitmap object gives pixels. Any other handle, or null, gives nullptr, which makes an
// add fail with -1 or, for the mask, means no mask.
const QImage* bitmapPixels(HBITMAP bitmap) {
    const platform::GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    return object && object->kind == platform::GdiObject::Kind::Bitmap ? &object->image : nullptr;
}

// Cuts a strip into images; mask pixels that are set (white) are transparent.
int addStrip(ImageList& list, const QImage& strip, const QImage* mask, std::optional<std::uint32_t> maskPixel) {
    // Leftover columns are dropped: a 50-pixel strip with cx 16 gives 3 entries and 2 unused
    // columns. A strip narrower than cx gives 0 entries and -1.
    const int count = strip.width() / list.cx;
    if (count <= 0 || static_cast<int>(list.images.size()) + count > kMaxImages)
        return -1;
    const int first = static_cast<int>(list.images.size());
    for (int k = 0; k < count; ++k) {
        QImage image(list.cx, list.cy, QImage::Format_ARGB32);
        image.fill(0u);
        // Rows below the strip's height keep the transparent fill.
        for (int y = 0; y < list.cy && y < strip.height(); ++y)
            for (int x = 0; x < list.cx; ++x) {
                // Only the low 24 bits are used, so the strip's own alpha is ignored and every
                // kept pixel becomes fully opaque.
                const std::uint32_t p = strip.pixel(k * list.cx + x, y) & 0xFFFFFF;
                bool transparent = false;
                // Any mask pixel that is not black makes the pixel transparent. Where the mask is
                // smaller than the strip, the pixels stay opaque.
                if (list.masked && mask && k * list.cx + x < mask->width() && y < mask->height())
                    transparent = (mask->pixel(k * list.cx + x, y) & 0xFFFFFF) != 0;
                // A mask colour decides on its own. On a list without ILC_MASK neither test
                // applies, so every pixel is kept.
                if (list.masked && maskPixel)
                    transparent = p == *maskPixel;
                image.setPixel(x, y, transparent ? 0u : 0xFF000000u | p);
            }
        list.images.push_back(std::move(image));
    }
    return first;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    // Each side must be 1 to 4096. initial and grow need only be non-negative, since the vector
    // grows as entries are added.
    if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide || initial < 0 || grow < 0)
        return nullptr;
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->masked = (flags & ILC_MASK) != 0;
    return imageLists().insert<HIMAGELIST>(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
    if (!findList(handle))
        return FALSE;
    // Removing the list from the table destroys it, deleting its info bitmaps.
    imageLists().remove(handle);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    ImageList* list = findList(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    ImageList* list = findList(handle);
    if (!list || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
    ImageList* list = findList(handle);
    // The index must name an entry even though the bitmaps cover every entry.
    if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    // The whole list as one strip and its mask, as the caller may blit from them.
    const int count = static_cast<int>(list->images.size());
    // Each call replaces the bitmaps, so handles from an earlier call stop working.
    if (list->infoImage) {
        DeleteObject(list->infoImage);
        DeleteObject(list->infoMask);
    }
    // A 32-bit strip and a 1-bit mask, cx times the count wide: 3 entries of 16 pixels give 48.
    list->infoImage = CreateBitmap(list->cx * count, list->cy, 1, 32, nullptr);
    list->infoMask = CreateBitmap(list->cx * count, list->cy, 1, 1, nullptr);
    platform::GdiObject* image = findGdiObject(reinterpret_cast<HGDIOBJ>(list->infoImage));
    platform::GdiObject* mask = findGdiObject(reinterpret_cast<HGDIOBJ>(list->infoMask));
    if (!image || !mask)
        return FALSE;
    // Masked pixels are black in the image and white in the mask.
    for (int k = 0; k < count; ++k)
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                const QRgb p = list->images[std::size_t(k)].pixel(x, y);
                const bool transparent = qAlpha(p) == 0;
                image->image.setPixel(k * list->cx + x, y, transparent ? 0xFF000000u : p);
                mask->image.setPixel(k * list->cx + x, y, transparent ? 0xFFFFFFFFu : 0xFF000000u);
            }
    info->hbmImage = list->infoImage;
    // The mask is built for every list but handed out only for a masked one.
    info->hbmMask = list->masked ? list->infoMask : nullptr;
    info->Unused1 = info->Unused2 = 0;
    // For index 2 with cx 16 the rectangle is 32,0 to 48,cy.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
    ImageList* list = findList(handle);
    const QImage* strip = bitmapPixels(image);
    if (!list || !strip)
        return -1;
    return addStrip(*list, *strip, bitmapPixels(mask), std::nullopt);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor) {
    ImageList* list = findList(handle);
    const QImage* strip = bitmapPixels(image);
    if (!list || !strip)
        return -1;
    return addStrip(*list, *strip, nullptr, platform::colorToPixel(maskColor & 0xFFFFFF));
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    ImageList* list = findList(handle);
    // A negative index clears the whole list. An index past the end fails.
    if (!list || index >= static_cast<int>(list->images.size()))
        return FALSE;
    if (index < 0)
        list->images.clear();
    else
        list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
    ImageList* list = findList(handle);
    if (!list)
        return CLR_NONE;
    const COLORREF old = list->bkColor;
    list->bkColor = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
    ImageList* list = findList(handle);
    return list ? list->bkColor : CLR_NONE;
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) {
    if (!p)
        return FALSE;
    ImageList* list = findList(p->himl);
    platform::DeviceContext* dc = findDc(p->hdcDst);
    if (!list || !dc || p->i < 0 || p->i >= static_cast<int>(list->images.size()))
        return FALSE;
    // A width or height of 0 means the list's size. Any part of the copy that falls outside the
    // entry is filled with 0 by QImage::copy, and so is treated as masked.
    const int cx = p->cx > 0 ? p->cx : list->cx;
    const int cy = p->cy > 0 ? p->cy : list->cy;
    QImage part = list->images[std::size_t(p->i)].copy(p->xBitmap, p->yBitmap, cx, cy);
    // Normal drawing puts masked pixels on the background colour; without
    // one (CLR_NONE), and with ILD_TRANSPARENT, they stay as they are.
    const COLORREF bk = p->rgbBk == CLR_DEFAULT ? list->bkColor : p->rgbBk;
    const bool transparent = (p->fStyle & ILD_TRANSPARENT) || bk == CLR_NONE || !list->masked;
    const bool blend = (p->fStyle & (ILD_FOCUS | ILD_SELECTED)) != 0;
    const std::uint32_t highlight = platform::colorToPixel(GetSysColor(COLOR_HIGHLIGHT));
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            if (!(row[x] >> 24)) {
                if (!transparent)
                    row[x] = 0xFF000000u | platform::colorToPixel(bk);
                continue;
            }
            if (blend) {
                // Half the image, half the highlight colour (every other pixel
                // for 25 %).
                const int weight = (p->fStyle & ILD_SELECTED) ? 2 : ((x + y) % 2 ? 1 : 2);
                std::uint32_t mixed = 0;
                // Shifts 0, 8 and 16 cover the three colour channels; the alpha is set opaque
                // afterwards.
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t a = (row[x] >> shift) & 0xFF;
                    const std::uint32_t b = (highlight >> shift) & 0xFF;
                    mixed |= (weight == 2 ? (a + b) / 2 : a) << shift;
                }
                row[x] = 0xFF000000u | mixed;
            }
        }
    }
    // A raster operation of 0 means SRCCOPY; ImageList_DrawEx always passes SRCCOPY.
    const DWORD rop = p->dwRop ? p->dwRop : SRCCOPY;
    return dc->blitImage(dc->toDevice(POINT{p->x, p->y}), part, false, 0, rop) ? TRUE : FALSE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF fg, UINT style) {
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = list;
    p.i = index;
    p.hdcDst = hdc;
    p.x = x;
    p.y = y;
    p.cx = dx;
    p.cy = dy;
    p.rgbBk = bk;
    p.rgbFg = fg;
    p.fStyle = style;
    p.dwRop = SRCCOPY;
    return ImageList_DrawIndirect(&p);
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
    // Passing 0, 0 and CLR_DEFAULT uses the list's own size and background colour.
    return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

namespace platform {

BOOL drawImageDisabled(HIMAGELIST handle, int index, HDC hdc, int x, int y) {
    ImageList* list = findList(handle);
    DeviceContext* dc = findDc(hdc);
    if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    const QImage& image = list->images[std::size_t(index)];
    // The shape: opaque pixels darker than a light grey, so that the white
    // highlights of an image do not fill it up.
    QImage highlight(image.width() + 1, image.height() + 1, QImage::Format_ARGB32);
    highlight.fill(0);
    QImage shadow = highlight;
    const QRgb light = 0xFF000000u | colorToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QRgb dark = 0xFF000000u | colorToPixel(GetSysColor(COLOR_BTNSHADOW));
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const QRgb pixel = image.pixel(column, row);
            // Transparent pixels, and those with qGray of 192 or more, are left out: white (255)
            // is skipped, while a mid grey of 128 is drawn.
            if (!qAlpha(pixel) || qGray(pixel) >= 192)
                continue;
            highlight.setPixel(column + 1, row + 1, light);
            shadow.setPixel(column, row, dark);
        }
    }
    const POINT at = dc->toDevice(POINT{x, y});
    // The highlight is blitted first and the shadow over it, at the same origin. If the first blit
    // fails, the shadow is not drawn.
    return dc->blitImage(at, highlight, false, 0, SRCCOPY) && dc->blitImage(at, shadow, false, 0, SRCCOPY) ? TRUE
                                                                                                           : FALSE;
}

} // namespace platform
