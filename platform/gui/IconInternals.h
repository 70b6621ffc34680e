#pragma once
// The picture of an icon, for the widgets that show it.

#include "WinTypes.h"

#include <QImage>

namespace platform {

// Empty for a stale handle or a system icon.
QImage iconImage(HICON icon);

} // namespace platform
