/*
 * Keeps the window table, the class registry and the screen origins of windows. The single
 * instance registers the control classes and the dialog class when it is first used. It stores
 * each class as its own copy. A child's rectangle is relative to its parent's client area, so
 * origins add up along the parent chain.
 */
#include "WindowManager.h"

#include "Control.h"
#include "DialogApi.h"
#include "WindowWidget.h"

#include "Win32.h"

#include <cwctype>

namespace platform {
namespace {

// Compares one character at a time after towlower, and fails on any length difference: "Button"
// matches L"BUTTON" but not L"Buttons".
bool sameName(const std::wstring& a, LPCWSTR b) {
    std::size_t i = 0;
    for (; b[i] != 0; ++i) {
        if (i >= a.size() || std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return i == a.size();
}

// Values up to 0xFFFF are atoms made by MAKEINTATOM rather than string pointers.
bool isAtom(LPCWSTR nameOrAtom) {
    return reinterpret_cast<std::uintptr_t>(nameOrAtom) <= 0xFFFF;
}

} // namespace

WindowManager& WindowManager::instance() {
    static WindowManager manager;
    return manager;
}

WindowManager::WindowManager() {
    for (const WNDCLASSW& wc : controlClasses())
        registerClass(wc);
    registerClass(dialogWindowClass());
}

HWND WindowManager::insert(std::unique_ptr<Window> window) {
    Window* w = window.get();
    w->handle = m_windows.insert<HWND>(std::move(window));
    return w->handle;
}

ATOM WindowManager::registerClass(const WNDCLASSW& wc) {
    // Rejects a missing name, an atom given as the name, no procedure, extra bytes outside
    // 0..40960, or a name already registered in any case.
    if (!wc.lpszClassName || isAtom(wc.lpszClassName) || !wc.lpfnWndProc ||
        wc.cbWndExtra < 0 || wc.cbWndExtra > 40 * 1024 || findClass(wc.lpszClassName))
        return 0;
    auto entry = std::make_unique<WindowClass>();
    entry->atom = m_nextAtom++;
    entry->name = wc.lpszClassName;
    entry->data = wc;
    // The stored copy must not point into the caller's strings.
    entry->data.lpszClassName = entry->name.c_str();
    // The menu name's string is not copied, so the pointer is dropped.
    entry->data.lpszMenuName = nullptr;
    m_classes.push_back(std::move(entry));
    return m_classes.back()->atom;
}

bool WindowManager::unregisterClass(LPCWSTR name) {
    WindowClass* wc = findClass(name);
    // A class that still has windows stays registered.
    if (!wc || wc->windowCount > 0)
        return false;
    std::erase_if(m_classes, [wc](const auto& entry) { return entry.get() == wc; });
    return true;
}

WindowClass* WindowManager::findClass(LPCWSTR nameOrAtom) const {
    if (!nameOrAtom)
        return nullptr;
    for (const auto& wc : m_classes) {
        if (isAtom(nameOrAtom) ? wc->atom == reinterpret_cast<std::uintptr_t>(nameOrAtom)
                               : sameName(wc->name, nameOrAtom))
            return wc.get();
    }
    return nullptr;
}

// Recurses through the parent's clientOrigin: a child at (5, 5) in a parent whose client area
// starts at (100, 120) gives (105, 125).
POINT WindowManager::windowOrigin(const Window& w) const {
    POINT origin{w.windowRect.left, w.windowRect.top};
    if (w.isChild()) {
        if (const Window* parent = find(w.parent)) {
            const POINT p = clientOrigin(*parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    }
    return origin;
}

POINT WindowManager::clientOrigin(const Window& w) const {
    POINT origin = windowOrigin(w);
    origin.x += w.clientRect.left;
    origin.y += w.clientRect.top;
    return origin;
}

bool WindowManager::reallyVisible(const Window& w) const {
    const Window* current = &w;
    while (current) {
        if (!(current->style & WS_VISIBLE))
            return false;
        // The walk ends at the first window that is not a child, so owners never count.
        current = current->isChild() ? find(current->parent) : nullptr;
    }
    return true;
}

void WindowManager::runCreateHook(HWND hwnd) {
    if (m_createHook)
        m_createHook(hwnd);
}

Window::~Window() = default;

bool Window::isChild() const {
    return (style & WS_CHILD) != 0;
}

} // namespace platform
