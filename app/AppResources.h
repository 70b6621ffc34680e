#pragma once
// Ids of the application's resources (string table, menus, accelerators,
// toolbars, icons, cursors, bitmaps) and the registration of its string
// table. The binary resources are embedded by the build
// (dravo_app_resources in resources/CMakeLists.txt).

#include "WinTypes.h"

// Menu, accelerators, main toolbar, icon and title of the main frame.
inline constexpr UINT IDR_MAINFRAME = 128;

// The toolbar that only lends its images to the menu (lighting items).
inline constexpr UINT IDR_MENU_IMAGES = 176;

// Tooltip and prompt of the cutting-mode buttons, which open the
// cutting/clipping drop-down.
inline constexpr UINT IDS_CUTTING_SHAPE_DROPDOWN = 104;

// The render view's cursors: a hand for moves, circular arrows for
// rotations, a magnifier for the view-angle drag.
inline constexpr UINT IDC_HAND_CURSOR = 131;
inline constexpr UINT IDC_ROTATE_CURSOR = 134;
inline constexpr UINT IDC_ZOOM_CURSOR = 1044;

// Adds the application's string table; called once at start-up (and by tests).
void registerAppResources();
