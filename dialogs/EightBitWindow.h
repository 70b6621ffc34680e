#pragma once
// What the two 8-bit conversion dialogs share: the mapping of a value
// window onto the 256 grey levels of their preview, and filling the preview
// picture from 16-bit values through it.

#include "SlicePicture.h"

#include <cstdint>
#include <functional>

namespace eightbit {

// trunc((v - low) * 256 / (high - low + 1)), held to 0 .. 255; a window
// whose ends cross maps everything to 0.
std::uint8_t previewValue(std::int64_t v, std::int64_t low, std::int64_t high);

// Fills an 8-bit picture of width x height (made anew when its size
// differs); value(x, row) gives the stored value for picture row `row`
// counted from the bottom row of the picture.
void fillPreview(SlicePicture& picture, int width, int height, std::int64_t low, std::int64_t high,
                 const std::function<std::int64_t(int x, int row)>& value);

} // namespace eightbit
