#pragma once
// What the two 8-bit conversion dialogs share: the mapping of a value
// window onto the 256 grey levels of their preview, filling the preview
// picture from 16-bit values through it, and their Apply button.

#include "CDib.h"
#include "CImgWnd.h"

#include <cstdint>
#include <functional>

namespace eightbit {

// The controls of the template both dialogs are made from.
namespace controls {
inline constexpr unsigned IDC_UNITS = 1567;
inline constexpr unsigned IDC_HISTOGRAM = 1568;
inline constexpr unsigned IDC_LOW_SLIDER = 1569;
inline constexpr unsigned IDC_HIGH_SLIDER = 1570;
inline constexpr unsigned IDC_PREVIEW = 1571;
inline constexpr unsigned IDC_LOW = 1572;
inline constexpr unsigned IDC_HIGH = 1573;
inline constexpr unsigned IDC_APPLY = 1574;
inline constexpr unsigned IDC_KILL_FOCUS = 1577;
} // namespace controls

// v truncated toward zero and held to int's range; NaN gives 0.
int truncToInt(double v);

// trunc((v - low) * 256 / (high - low + 1)), held to 0 .. 255; a window
// whose ends cross maps everything to 0.
std::uint8_t previewValue(std::int64_t v, std::int64_t low, std::int64_t high);

// Fills an 8-bit picture of width x height (made anew when its size
// differs); value(x, row) gives the stored value for picture row `row`
// counted from the bottom row of the picture.
void fillPreview(CDib& picture, int width, int height, std::int64_t low, std::int64_t high,
                 const std::function<std::int64_t(int x, int row)>& value);

// The window changed: the preview is out of date until the next apply, and
// the dialog's Apply button says so.
void enableApply(CWnd& dialog, bool& applyPending);
// Draws the preview anew for the window low .. high when it is out of date
// (fillPreview), and disables the dialog's Apply button until the next
// change.
void applyWindow(CWnd& dialog, bool& applyPending, CImgWnd& preview, int width, int height, std::int64_t low,
                 std::int64_t high, const std::function<std::int64_t(int x, int row)>& value);

} // namespace eightbit
