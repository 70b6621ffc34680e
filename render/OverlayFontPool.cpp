/*
 * Keeps overlay fonts in two maps keyed by point size: getFont tries the static part, then the
 * dynamic part, and only then builds into the dynamic part. creationOrder lists the dynamic keys
 * newest first and picks the font a full cache drops; the methods that walk both throw
 * std::logic_error when they disagree. Display lists are freed by disposeFont, not by destroying a
 * FontInfo, so each record goes through it before its map entry is erased.
 */
#include "OverlayFontPool.h"

#include "CodePage.h"
#include "GdiApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "Wgl.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Only the screen's DC is at hand here; every DC of the window layer has the
// screen's resolution and fonts, so it measures as the render view's would.
class ScreenDc {
public:
    // GetDC with a null window gives the screen's DC; the destructor releases it, so each return
    // from createFont gives it back.
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, m_dc); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace

OverlayFontPool::OverlayFontPool(const LOGFONTW& baseFont, int nrGlyphs) : baseFont(baseFont), nrGlyphs(nrGlyphs)
{
}

OverlayFontPool::~OverlayFontPool() { clear(); }

int OverlayFontPool::pointSizeToPixels(int pointSize, HDC deviceContext)
{
    // MulDiv rounds to the nearest integer: 12 points at 96 dots per inch give 12 × 96 / 72 = 16
    // pixels, and 20 points give 26.67, so 27.
    if (deviceContext)
        return MulDiv(pointSize, GetDeviceCaps(deviceContext, LOGPIXELSY), 72);
    const ScreenDc screen;
    return MulDiv(pointSize, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
}

std::unique_ptr<FontInfo> OverlayFontPool::createFont(int pointSize) const
{
    const ScreenDc screen;
    HDC dc = screen.get();
    const GLuint listBase = glGenLists(nrGlyphs);
    if (listBase == 0)
        return nullptr;
    auto font = std::make_unique<FontInfo>();
    font->pointSize = pointSize;
    font->nrGlyphs = nrGlyphs;
    font->listBase = listBase;

    LOGFONTW logFont = baseFont;
    logFont.lfHeight = pointSizeToPixels(pointSize, dc);
    font->pixelHeight = logFont.lfHeight;
    HFONT gdiFont = CreateFontIndirectW(&logFont);
    HGDIOBJ previous = SelectObject(dc, gdiFont);
    // Lists for codes 0 to nrGlyphs - 1 are built first, then the metrics; the first failure skips
    // the rest, including the width loop.
    bool built = gdiFont && wglUseFontBitmapsA(dc, 0, static_cast<DWORD>(nrGlyphs), listBase) &&
                 GetTextMetricsW(dc, &font->metrics);
    // Measured as the lists were built: code c is byte c of code page 1252,
    // whose characters 0x80 to 0x9F are not the Unicode codes 0x80 to 0x9F.
    font->widths.resize(static_cast<std::size_t>(nrGlyphs));
    for (int c = 0; built && c < nrGlyphs; ++c) {
        const char byte = static_cast<char>(c);
        const std::wstring wide = platform::cp1252ToWide(std::string_view(&byte, 1));
        // A byte whose conversion does not give exactly one wide character is measured as code 0;
        // byte 0x80, for one, is the euro sign U+20AC.
        const UINT code = wide.size() == 1 ? static_cast<UINT>(wide[0]) : 0u;
        built = GetCharABCWidthsW(dc, code, code, &font->widths[static_cast<std::size_t>(c)]);
    }
    // The previous font is put back before gdiFont is deleted, since a font still selected into a
    // DC must not be deleted.
    SelectObject(dc, previous);
    DeleteObject(gdiFont);
    if (!built) {
        disposeFont(font.get());
        return nullptr;
    }
    return font;
}

void OverlayFontPool::disposeFont(FontInfo* fontInfo)
{
    if (!fontInfo)
        throw std::invalid_argument("OverlayFontPool::disposeFont() : fontInfo argument is null!");
    // listBase 0 marks lists already freed, so disposing a record twice deletes its lists once.
    if (fontInfo->listBase != 0) {
        glDeleteLists(fontInfo->listBase, fontInfo->nrGlyphs);
        fontInfo->listBase = 0;
    }
    fontInfo->widths.clear();
    fontInfo->widths.shrink_to_fit();
    fontInfo->nrGlyphs = 0;
    fontInfo->pointSize = 0;
    fontInfo->pixelHeight = 0;
}

FontInfo* OverlayFontPool::getFont(int pointSize)
{
    // A size is in at most one part: addToStaticPool moves a cached size instead of building it
    // again, and this lookup returns a static font before the cache is searched.
    if (auto it = staticPool.find(pointSize); it != staticPool.end())
        return it->second.get();
    if (auto it = dynamicPool.find(pointSize); it != dynamicPool.end())
        return it->second.get();
    std::unique_ptr<FontInfo> font = createFont(pointSize);
    if (!font)
        return nullptr;
    FontInfo* result = font.get();
    dynamicPool.emplace(pointSize, std::move(font));
    creationOrder.push_front(pointSize);
    // Example: with five cached sizes, a sixth goes to the front and the size at the back is
    // disposed, so the returned font is never the one dropped.
    if (dynamicPool.size() > maxPoolSize) {
        const int oldest = creationOrder.back();
        creationOrder.pop_back();
        auto it = dynamicPool.find(oldest);
        disposeFont(it->second.get());
        dynamicPool.erase(it);
    }
    return result;
}

bool OverlayFontPool::addToStaticPool(int pointSize)
{
    if (staticPool.size() > maxPoolSize)
        throw std::logic_error("OverlayFontPool::addToStaticPool() : internal state of OverlayFontPool is inconsistent!");
    if (staticPool.size() == maxPoolSize)
        return false;
    if (staticPool.count(pointSize))
        return true;
    // Moving keeps the display lists and takes the size out of creationOrder, so the cache can no
    // longer drop it.
    if (dynamicPool.count(pointSize)) {
        moveFromDynamicToStaticPool(pointSize);
        return true;
    }
    std::unique_ptr<FontInfo> font = createFont(pointSize);
    if (!font)
        return false;
    staticPool.emplace(pointSize, std::move(font));
    return true;
}

bool OverlayFontPool::removeFromStaticPool(int pointSize)
{
    auto it = staticPool.find(pointSize);
    if (it == staticPool.end())
        return false;
    // disposeFont first: erasing the entry frees the record but not its display lists.
    disposeFont(it->second.get());
    staticPool.erase(it);
    return true;
}

void OverlayFontPool::moveFromDynamicToStaticPool(int pointSize)
{
    auto it = dynamicPool.find(pointSize);
    if (staticPool.count(pointSize) || it == dynamicPool.end())
        throw std::logic_error("OverlayFontPool::moveFromDynamicToStaticPool() : preconditions are not met!");
    // Every dynamic key must be in creationOrder; a miss means the two have drifted apart.
    auto order = std::find(creationOrder.begin(), creationOrder.end(), pointSize);
    if (order == creationOrder.end())
        throw std::logic_error(
            "OverlayFontPool::moveFromDynamicToStaticPool() : internal state of OverlayFontPool is inconsistent!");
    creationOrder.erase(order);
    // Only the unique_ptr moves, so a FontInfo pointer handed out earlier still points to the same
    // record.
    staticPool.emplace(pointSize, std::move(it->second));
    dynamicPool.erase(it);
}

void OverlayFontPool::clearDynamicPool()
{
    for (auto it = dynamicPool.begin(); it != dynamicPool.end();) {
        auto order = std::find(creationOrder.begin(), creationOrder.end(), it->first);
        if (order == creationOrder.end())
            throw std::logic_error(
                "OverlayFontPool::clearDynamicPool() : internal state of OverlayFontPool is inconsistent!");
        creationOrder.erase(order);
        disposeFont(it->second.get());
        it = dynamicPool.erase(it);
    }
    if (!creationOrder.empty())
        throw std::logic_error("OverlayFontPool::clearDynamicPool() : internal state of OverlayFontPool is inconsistent!");
}

void OverlayFontPool::clearStaticPool()
{
    for (auto& [size, font] : staticPool)
        disposeFont(font.get());
    staticPool.clear();
}

void OverlayFontPool::clear()
{
    clearStaticPool();
    clearDynamicPool();
}
