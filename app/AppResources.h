#pragma once
// Ids of the application's resources (string table, menus, accelerators,
// toolbars, icons, cursors, bitmaps) and the registration of its string
// table. The binary resources are embedded by the build
// (dravo_app_resources in resources/CMakeLists.txt).

#include "WinTypes.h"

// Menu, accelerators, main toolbar, icon and title of the main frame.
inline constexpr UINT IDR_MAINFRAME = 128;

// Adds the application's string table; called once at start-up (and by tests).
void registerAppResources();
