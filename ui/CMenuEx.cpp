/*
 * Finds, inserts and deletes this menu's own items by their exact menu text. findItemByText is the
 * shared lookup: it reads each item's string with itemText and compares it with the text given.
 * Delete paths turn the text into a position and delete by position; insert paths refuse text that
 * is already present. changeSeparator alone works by position.
 */
#include "CMenuEx.h"

#include "Win32.h"

#include <string>

namespace {

std::wstring itemText(HMENU menu, int position) {
    // With a null buffer the call returns the length without the terminator.
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return {};
    // One more character for the terminator; the resize then trims to the count actually copied,
    // dropping it.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetMenuStringW(menu, static_cast<UINT>(position), text.data(), length + 1, MF_BYPOSITION)));
    return text;
}

// A separator is an item without a submenu whose command id is 0.
bool isSeparator(HMENU menu, int position) {
    return GetMenuItemID(menu, position) == 0;
}

} // namespace

int CMenuEx::findItemByText(LPCWSTR text) const {
    const int count = ::GetMenuItemCount(m_hMenu);
    // A linear scan that rebuilds every item's string on each call; the first match wins.
    for (int i = 0; i < count; ++i)
        if (itemText(m_hMenu, i) == text)
            return i;
    return -1;
}

CMenu* CMenuEx::subMenuByText(LPCWSTR text) const {
    const int position = findItemByText(text);
    if (position < 0)
        return nullptr;
    HMENU sub = ::GetSubMenu(m_hMenu, position);
    return sub ? CMenu::FromHandle(sub) : nullptr;
}

BOOL CMenuEx::deleteItemByText(LPCWSTR text) {
    const int position = findItemByText(text);
    return position >= 0 ? DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION) : FALSE;
}

BOOL CMenuEx::changeCommandByText(UINT commandId, BOOL remove, LPCWSTR text, UINT position) {
    if (remove)
        return deleteItemByText(text);
    // Text that is already present is refused, so items added here keep their text unique and can
    // be found again.
    if (findItemByText(text) >= 0)
        return FALSE;
    return InsertMenu(position, MF_BYPOSITION | MF_STRING, commandId, text);
}

BOOL CMenuEx::insertSubMenuByText(LPCWSTR text, UINT menuResourceId, UINT position) {
    if (findItemByText(text) >= 0)
        return FALSE;
    HMENU sub = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(menuResourceId));
    if (!sub)
        return FALSE;
    // Once inserted, the popup belongs to this menu and is destroyed with it; only on failure must
    // it be destroyed here.
    const BOOL inserted = InsertMenu(position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text);
    if (!inserted)
        ::DestroyMenu(sub);
    return inserted;
}

BOOL CMenuEx::changeSubMenuByText(LPCWSTR text, BOOL remove, UINT menuResourceId, UINT position) {
    if (!text)
        return FALSE;
    if (remove)
        return deleteItemByText(text);
    // A zero resource id returns FALSE without touching the menu.
    return menuResourceId ? insertSubMenuByText(text, menuResourceId, position) : FALSE;
}

BOOL CMenuEx::changeSeparator(BOOL remove, int position) {
    if (!remove)
        return InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_SEPARATOR);
    if (position == -1) {
        // Searches from the end, so the last separator is the one removed.
        for (position = ::GetMenuItemCount(m_hMenu) - 1; position >= 0; --position)
            if (isSeparator(m_hMenu, position))
                break;
        if (position < 0)
            return FALSE;
    } else if (position < 0 || position >= ::GetMenuItemCount(m_hMenu) || !isSeparator(m_hMenu, position)) {
        return FALSE;
    }
    return DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
}
