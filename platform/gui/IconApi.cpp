/*
 * Gives out icon handles from one handle table, each backed by a QImage. LoadIconW makes an icon
 * once per integer resource id and keeps its handle in a map keyed by that id alone, so every
 * later load of the id returns the same handle. The four message icons are painted here at 32 x
 * 32; other ids decode an image resource with Qt. DrawIcon paints the image over pixels grabbed
 * from the DC and blits the result back. GetIconInfo asks the cursor code for a hot spot before it
 * looks for an icon.
 */
#include "IconApi.h"

#include "HandleTable.h"
#include "IconInternals.h"
#include "Resources.h"
#include "Win32.h"

#include "CursorInternals.h"
#include "DeviceContext.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <map>
#include <memory>

namespace platform {
namespace {

struct Icon {
    // Empty for the application and logo icons: the desktop's default
    // stands in for them.
    QImage image;
};

constexpr int kSystemIconSize = 32;

// The message icons: a red disc with a white cross, a blue disc with "?" or
// "i", a yellow triangle with "!".
QImage systemIconImage(UINT id) {
    // Only ids 32513 to 32516 get a picture. Any other id, including the rest of LoadIconW's
    // 32512–32517 range, gives an empty image, which DrawIcon accepts and draws as nothing.
    if (id < 32513 || id > 32516)
        return QImage();
    QImage image(kSystemIconSize, kSystemIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int s = kSystemIconSize;
    // Id 32515 is the triangle, inset one pixel at the top and two at the base. Every other id is
    // a full 32-pixel disc: red for 32513, blue otherwise.
    if (id == 32515) {
        p.setBrush(QColor(250, 200, 20));
        const QPointF triangle[3] = {{s / 2.0, 1}, {s - 1.0, s - 2.0}, {0, s - 2.0}};
        p.drawPolygon(triangle, 3);
    } else {
        p.setBrush(id == 32513 ? QColor(210, 30, 30) : QColor(0, 90, 200));
        p.drawEllipse(QRectF(0, 0, s, s));
    }
    // 32513 takes two white lines, 4 pixels wide, from corner to corner, 10 pixels in from each
    // edge, and no glyph.
    if (id == 32513) {
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, 10, s - 10, s - 10);
        p.drawLine(s - 10, 10, 10, s - 10);
        return image;
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(id == 32515 ? Qt::black : Qt::white);
    const QString glyph = id == 32514 ? QStringLiteral("?") : id == 32515 ? QStringLiteral("!") : QStringLiteral("i");
    // The triangle's glyph is moved 4 pixels down, into its wider lower part.
    p.drawText(QRect(0, id == 32515 ? 4 : 0, s, s), Qt::AlignCenter, glyph);
    return image;
}

std::map<UINT, HICON>& sharedIcons() {
    static std::map<UINT, HICON> icons;
    return icons;
}

HandleTable<Icon>& icons() {
    static HandleTable<Icon> table(0x49);
    return table;
}

} // namespace

QImage iconImage(HICON icon) {
    const Icon* found = icon ? icons().find(icon) : nullptr;
    return found ? found->image : QImage();
}

} // namespace platform

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    // operator[] adds a null handle for a new id. A load that fails leaves it null, so the next
    // call for that id tries again.
    HICON& shared = platform::sharedIcons()[id];
    if (shared)
        return shared;
    auto icon = std::make_unique<platform::Icon>();
    // Only with a null instance do ids 32512–32517 count as system icons. With an instance, they
    // are looked up as resources like any other id.
    if (!instance && id >= 32512 && id <= 32517) {
        icon->image = platform::systemIconImage(id);
    } else {
        const auto blob = platform::findResourceBlob(RT_ICON, id);
        if (!blob)
            return nullptr;
        icon->image = QImage::fromData(reinterpret_cast<const uchar*>(blob->data()), static_cast<int>(blob->size()));
        if (icon->image.isNull())
            return nullptr;
    }
    shared = platform::icons().insert<HICON>(std::move(icon));
    return shared;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    platform::DeviceContext* dc = platform::findDc(hdc);
    const platform::Icon* found = icon ? platform::icons().find(icon) : nullptr;
    if (!dc || !found)
        return FALSE;
    // An icon with an empty image reports success without drawing.
    if (found->image.isNull())
        return TRUE;
    const POINT at = dc->toDevice(POINT{x, y});
    bool monochrome = false;
    // The pixels under the icon are grabbed and painted over with the painter's default
    // source-over mode, so the alpha edges blend with what was there. The whole rectangle is then
    // copied back.
    QImage under = dc->grab(QRect(at.x, at.y, found->image.width(), found->image.height()), monochrome);
    {
        QPainter p(&under);
        p.drawImage(0, 0, found->image);
    }
    return dc->blitImage(at, under, false, 0, SRCCOPY) ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon) {
    // Every icon is a shared resource icon: it stays for the whole run.
    return icon && platform::icons().find(icon) ? TRUE : FALSE;
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
    if (!info)
        return FALSE;
    // A handle the cursor code knows is reported as a cursor with its own hot spot; only otherwise
    // is the icon table searched.
    if (platform::cursorHotSpot(icon, info->xHotspot, info->yHotspot)) {
        info->fIcon = FALSE;
    } else {
        const platform::Icon* found = icon ? platform::icons().find(icon) : nullptr;
        if (!found)
            return FALSE;
        info->fIcon = TRUE;
        // The centre, with 32 as the least size: a 16 x 16 image gives 16,16 and a 48 x 48 one
        // gives 24,24.
        info->xHotspot = static_cast<DWORD>(std::max(found->image.width(), 32) / 2);
        info->yHotspot = static_cast<DWORD>(std::max(found->image.height(), 32) / 2);
    }
    info->hbmMask = nullptr;
    info->hbmColor = nullptr;
    return TRUE;
}
