#pragma once
// The private messages of the main window: what other windows and the scene
// send or post to it. The scene's own notifications are in AppMessages.h.

#include "AppMessages.h"

#define UWM_REDRAW_VIEW (WM_USER + 0x02)
#define UWM_UPDATE_TITLE (WM_USER + 0x0A)
#define UWM_DATASET_LOADED (WM_USER + 0x0C)
#define UWM_DATASET_CLEARED (WM_USER + 0x2B)
