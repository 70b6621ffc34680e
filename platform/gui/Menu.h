#pragma once
// The menu model inside the layer: what Windows keeps per HMENU. The Qt
// menus that show a menu are built from it each time they open.

#include "WinUserTypes.h"

#include <string>
#include <vector>

namespace platform {

struct MenuItem {
    UINT type = MFT_STRING;  // MFT_* bits
    UINT state = 0;          // MFS_* bits
    UINT id = 0;
    HMENU submenu = nullptr;
    std::wstring text;
    HBITMAP bitmap = nullptr;  // hbmpItem: a bitmap or HBMMENU_CALLBACK
    ULONG_PTR data = 0;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
    DWORD style = 0;  // MNS_*
    ULONG_PTR menuData = 0;
    HWND window = nullptr;  // the window whose menu bar this is
};

Menu* findMenu(HMENU handle);

// An item found by command id (searched through the popups) or position.
struct MenuItemRef {
    HMENU menu = nullptr;
    int index = -1;
    MenuItem* item = nullptr;
};
MenuItemRef locateMenuItem(HMENU menu, UINT item, bool byPosition);

// Tells the window that shows the menu (or a menu holding it) that it changed.
void menuChanged(HMENU menu);

} // namespace platform
