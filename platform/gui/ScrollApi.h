#pragma once
// Scroll bar state: of a scroll-bar control (SB_CTL) or of a window's own
// bars (SB_HORZ, SB_VERT; kept, though the layer does not draw them yet).
// Setting clamps as Windows does: the page to the range's size, the position
// to [min, max - page + 1].

#include "WinControlTypes.h"

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
