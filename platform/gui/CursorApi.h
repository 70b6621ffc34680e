#pragma once
// Mouse cursors: the system cursors by their IDC_ numbers, shown as the
// matching Qt cursor shapes, and the program's own cursors from its cursor
// resources (an image with a "HotSpot" text entry "x,y", PNG as a rule),
// shown over the window that has the mouse.

#include "WinTypes.h"

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL DestroyCursor(HCURSOR cursor);
