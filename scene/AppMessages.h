#pragma once
// Private messages that the scene posts to the main window (wParam and
// lParam 0 unless said); the render context's own is in RenderMessages.h.

#include "RenderMessages.h"
#include "WinMessages.h"

#define UWM_CAMERA_POS_CHANGED (WM_USER + 0x07)
#define UWM_VIEW_ANGLE_CHANGED (WM_USER + 0x08)
#define UWM_OBJECT_POS_CHANGED (WM_USER + 0x09)
// WM_USER + 0x10 is the render context's UWM_FPS.
// WM_USER + 0x11 and 0x12 are the hover pair of ui/HoverMessages.h.
// wParam: plane index.
#define UWM_PLANE_DRAG_START (WM_USER + 0x13)
#define UWM_PLANE_DRAG_END (WM_USER + 0x14)
#define UWM_LIGHT_MOVED (WM_USER + 0x21)
#define UWM_TRANS_FUNCT_PREVIEW_BAR_MOVED (WM_USER + 0x2F)
