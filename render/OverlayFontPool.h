#pragma once
// The bitmap fonts that the overlays draw their text with: one display list
// per glyph of code page 1252, built from a GDI font, measured once, and kept
// by point size. The static part holds the sizes kept for the whole run
// (at most 5); the dynamic part caches at most 5 further sizes and drops
// the one built longest ago when a sixth is built.
//
// Every operation that builds or disposes a font needs the renderer's
// OpenGL context current.

#include "WinGdiTypes.h"
#include "WinTypes.h"

#include <GL/glew.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

struct FontInfo {
    int pointSize = 0;
    // The height the GDI font was created with.
    int pixelHeight = 0;
    // Glyphs of the character codes 0 .. nrGlyphs - 1.
    int nrGlyphs = 0;
    // The list of glyph 0; glyph c is listBase + c. 0 when none are held.
    GLuint listBase = 0;
    // Per glyph, in pixels.
    std::vector<ABC> widths;
    TEXTMETRICW metrics{};
};

class OverlayFontPool {
public:
    static constexpr std::size_t maxPoolSize = 5;

    OverlayFontPool(const LOGFONTW& baseFont, int nrGlyphs);
    ~OverlayFontPool();
    OverlayFontPool(const OverlayFontPool&) = delete;
    OverlayFontPool& operator=(const OverlayFontPool&) = delete;

    // The font of that size, built into the dynamic part when neither part
    // has it; null when it cannot be built. A dynamic font may be dropped by
    // any later request: use it at once and ask again next time.
    FontInfo* getFont(int pointSize);
    // False when the static part is full (even for a size it holds) or the
    // font cannot be built.
    bool addToStaticPool(int pointSize);
    bool removeFromStaticPool(int pointSize);
    // Moves a cached font into the static part without rebuilding it.
    void moveFromDynamicToStaticPool(int pointSize);
    void clearStaticPool();
    void clearDynamicPool();
    void clear();

    // Builds one font; null when no display lists can be had (no current
    // context) or the glyphs cannot be made.
    std::unique_ptr<FontInfo> createFont(int pointSize) const;
    // Releases the lists and widths the record holds.
    static void disposeFont(FontInfo* fontInfo);
    // Points to pixels at the DC's vertical resolution; with no DC, the
    // screen's.
    static int pointSizeToPixels(int pointSize, HDC deviceContext = nullptr);

    std::size_t getStaticPoolSize() const { return staticPool.size(); }
    std::size_t getDynamicPoolSize() const { return dynamicPool.size(); }
    // The cached sizes, built last first.
    const std::deque<int>& getCreationOrder() const { return creationOrder; }

private:
    using Pool = std::map<int, std::unique_ptr<FontInfo>>;

    LOGFONTW baseFont;
    int nrGlyphs;
    Pool staticPool;
    Pool dynamicPool;
    std::deque<int> creationOrder;
};
