#include "CursorApi.h"

#include "Win32.h"
#include "WindowInternals.h"
#include "WindowManager.h"
#include "WindowWidget.h"

#include <QCursor>

#include <array>

namespace {

constexpr std::uintptr_t kCursorTag = 0x43;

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

const SystemCursor* find(HCURSOR cursor) {
    const auto value = reinterpret_cast<std::uintptr_t>(cursor);
    if ((value >> 48) != kCursorTag)
        return nullptr;
    for (const SystemCursor& c : kSystemCursors)
        if (c.id == (value & 0xFFFF))
            return &c;
    return nullptr;
}

// Shows the cursor over the window that gets the mouse now.
void apply() {
    auto& m = platform::WindowManager::instance();
    platform::Window* w = platform::findWindow(m.capture ? m.capture : m.mouseWindow);
    if (!w || !w->widget)
        return;
    const SystemCursor* c = find(g_current);
    if (g_showCount < 0 || !g_current)
        w->widget->setCursor(Qt::BlankCursor);
    else
        w->widget->setCursor(c ? c->shape : Qt::ArrowCursor);
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // Cursors of the program's own resources come with the resource data.
    if (instance || id > 0xFFFF)
        return nullptr;
    for (const SystemCursor& c : kSystemCursors)
        if (c.id == id)
            return reinterpret_cast<HCURSOR>((kCursorTag << 48) | id);
    return nullptr;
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
    // System cursors are shared and never destroyed.
    return find(cursor) ? TRUE : FALSE;
}
