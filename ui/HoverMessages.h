#pragma once
// The two messages a hover button or hover view posts to its parent window.
// wParam is the posting object itself (CHoverButton* or CHoverView*), not its
// window handle, so the receiver compares it with its own members; lParam 0.
// They lie in the frame's private message range (the others are in
// scene/AppMessages.h), which keeps these two numbers free.

#include "WinMessages.h"

#define UWM_PLANE_BUTTON_HOVER (WM_USER + 0x11)
#define UWM_PLANE_BUTTON_LEAVE (WM_USER + 0x12)
