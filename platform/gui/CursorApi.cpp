#include "CursorApi.h"

#include "CursorInternals.h"

#include "Resources.h"
#include "Win32.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

constexpr std::uintptr_t kCursorTag = 0x43;
// Set in the handle of a cursor of the program's resources, whose low word
// is the resource id.
constexpr std::uintptr_t kResourceBit = std::uintptr_t{1} << 32;

struct SystemCursor {
    WORD id;
    Qt::CursorShape shape;
};

constexpr std::array<SystemCursor, 15> kSystemCursors = {{
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},      {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},    {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},    {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor},  {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},  {32640, Qt::SizeAllCursor},
}};

HCURSOR g_current = nullptr;
int g_showCount = 0;

// Resource cursors load once and stay for the whole run, as on Windows.
std::map<UINT, QCursor>& resourceCursors() {
    static std::map<UINT, QCursor> cursors;
    return cursors;
}

HCURSOR makeHandle(std::uintptr_t low) {
    return reinterpret_cast<HCURSOR>((kCursorTag << 48) | low);
}

// The Qt cursor a handle stands for; nothing for a handle that names none.
std::optional<QCursor> find(HCURSOR cursor) {
    const auto value = reinterpret_cast<std::uintptr_t>(cursor);
    if ((value >> 48) != kCursorTag)
        return std::nullopt;
    const UINT id = static_cast<UINT>(value & 0xFFFF);
    if (value & kResourceBit) {
        const auto it = resourceCursors().find(id);
        return it == resourceCursors().end() ? std::nullopt : std::optional<QCursor>(it->second);
    }
    for (const SystemCursor& c : kSystemCursors)
        if (c.id == id)
            return QCursor(c.shape);
    return std::nullopt;
}

// A cursor resource is an image Qt reads (PNG as a rule) whose text entry
// "HotSpot" holds "x,y"; without it the hot spot is the image's centre.
std::optional<QCursor> loadResourceCursor(UINT id) {
    const auto blob = platform::findResourceBlob(RT_CURSOR, id);
    if (!blob)
        return std::nullopt;
    const QImage image =
        QImage::fromData(reinterpret_cast<const uchar*>(blob->data()), static_cast<int>(blob->size()));
    if (image.isNull())
        return std::nullopt;
    int x = -1, y = -1;
    const QStringList hotSpot = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    if (hotSpot.size() == 2) {
        bool xOk = false, yOk = false;
        x = hotSpot[0].trimmed().toInt(&xOk);
        y = hotSpot[1].trimmed().toInt(&yOk);
        if (!xOk || !yOk || x < 0 || y < 0 || x >= image.width() || y >= image.height())
            x = y = -1;
    }
    return QCursor(QPixmap::fromImage(image), x, y);
}

// Shows the cursor over the window that gets the mouse now.
void apply() {
    auto& m = platform::WindowManager::instance();
    platform::Window* w = platform::findWindow(m.capture ? m.capture : m.mouseWindow);
    if (!w || !w->widget)
        return;
    const std::optional<QCursor> c = find(g_current);
    if (g_showCount < 0 || !g_current)
        w->widget->setCursor(Qt::BlankCursor);
    else
        w->widget->setCursor(c ? *c : QCursor(Qt::ArrowCursor));
}

} // namespace

namespace platform {

bool cursorHotSpot(HCURSOR cursor, DWORD& x, DWORD& y) {
    const std::optional<QCursor> c = find(cursor);
    if (!c)
        return false;
    if (c->shape() == Qt::BitmapCursor) {
        const QPoint hot = c->hotSpot();
        x = static_cast<DWORD>(std::max(hot.x(), 0));
        y = static_cast<DWORD>(std::max(hot.y(), 0));
        return true;
    }
    const Qt::CursorShape shape = c->shape();
    const bool arrow = shape == Qt::ArrowCursor || shape == Qt::PointingHandCursor || shape == Qt::BusyCursor ||
                       shape == Qt::WhatsThisCursor;
    x = y = arrow ? 0 : 16;
    return true;
}

} // namespace platform

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id > 0xFFFF)
        return nullptr;
    if (!instance)
        for (const SystemCursor& c : kSystemCursors)
            if (c.id == id)
                return makeHandle(id);
    // Any other id is one of the program's own cursors.
    const UINT resourceId = static_cast<UINT>(id);
    if (!resourceCursors().count(resourceId)) {
        std::optional<QCursor> cursor = loadResourceCursor(resourceId);
        if (!cursor)
            return nullptr;
        resourceCursors().emplace(resourceId, *cursor);
    }
    return makeHandle(kResourceBit | id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = g_current;
    g_current = find(cursor) ? cursor : nullptr;
    apply();
    return old;
}

HCURSOR GetCursor() {
    return g_current;
}

int ShowCursor(BOOL show) {
    g_showCount += show ? 1 : -1;
    apply();
    return g_showCount;
}

BOOL DestroyCursor(HCURSOR cursor) {
    // System and resource cursors are shared and never destroyed.
    return find(cursor) ? TRUE : FALSE;
}
