/*
 * Implements the menu wrapper: it owns its HMENU and destroys it on destruction, while FromHandle
 * hands out wrappers cached per handle that borrow the menu until DeleteTempMap empties the cache.
 * Create, Load and Attach succeed only on an empty wrapper, so a held menu is never replaced.
 */
#include "CMenu.h"

#include "CWnd.h"

#include <memory>
#include <unordered_map>

namespace {

std::unordered_map<HMENU, std::unique_ptr<CMenu>>& temporaryMenus() {
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> map;
    return map;
}

} // namespace

CMenu::~CMenu() {
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    // operator[] inserts an empty slot for an unseen handle; later calls with that handle return
    // the same wrapper.
    auto& slot = temporaryMenus()[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

void CMenu::DeleteTempMap() {
    // Temporary objects borrow their menus: they must not destroy them.
    for (auto& [handle, menu] : temporaryMenus())
        menu->Detach();
    temporaryMenus().clear();
}

BOOL CMenu::Attach(HMENU menu) {
    // Unlike the GDI wrappers, Attach refuses when a menu is already held instead of replacing it,
    // and rejects handles ::IsMenu does not accept.
    if (m_hMenu || !::IsMenu(menu))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() {
    return !m_hMenu && (m_hMenu = ::CreateMenu()) != nullptr;
}

BOOL CMenu::CreatePopupMenu() {
    return !m_hMenu && (m_hMenu = ::CreatePopupMenu()) != nullptr;
}

BOOL CMenu::LoadMenu(UINT resourceId) {
    return LoadMenu(MAKEINTRESOURCEW(resourceId));
}

BOOL CMenu::LoadMenu(LPCWSTR resourceName) {
    return !m_hMenu && (m_hMenu = ::LoadMenuW(nullptr, resourceName)) != nullptr;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    const int length = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
    // The first call, with no buffer, returns the text's length, and the buffer gets one more
    // character for the terminator. Example: a 4-character item gives a 5-character buffer, n of
    // 4, and resize trims it to 4.
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = ::GetMenuStringW(m_hMenu, item, buffer.data(), length + 1, flags);
    buffer.resize(static_cast<std::size_t>(n));
    text = CString(std::move(buffer));
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, rect);
}
