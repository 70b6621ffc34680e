/*
 * Writes one line per window, each top-level window followed by its children depth first: its
 * handle, its parent's handle (0 for a top-level window), whether it is really visible, its
 * rectangle on the screen, the part of that rectangle inside the client areas of all its
 * ancestors, its id, its class name and its text. The text comes last, so it alone may hold
 * blanks.
 */
#include "LayoutReport.h"

#include "WindowManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {
namespace {

// Quotes, backslashes and characters outside printable ASCII become "_", and with blanksToo so do
// spaces; L"a \"b\"" with blanksToo false gives "a _b_".
std::string ascii(const std::wstring& text, bool blanksToo) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const bool printable = c >= 0x20 && c < 0x7F && c != L'"' && c != L'\\';
        out += printable && !(blanksToo && c == L' ') ? static_cast<char>(c) : '_';
    }
    return out;
}

RECT onScreen(const WindowManager& manager, const Window& w) {
    const POINT origin = manager.windowOrigin(w);
    return RECT{origin.x, origin.y, origin.x + w.windowWidth(), origin.y + w.windowHeight()};
}

void describe(const WindowManager& manager, HWND hwnd, std::string& out) {
    const Window* w = manager.find(hwnd);
    if (!w)
        return;
    const RECT rect = onScreen(manager, *w);
    RECT shown = rect;
    // Each ancestor's client area narrows shown: a child spanning x 0..100 inside a parent whose
    // client spans 10..50 keeps 10..50.
    for (const Window* a = w->isChild() ? manager.find(w->parent) : nullptr; a;
         a = a->isChild() ? manager.find(a->parent) : nullptr) {
        const POINT client = manager.clientOrigin(*a);
        shown.left = std::max<LONG>(shown.left, client.x);
        shown.top = std::max<LONG>(shown.top, client.y);
        shown.right = std::min<LONG>(shown.right, client.x + a->clientWidth());
        shown.bottom = std::min<LONG>(shown.bottom, client.y + a->clientHeight());
    }
    // No overlap is written as all zeros.
    if (shown.left >= shown.right || shown.top >= shown.bottom)
        shown = RECT{0, 0, 0, 0};
    const Window* parent = w->isChild() ? manager.find(w->parent) : nullptr;
    char fields[256];
    // Handles are written in hex; every other number is decimal.
    std::snprintf(fields, sizeof fields, "%llx %llx %d %ld %ld %ld %ld %ld %ld %ld %ld %lld ",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(parent ? w->parent : nullptr)),
                  manager.reallyVisible(*w) ? 1 : 0, static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom), static_cast<long>(shown.left),
                  static_cast<long>(shown.top), static_cast<long>(shown.right), static_cast<long>(shown.bottom),
                  static_cast<long long>(w->id));
    out += fields;
    out += w->windowClass ? ascii(w->windowClass->name, true) : std::string("?");
    out += ' ';
    out += ascii(w->text, false);
    out += '\n';
    // The list is copied: nothing here runs a window procedure, but the
    // loop stays safe if that ever changes.
    const std::vector<HWND> children = w->children;
    for (const HWND child : children)
        describe(manager, child, out);
}

} // namespace

std::string describeWindowLayout() {
    const WindowManager& manager = WindowManager::instance();
    std::string out;
    // Copied for the same reason as the children's list.
    const std::vector<HWND> topLevels = manager.topLevels;
    for (const HWND hwnd : topLevels)
        describe(manager, hwnd, out);
    return out;
}

} // namespace platform
