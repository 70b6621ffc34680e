/*
 * Measures and draws strings with a font's per-glyph widths and display lists, after converting
 * them to code page 1252 bytes.
 */
#include "OverlayText.h"

#include "CodePage.h"

int getOverlayTextWidth(const FontInfo* font, const std::wstring& text)
{
    if (!font)
        return 0;
    int width = 0;
    for (unsigned char byte : platform::wideTo1252(text)) {
        // Codes past the width table add no width.
        if (byte < font->widths.size()) {
            const ABC& abc = font->widths[byte];
            // A glyph's advance is its A, B and C spacings summed; A and C can be negative.
            width += abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
        }
    }
    return width;
}

int getOverlayLineHeight(const FontInfo* font) { return font ? font->metrics.tmHeight : 0; }

void drawOverlayText(const FontInfo* font, int x, int y, const std::wstring& text)
{
    if (!font || font->listBase == 0)
        return;
    const std::string bytes = platform::wideTo1252(text);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Saving the list state restores the caller's list base afterwards.
    glPushAttrib(GL_LIST_BIT);
    // Window positions count from the bottom, so y is flipped: at height 600, y = 100 lands at
    // 500.
    glWindowPos2i(x, viewport[3] - y);
    glListBase(font->listBase);
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    glPopAttrib();
}
