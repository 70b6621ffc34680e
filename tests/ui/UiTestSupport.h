#pragma once
// The Qt application of the toolkit's tests, a parent window for the
// controls under test and reading back what they painted.

#include "CWnd.h"

namespace uitest {

// A visible 600 x 400 pop-up, destroyed at the end of each test.
CWnd& parentWindow();
// Dispatches everything waiting.
void pump();
// A client pixel of a window as last painted.
COLORREF clientPixel(HWND hwnd, int x, int y);

} // namespace uitest
