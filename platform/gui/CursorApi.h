#pragma once
// Mouse cursors: the system cursors by their IDC_ numbers, shown as the
// matching Qt cursor shapes over the window that has the mouse.

#include "WinTypes.h"

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL DestroyCursor(HCURSOR cursor);
