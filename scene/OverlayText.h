#pragma once
// Measuring and drawing overlay text with a font of the overlay font pool.
// Texts are converted to code page 1252, the codes of the glyph lists. A
// missing font (none could be built) measures as empty and draws nothing.

#include "OverlayFontPool.h"

#include <string>

// Sum of the glyphs' advances, in pixels.
int getOverlayTextWidth(const FontInfo* font, const std::wstring& text);
// tmHeight; 0 without a font.
int getOverlayLineHeight(const FontInfo* font);
// Draws the text with its baseline starting at window pixel (x, y), counted
// from the top-left corner of the viewport. The colour must be set before:
// the raster position takes the current colour.
void drawOverlayText(const FontInfo* font, int x, int y, const std::wstring& text);
