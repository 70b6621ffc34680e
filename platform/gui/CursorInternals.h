#pragma once
// The hot spot of a cursor, for GetIconInfo.

#include "WinTypes.h"

namespace platform {

// False when the handle names no cursor. The system arrows point with
// their top-left corner; the other system cursors with their centre.
bool cursorHotSpot(HCURSOR cursor, DWORD& x, DWORD& y);

} // namespace platform
