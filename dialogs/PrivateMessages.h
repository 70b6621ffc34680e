#pragma once
// The private messages of the main window: what other windows and the scene
// send or post to it. The scene's and the renderer's own notifications are
// in AppMessages.h, the hover pair of the hover controls in HoverMessages.h,
// the transfer-function editor's in TransFunctMessages.h.
// wParam and lParam are 0 unless said.

#include "AppMessages.h"
#include "HoverMessages.h"
#include "TransFunctMessages.h"

// Sent: the frame repaints the view before SendMessage returns.
#define UWM_REDRAW_VIEW (WM_USER + 0x02)
#define UWM_UPDATE_TITLE (WM_USER + 0x0A)
// Sent. wParam: a key code (arrows, Home, Page Up, 'R', 'L', 'U', 'D', 'F',
// 'B') or a plane step 0 to 11; lParam: 0 the camera or object, 1 the
// clipping box, 2 the cutting shape.
#define UWM_STEP_MOVE (WM_USER + 0x0B)
// Sent at the end of a dataset load: the frame follows it and repaints the
// view before SendMessage returns.
#define UWM_DATASET_LOADED (WM_USER + 0x0C)
// Sent by the view options' angle slider.
#define UWM_VIEW_ANGLE_EDITED (WM_USER + 0x0E)
// Sent by the flight recorder after it applied a key frame.
#define UWM_KEY_FRAME_APPLIED (WM_USER + 0x0F)
// wParam: plane index; lParam: 0 clipping box, 1 cutting shape.
#define UWM_HIGHLIGHT_PLANE (WM_USER + 0x15)
// lParam: 0 clipping box, 1 cutting shape.
#define UWM_RESET_HIGHLIGHT_PLANE (WM_USER + 0x16)
// wParam: plane index; lParam: the button. Reserved: nothing sends it.
#define UWM_PLANE_BUTTON_STATE (WM_USER + 0x18)
// Sent by the lighting options after a light or material change.
#define UWM_LIGHT_SOURCE_CHANGED (WM_USER + 0x19)
// Sent by the flight recorder after each interpolated playback frame.
#define UWM_FRAME_INTERPOLATED (WM_USER + 0x1C)
// Sent by the view options: background cube size, background type.
#define UWM_CUBE_SIZE_CHANGED (WM_USER + 0x1F)
#define UWM_BCKGRND_CHANGED (WM_USER + 0x20)

// The channel messages of the volume grid, passed on by its dialog.
// wParam is the channel's single index where one is named.
#define UWM_VOL_CHANNEL_SELECTED (WM_USER + 0x26)
// lParam: 1 active, 0 inactive.
#define UWM_VOL_CHANNEL_ACTIVE (WM_USER + 0x27)
// lParam: a std::wstring made with new; the frame deletes it in every case.
#define UWM_VOL_CHANNEL_LABEL (WM_USER + 0x28)
// lParam: weight in percent, 0 to 100.
#define UWM_VOL_CHANNEL_WEIGHT (WM_USER + 0x29)
// lParam: the COLORREF of the named channel's base colour.
#define UWM_VOL_CHANNEL_COLOR (WM_USER + 0x2A)
// Sent when the dataset was cleared; the view is repainted as for
// UWM_DATASET_LOADED.
#define UWM_DATASET_CLEARED (WM_USER + 0x2B)
#define UWM_ALL_VOL_CHANNELS_ACTIVE (WM_USER + 0x2C)
#define UWM_ALL_VOL_CHANNELS_INACTIVE (WM_USER + 0x2D)
#define UWM_RESET_VOL_CHANNEL_WEIGHTS (WM_USER + 0x2E)
// lParam: cutting mode 0 none, 1 cutting, 2 clipping.
#define UWM_VOL_CHANNEL_CUTTING_MODE (WM_USER + 0x30)
#define UWM_TOGGLE_CUTTING_MODES (WM_USER + 0x31)
