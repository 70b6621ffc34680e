#pragma once
// The image encoder for one of the formats the program saves.

#include "Guid.h"

// formatIndex: 0 BMP, 1 JPEG, 2 TIFF, 3 PNG. Returns the encoder's position
// in the system's list (searched from its end) and its class id, or -1.
int findImageEncoder(int formatIndex, CLSID* classId);
