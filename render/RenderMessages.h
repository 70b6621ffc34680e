#pragma once
// The private message that the render context posts to the main window.

#include "WinMessages.h"

// wParam: frames per second × 10.
#define UWM_FPS (WM_USER + 0x10)
