/*
 * Wraps one menu handle, m_hMenu, which is null until a create, load or Attach call fills it.
 * Nearly every inline member passes m_hMenu as the first argument of the system call of the same
 * name and returns its result unchanged, so failure values are the system's own. Copying is
 * deleted so one handle is never held by two owning objects; GetSubMenu and FromHandle hand out
 * borrowed wrappers instead.
 */
#pragma once
// The framework's menu object: a CMenu owns the menu it created, loaded or
// attached and destroys it with itself; FromHandle gives temporary objects
// that only borrow a menu (freed with DeleteTempMap at idle time).

#include "CString.h"
#include "MenuApi.h"

class CWnd;

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();

    HMENU m_hMenu = nullptr;

    static CMenu* FromHandle(HMENU menu);
    static void DeleteTempMap();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // Both this and the conversion operator return the raw handle without a null check, so a CMenu
    // can be passed wherever an HMENU is expected.
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT resourceId);
    BOOL LoadMenu(LPCWSTR resourceName);
    BOOL DestroyMenu();

    // A position with no popup gives a null handle from the system, which is passed to FromHandle
    // as is; the result is a borrowed wrapper, not one to delete.
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuString(UINT item, LPWSTR buffer, int maxCount, UINT flags) const {
        return ::GetMenuStringW(m_hMenu, item, buffer, maxCount, flags);
    }
    int GetMenuString(UINT item, CString& text, UINT flags) const;

    // The defaults, newItem 0 and content null, suit flags that carry no id or text, such as a
    // separator.
    BOOL AppendMenu(UINT flags, UINT_PTR newItem = 0, LPCWSTR content = nullptr) {
        return ::AppendMenuW(m_hMenu, flags, newItem, content);
    }
    BOOL InsertMenu(UINT item, UINT flags, UINT_PTR newItem = 0, LPCWSTR content = nullptr) {
        return ::InsertMenuW(m_hMenu, item, flags, newItem, content);
    }
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newItem = 0, LPCWSTR content = nullptr) {
        return ::ModifyMenuW(m_hMenu, item, flags, newItem, content);
    }
    BOOL RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }
    BOOL DeleteMenu(UINT item, UINT flags) { return ::DeleteMenu(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check)); }
    UINT EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
        return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
    }
    // byPosition FALSE means item is a command id; TRUE means a zero-based position.
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFOW info, BOOL byPosition = FALSE) const {
        return ::GetMenuItemInfoW(m_hMenu, item, byPosition, info);
    }
    BOOL SetMenuItemInfo(UINT item, LPCMENUITEMINFOW info, BOOL byPosition = FALSE) {
        return ::SetMenuItemInfoW(m_hMenu, item, byPosition, info);
    }
    BOOL GetMenuInfo(LPMENUINFO info) const { return ::GetMenuInfo(m_hMenu, info); }
    BOOL SetMenuInfo(LPCMENUINFO info) { return ::SetMenuInfo(m_hMenu, info); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};
