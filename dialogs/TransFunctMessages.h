#pragma once
// The private messages of the transfer-function editor: what its curve
// window and preview tell the editor, and what the editor tells the main
// window (wParam and lParam 0).

#include "WinMessages.h"

// Sent by the curve window to the editor and by the editor to the main
// window after the selected channel's transfer function changed.
#define UWM_TRANS_FUNCT_CHANGED (WM_USER + 0x06)
// Posted by the preview to its editor, never the frame.
#define UWM_RESET_TRANS_FUNCT_RANGE (WM_USER + 0x23)
// Posted by the editor after its range changed.
#define UWM_TRANS_FUNCT_RANGE_CHANGED (WM_USER + 0x24)
