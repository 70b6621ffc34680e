#pragma once
// Conversions between COLORREF values, RGB triples and hue-saturation-value.

#include "HSVtriplet.h"
#include "RGBtriplet.h"
#include "WinTypes.h"

// Red is the low byte, then green, then blue.
RGBtriplet colorrefToRGB(COLORREF c);
// Components are expected in [0, 1]; outside it each wraps within its byte.
// A component too large for an int, or not a number, gives the byte 0.
COLORREF RGBtoColorref(const RGBtriplet& t);
// A grey gives (0, 0, value).
HSVtriplet RGBtoHSV(const RGBtriplet& t);
// Hue h at full saturation and value v; throws std::runtime_error for a hue
// outside [0, 7). Keeps the sector of the last hue process-wide.
RGBtriplet HVtoRGB(float h, float v);

// The integer sector of a hue, floor(h); -1 for a hue that is no number or
// lies far outside the hue range, so that it never reaches an int conversion
// and the callers reject it as out of range.
int hueSector(float h);
