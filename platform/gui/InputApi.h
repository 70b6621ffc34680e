#pragma once
// Mouse capture, mouse tracking, keyboard focus and key state.

#include "WinUserTypes.h"

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
// The window of those hwnd owns (itself included) that was active last: the
// active window when hwnd owns it, else hwnd.
HWND GetLastActivePopup(HWND hwnd);

// State as of the message last retrieved from the queue: high bit down,
// low bit toggled.
SHORT GetKeyState(int virtualKey);
// State now: high bit down.
SHORT GetAsyncKeyState(int virtualKey);

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
