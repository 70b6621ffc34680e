#pragma once
// The Qt application of the toolkit's tests, a parent window for the
// controls under test and reading back what they painted.

#include "CWnd.h"
#include "MessagePump.h"

#include <vector>

namespace uitest {

// A visible pop-up, 600 x 400 unless another size is asked for at its
// first use in a test; destroyed at the end of each test.
CWnd& parentWindow(SIZE size = {600, 400});
// The message pump of every window test.
using dravo::test::pump;
using dravo::test::pumpUntil;
// Registers a toolbar resource of that id: buttons (0 a separator) and a
// strip of one image per button of the given colours, each image light grey
// (the transparent colour) with a filled square in its middle, which covers
// the image's centre pixel and leaves a 3-pixel margin.
void registerToolbarResource(UINT id, SIZE imageSize, const std::vector<UINT>& buttons,
                             const std::vector<COLORREF>& colours);
// A client pixel of a window as last painted.
COLORREF clientPixel(HWND hwnd, int x, int y);

} // namespace uitest
