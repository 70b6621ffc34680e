#pragma once
// The monitors of the desktop as the window functions see them: Qt's
// screens, or a layout a test sets so that placement rules can be checked
// against known screen sizes.

#include "WinGeometry.h"

#include <vector>

namespace platform {

struct Monitor {
    RECT area{};  // the whole monitor, in virtual-screen coordinates
    RECT work{};  // without the desktop's panels
};

// The primary monitor first; never empty.
std::vector<Monitor> monitors();
// Replaces Qt's screens until called with an empty list.
void setMonitorsForTesting(std::vector<Monitor> layout);

// Whether a window manager runs on the desktop, which frames, places,
// maximises and restores top-level windows; without one a request to
// maximise a window changes nothing that the user sees.
bool desktopManagesWindows();

} // namespace platform
