#pragma once
// Menus and accelerator tables. A menu is an object of the layer addressed
// by an HMENU; a window's menu bar and every popup the program opens are
// built from it when they are shown, so changes to the model show the next
// time a menu opens. Menus and accelerator tables load from resources
// written in the resource-script form described in docs/platform.md.

#include "WinUserTypes.h"

struct MENUITEMINFOW {
    UINT cbSize = sizeof(MENUITEMINFOW);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPWSTR dwTypeData = nullptr;
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using LPCMENUITEMINFOW = const MENUITEMINFOW*;
static_assert(sizeof(MENUITEMINFOW) == 80);

struct MENUINFO {
    DWORD cbSize = sizeof(MENUINFO);
    DWORD fMask = 0;
    DWORD dwStyle = 0;
    UINT cyMax = 0;
    HBRUSH hbrBack = nullptr;
    DWORD dwContextHelpID = 0;
    ULONG_PTR dwMenuData = 0;
};
using LPMENUINFO = MENUINFO*;
using LPCMENUINFO = const MENUINFO*;
static_assert(sizeof(MENUINFO) == 40);

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude{};
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the popups its items hold.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// Loads menu resource `name` (MAKEINTRESOURCE id) of the program.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

// item is a command id (MF_BYCOMMAND, searched through the popups too) or a
// position (MF_BYPOSITION). newItem is a command id, or the popup's HMENU
// with MF_POPUP; content is the text (MF_STRING), the item data
// (MF_OWNERDRAW) or a bitmap (MF_BITMAP).
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, LPCWSTR content);
BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR newItem, LPCWSTR content);
BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR newItem, LPCWSTR content);
// RemoveMenu keeps a popup the item held; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// Both return the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED
// bits), -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command id of the item at a position; -1 for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's text; with a null buffer its length.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
// Type and state flags of the item; for a popup the high byte holds its item count.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
BOOL GetMenuInfo(HMENU menu, LPMENUINFO info);
BOOL SetMenuInfo(HMENU menu, LPCMENUINFO info);

// The menu bar of a top-level window: it takes its room at the top of the
// window's non-client area.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
// The window menu of a window, made on first request with its Close item
// (SC_CLOSE). The menu is not shown; while its Close item is greyed or
// disabled, SC_CLOSE (the desktop's close button, Alt+F4) does nothing.
// revert TRUE drops the window's copy and returns null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Opens the popup at a screen point and runs until it closes. The owner
// gets WM_INITMENUPOPUP first and, unless TPM_RETURNCMD, the chosen
// command as WM_COMMAND (posted). With TPM_RETURNCMD the result is the
// chosen id (0 for none); otherwise TRUE when something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params);

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// With a null destination the number of entries.
int CopyAcceleratorTableW(HACCEL table, LPACCEL destination, int count);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// A key-down (WM_KEYDOWN, WM_SYSKEYDOWN) or character whose key and
// Ctrl/Shift/Alt state match an entry becomes WM_COMMAND (HIWORD 1) sent to
// hwnd; returns TRUE then, and the message must not be dispatched.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

inline HMENU LoadMenu(HINSTANCE instance, LPCWSTR name) { return LoadMenuW(instance, name); }
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR n, LPCWSTR c) { return AppendMenuW(m, f, n, c); }
inline BOOL InsertMenu(HMENU m, UINT i, UINT f, UINT_PTR n, LPCWSTR c) { return InsertMenuW(m, i, f, n, c); }
inline BOOL ModifyMenu(HMENU m, UINT i, UINT f, UINT_PTR n, LPCWSTR c) { return ModifyMenuW(m, i, f, n, c); }
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name) { return LoadAcceleratorsW(instance, name); }
inline int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) { return TranslateAcceleratorW(hwnd, table, msg); }
