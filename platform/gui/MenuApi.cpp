// The menu model: items, popups, states and the loading of menu resources.
// What shows a menu (the Qt menu bar and popups) lives in MenuBar.cpp.

#include "MenuApi.h"

#include "HandleTable.h"
#include "Menu.h"
#include "Resources.h"
#include "ResourceScript.h"
#include "Win32.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
namespace {

// One table of menu handles serves the whole process; it is built on the first call, and every
// handle that findMenu accepts comes from it.
HandleTable<Menu>& menus() {
    static HandleTable<Menu> table(0x4D);
    return table;
}

// itemFromFlags splits a flag word into these two masks. Any other bit, such as MF_POPUP or
// MF_BYPOSITION, is stored in neither the item's type nor its state.
constexpr UINT kTypeFlags = MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK |
                            MF_RIGHTJUSTIFY;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

HMENU newMenu(bool popup) {
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    return menus().insert<HMENU>(std::move(menu));
}

// Searches depth-first in item order and enters each popup as soon as it is met, so an id inside
// an earlier popup wins over a later item of the outer menu. The result names the menu that
// directly holds the item. Its item pointer points into that menu's vector, so an insert or erase
// there makes it stale.
MenuItemRef search(HMENU handle, UINT id, int depth) {
    Menu* menu = findMenu(handle);
    // Popups nest only as deep as a program builds them; a cycle made by
    // inserting a menu into itself must not loop for ever.
    if (!menu || depth > 32)
        return {};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        // An item that holds a popup never matches by id; only its contents are searched.
        if (!item.submenu && item.id == id)
            return {handle, static_cast<int>(i), &item};
        if (item.submenu)
            if (MenuItemRef found = search(item.submenu, id, depth + 1); found.item)
                return found;
    }
    return {};
}

// The item that the flag-style functions describe.
MenuItem itemFromFlags(UINT flags, UINT_PTR newItem, LPCWSTR content) {
    MenuItem item;
    item.type = flags & kTypeFlags;
    item.state = flags & kStateFlags;
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(newItem);
    else
        item.id = static_cast<UINT>(newItem);
    // MF_OWNERDRAW is tested first: with both bits set, content becomes item data and no bitmap is
    // stored. A separator, or a null content, leaves the text empty.
    if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(content);
    else if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<wchar_t*>(content));
    else if (!(flags & MF_SEPARATOR) && content)
        item.text = content;
    return item;
}

// Non-popup items always pass; with MF_POPUP, newItem must be a live menu handle.
bool validNewItem(UINT flags, UINT_PTR newItem) {
    return !(flags & MF_POPUP) || findMenu(reinterpret_cast<HMENU>(newItem));
}

void destroyTree(HMENU handle, int depth) {
    // The menu leaves the table before its children are visited, so a popup reached a second time
    // is not found and ends the recursion. Past depth 32 the menu itself is still removed, but its
    // popups are not visited.
    std::unique_ptr<Menu> menu = menus().remove(handle);
    if (!menu || depth > 32)
        return;
    for (const MenuItem& item : menu->items)
        if (item.submenu)
            destroyTree(item.submenu, depth + 1);
}

UINT stateFlags(const MenuItem& item) {
    // Reports the type bits with the check, hilite, default, grayed and disabled state bits; it is
    // used by GetMenuState.
    UINT flags = item.type | (item.state & (MF_CHECKED | MF_HILITE | MF_DEFAULT));
    if (item.state & (MF_GRAYED | MF_DISABLED))
        flags |= item.state & (MF_GRAYED | MF_DISABLED);
    return flags;
}

// Menu resources: POPUP "text" [, options] ... END, MENUITEM "text", id
// [, options], MENUITEM SEPARATOR; the options CHECKED, GRAYED, INACTIVE,
// MENUBREAK, MENUBARBREAK, HELP, OWNERDRAW.
class MenuScriptReader {
public:
    // Keeps only a reference, so the lines must outlive the reader; LoadMenuW keeps them alive for
    // the whole read.
    explicit MenuScriptReader(const std::vector<ScriptLine>& lines) : m_lines(lines) {}

    HMENU read() {
        const HMENU top = CreateMenu();
        // On any failure the whole tree built so far is destroyed through the top menu, including
        // popups already appended. Success also needs every line consumed.
        if (!readItems(top, 0) || m_next != m_lines.size()) {
            DestroyMenu(top);
            return nullptr;
        }
        return top;
    }

private:
    // Reads items into menu until its END (or, at depth 0, the end of the script).
    bool readItems(HMENU menu, int depth) {
        if (depth > 16)
            return false;
        while (m_next < m_lines.size()) {
            const ScriptLine& line = m_lines[m_next++];
            const std::wstring& keyword = line[0].text;
            if (line[0].kind != ScriptToken::Kind::Word)
                return false;
            // END closes the current popup only when it is nested and stands alone on its line; an
            // END at the top level fails the load.
            if (keyword == L"END")
                return depth > 0 && line.size() == 1;
            if (keyword == L"MENUITEM") {
                if (!readItem(menu, line))
                    return false;
            } else if (keyword == L"POPUP") {
                if (line.size() < 2 || line[1].kind != ScriptToken::Kind::String)
                    return false;
                UINT flags = MF_POPUP;
                if (!readOptions(line, 2, flags))
                    return false;
                const HMENU popup = CreatePopupMenu();
                // The popup is appended before its items are read, so if reading fails it is
                // already in the tree, and read destroys it with the rest.
                AppendMenuW(menu, flags, reinterpret_cast<UINT_PTR>(popup), line[1].text.c_str());
                if (!readItems(popup, depth + 1))
                    return false;
            } else {
                return false;
            }
        }
        return depth == 0;
    }

    static bool readItem(HMENU menu, const ScriptLine& line) {
        // The SEPARATOR form must be exactly two tokens. Every other item needs "text", a comma
        // and an id token, optionally followed by options.
        if (line.size() == 2 && line[1].kind == ScriptToken::Kind::Word && line[1].text == L"SEPARATOR")
            return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
        if (line.size() < 4 || line[1].kind != ScriptToken::Kind::String ||
            line[2].kind != ScriptToken::Kind::Comma || line[3].kind != ScriptToken::Kind::Word)
            return false;
        const auto id = scriptNumber(line[3].text);
        // Ids above 0xFFFF are refused, so each one fits the 16-bit low word of the WM_COMMAND
        // wParam that the menu bar posts.
        if (!id || *id > 0xFFFF)
            return false;
        UINT flags = MF_STRING;
        if (!readOptions(line, 4, flags))
            return false;
        return AppendMenuW(menu, flags, *id, line[1].text.c_str()) != FALSE;
    }

    static bool readOptions(const ScriptLine& line, std::size_t from, UINT& flags) {
        // Options come as comma and word pairs. For MENUITEM "&Open", 100, CHECKED, GRAYED,
        // reading starts at token 4: a comma then CHECKED, then a comma then GRAYED, giving
        // MF_STRING | MF_CHECKED | MF_GRAYED. A trailing comma or an unknown word fails.
        for (std::size_t i = from; i < line.size(); i += 2) {
            if (line[i].kind != ScriptToken::Kind::Comma || i + 1 >= line.size() ||
                line[i + 1].kind != ScriptToken::Kind::Word)
                return false;
            const std::wstring& option = line[i + 1].text;
            if (option == L"CHECKED")
                flags |= MF_CHECKED;
            else if (option == L"GRAYED")
                flags |= MF_GRAYED;
            else if (option == L"INACTIVE")
                flags |= MF_DISABLED;
            else if (option == L"MENUBREAK")
                flags |= MF_MENUBREAK;
            else if (option == L"MENUBARBREAK")
                flags |= MF_MENUBARBREAK;
            else if (option == L"HELP")
                flags |= MF_RIGHTJUSTIFY;
            else if (option == L"OWNERDRAW")
                flags |= MF_OWNERDRAW;
            else
                return false;
        }
        return true;
    }

    const std::vector<ScriptLine>& m_lines;
    std::size_t m_next = 0;
};

} // namespace

Menu* findMenu(HMENU handle) {
    // A null handle is refused here without a table lookup.
    return handle ? menus().find(handle) : nullptr;
}

MenuItemRef locateMenuItem(HMENU handle, UINT item, bool byPosition) {
    if (!byPosition)
        return search(handle, item, 0);
    Menu* menu = findMenu(handle);
    // A negative position turned into a UINT becomes huge and fails this bounds check.
    if (!menu || item >= menu->items.size())
        return {};
    return {handle, static_cast<int>(item), &menu->items[item]};
}

} // namespace platform

using platform::findMenu;
using platform::locateMenuItem;
using platform::Menu;
using platform::MenuItem;
using platform::MenuItemRef;

HMENU CreateMenu() {
    return platform::newMenu(false);
}

HMENU CreatePopupMenu() {
    return platform::newMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!findMenu(menu))
        return FALSE;
    platform::destroyTree(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return findMenu(menu) ? TRUE : FALSE;
}

// Only integer resource ids are accepted, and the instance is ignored. A missing blob, an
// unreadable script or a bad menu each yield null.
HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto blob = platform::findResourceBlob(RT_MENU, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (!blob)
        return nullptr;
    const auto lines = platform::readResourceScript(*blob);
    if (!lines)
        return nullptr;
    return platform::MenuScriptReader(*lines).read();
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    Menu* menu = findMenu(handle);
    if (!menu || !platform::validNewItem(flags, newItem))
        return FALSE;
    menu->items.push_back(platform::itemFromFlags(flags, newItem, content));
    // menuChanged rebuilds the Qt menu bar only when this menu is a window's current bar. Changes
    // to popups show the next time they open.
    platform::menuChanged(handle);
    return TRUE;
}

BOOL InsertMenuW(HMENU handle, UINT item, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    if (!findMenu(handle) || !platform::validNewItem(flags, newItem))
        return FALSE;
    HMENU target = handle;
    std::size_t index;
    // For a menu of 3 items, item -1 becomes the largest UINT and is clamped to 3, which appends.
    if (flags & MF_BYPOSITION) {
        // A position past the end (as -1) appends.
        index = std::min<std::size_t>(item, findMenu(handle)->items.size());
    } else {
        // By command, the new item goes just before the found item, inside whichever nested popup
        // holds it, and that popup is the one notified.
        const MenuItemRef ref = locateMenuItem(handle, item, false);
        if (!ref.item)
            return FALSE;
        target = ref.menu;
        index = static_cast<std::size_t>(ref.index);
    }
    Menu* menu = findMenu(target);
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(index),
                       platform::itemFromFlags(flags, newItem, content));
    platform::menuChanged(target);
    return TRUE;
}

BOOL ModifyMenuW(HMENU handle, UINT item, UINT flags, UINT_PTR newItem, LPCWSTR content) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item || !platform::validNewItem(flags, newItem))
        return FALSE;
    MenuItem replacement = platform::itemFromFlags(flags, newItem, content);
    // The old popup is destroyed unless the replacement keeps the same popup handle.
    if (ref.item->submenu && ref.item->submenu != replacement.submenu)
        DestroyMenu(ref.item->submenu);
    *ref.item = std::move(replacement);
    platform::menuChanged(ref.menu);
    return TRUE;
}

BOOL RemoveMenu(HMENU handle, UINT item, UINT flags) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item)
        return FALSE;
    // Unlike DeleteMenu, any popup the item held stays alive; keeping or destroying it is left to
    // the caller.
    Menu* menu = findMenu(ref.menu);
    menu->items.erase(menu->items.begin() + ref.index);
    platform::menuChanged(ref.menu);
    return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT item, UINT flags) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item)
        return FALSE;
    // The handle is read first because the erase in RemoveMenu leaves ref.item dangling.
    const HMENU submenu = ref.item->submenu;
    RemoveMenu(ref.menu, static_cast<UINT>(ref.index), MF_BYPOSITION);
    if (submenu)
        DestroyMenu(submenu);
    return TRUE;
}

namespace {

// Replaces the item's state bits of mask with those of flags; the previous
// bits, or nothing when there is no such item.
std::optional<UINT> changeState(HMENU handle, UINT item, UINT flags, UINT mask) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item)
        return std::nullopt;
    const UINT previous = ref.item->state & mask;
    // Only the masked bits change. For example, CheckMenuItem(m, 100, MF_CHECKED) on an unchecked
    // item sets MF_CHECKED and returns 0, while a bit such as MF_BYPOSITION in flags never reaches
    // the state.
    ref.item->state = (ref.item->state & ~mask) | (flags & mask);
    platform::menuChanged(ref.menu);
    return previous;
}

} // namespace

DWORD CheckMenuItem(HMENU handle, UINT item, UINT check) {
    const auto previous = changeState(handle, item, check, MF_CHECKED);
    return previous ? *previous : static_cast<DWORD>(-1);
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    const auto previous = changeState(handle, item, enable, MF_GRAYED | MF_DISABLED);
    // The previous grayed and disabled bits are returned as the BOOL itself, so 0 means the item
    // was enabled.
    return previous ? static_cast<BOOL>(*previous) : -1;
}

// Works only within the menu that holds the checked item. For first 100, last 102 and check 101 by
// command, item 101 becomes checked and radio-styled, items 100 and 102 lose their checks, and an
// item with id 103 or a popup is left untouched. The other items keep MFT_RADIOCHECK if they had
// it.
BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
    const bool byPosition = flags & MF_BYPOSITION;
    const MenuItemRef checked = locateMenuItem(handle, check, byPosition);
    if (!checked.item)
        return FALSE;
    Menu* menu = findMenu(checked.menu);
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        const UINT key = byPosition ? static_cast<UINT>(i) : item.id;
        if (item.submenu || key < first || key > last)
            continue;
        if (&item == checked.item) {
            item.state |= MF_CHECKED;
            item.type |= MFT_RADIOCHECK;
        } else {
            item.state &= ~UINT(MF_CHECKED);
        }
    }
    platform::menuChanged(checked.menu);
    return TRUE;
}

int GetMenuItemCount(HMENU handle) {
    const Menu* menu = findMenu(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    const MenuItemRef ref = locateMenuItem(handle, static_cast<UINT>(position), true);
    // The lookup comes before the sign test, but a negative position already fails in
    // locateMenuItem as a huge index.
    if (position < 0 || !ref.item || ref.item->submenu)
        return static_cast<UINT>(-1);
    return ref.item->id;
}

HMENU GetSubMenu(HMENU handle, int position) {
    const MenuItemRef ref = locateMenuItem(handle, static_cast<UINT>(position), true);
    return position >= 0 && ref.item ? ref.item->submenu : nullptr;
}

int GetMenuStringW(HMENU handle, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item)
        return 0;
    const std::wstring& text = ref.item->text;
    if (!buffer)
        return static_cast<int>(text.size());
    if (maxCount <= 0)
        return 0;
    // The count returned leaves out the terminator. For text "Open" and maxCount 3, n is 2, the
    // buffer gets "Op" and 0, and the call returns 2.
    const int n = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::wmemcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    const MenuItemRef ref = locateMenuItem(handle, item, flags & MF_BYPOSITION);
    if (!ref.item)
        return static_cast<UINT>(-1);
    UINT state = platform::stateFlags(*ref.item);
    if (ref.item->submenu)
        state = MF_POPUP | (state & 0xFF) | (static_cast<UINT>(GetMenuItemCount(ref.item->submenu) & 0xFF) << 8);
    return state;
}

BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
    const MenuItemRef ref = locateMenuItem(handle, item, byPosition);
    if (!ref.item || !info)
        return FALSE;
    const MenuItem& it = *ref.item;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = it.type;
    if (info->fMask & MIIM_STATE)
        info->fState = it.state;
    if (info->fMask & MIIM_ID)
        info->wID = it.submenu ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(it.submenu)) : it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it.submenu;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = it.bitmap;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // With room, cch returns the copied length: for 5 characters and cch 4, three are copied
        // and cch becomes 3. With no buffer or a zero cch, it returns the full length.
        if (info->dwTypeData && info->cch > 0) {
            const std::size_t n = std::min<std::size_t>(it.text.size(), info->cch - 1);
            std::wmemcpy(info->dwTypeData, it.text.data(), n);
            info->dwTypeData[n] = 0;
            info->cch = static_cast<UINT>(n);
        } else {
            info->cch = static_cast<UINT>(it.text.size());
        }
    }
    return TRUE;
}

namespace {

void applyItemInfo(MenuItem& item, LPCMENUITEMINFOW info) {
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        item.type = info->fType;
    if (info->fMask & MIIM_STATE)
        item.state = info->fState;
    if (info->fMask & MIIM_ID)
        item.id = info->wID;
    // A submenu that is neither null nor a live menu is ignored, while the other masked fields are
    // still applied.
    if ((info->fMask & MIIM_SUBMENU) && (!info->hSubMenu || findMenu(info->hSubMenu)))
        item.submenu = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        item.data = info->dwItemData;
    if (info->fMask & MIIM_BITMAP)
        item.bitmap = info->hbmpItem;
    // With MIIM_TYPE, text is taken only for a plain string type. A null dwTypeData clears the
    // text.
    const bool textType = (info->fMask & MIIM_TYPE) && !(info->fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
    if ((info->fMask & MIIM_STRING) || textType)
        item.text = info->dwTypeData ? info->dwTypeData : L"";
}

} // namespace

BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    const MenuItemRef ref = locateMenuItem(handle, item, byPosition);
    if (!ref.item || !info)
        return FALSE;
    applyItemInfo(*ref.item, info);
    platform::menuChanged(ref.menu);
    return TRUE;
}

BOOL InsertMenuItemW(HMENU handle, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    // A blank string item is inserted first through InsertMenuW, which clamps positions and
    // notifies, and is then filled from info.
    if (!info || !InsertMenuW(handle, item, (byPosition ? MF_BYPOSITION : 0) | MF_STRING, 0, L""))
        return FALSE;
    // The new item now stands where the given item stood.
    Menu* menu = findMenu(handle);
    // After a by-position insert with a past-end item, the new item is last. For 2 items and item
    // 5 it lands at index 2, which is min(5, 2).
    MenuItemRef ref = byPosition ? locateMenuItem(handle, std::min<UINT>(item, static_cast<UINT>(menu->items.size() - 1)), true)
                                 : MenuItemRef{};
    if (!byPosition) {
        // Found as the item just before the one that carried the id.
        ref = locateMenuItem(handle, item, false);
        // The item with the id is still found by search and now sits one place further on. The new
        // item is its predecessor in that same menu.
        ref = locateMenuItem(ref.menu, static_cast<UINT>(ref.index - 1), true);
    }
    applyItemInfo(*ref.item, info);
    platform::menuChanged(ref.menu);
    return TRUE;
}

BOOL GetMenuInfo(HMENU handle, LPMENUINFO info) {
    const Menu* menu = findMenu(handle);
    if (!menu || !info)
        return FALSE;
    // Only style and menu data are read or written. The menu bar reads MNS_CHECKORBMP from this
    // style when it builds popups.
    if (info->fMask & MIM_STYLE)
        info->dwStyle = menu->style;
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = menu->menuData;
    return TRUE;
}

BOOL SetMenuInfo(HMENU handle, LPCMENUINFO info) {
    Menu* menu = findMenu(handle);
    if (!menu || !info)
        return FALSE;
    // The fields info leaves out of fMask keep their values; nothing is rebuilt, so the new style
    // shows when a popup is next filled.
    if (info->fMask & MIM_STYLE)
        menu->style = info->dwStyle;
    if (info->fMask & MIM_MENUDATA)
        menu->menuData = info->dwMenuData;
    return TRUE;
}
