/*
 * Compiles one OpenGL display list per glyph of the DC's selected font. The two public entry
 * points differ only in how a code becomes a wchar_t. useFontBitmaps first gathers every glyph's
 * ABC widths, then sizes a single GlyphCanvas to the widest black box and the font height. Each
 * glyph is drawn into the canvas, reduced to one bit a pixel, and stored as a glBitmap list. The
 * pixel-unpack state is pushed before the loop and popped after it, and the first GL error stops
 * the work, leaving the lists already compiled in place.
 */
#include "Wgl.h"

#include "CodePage.h"
#include "DibApi.h"
#include "GdiApi.h"
#include "TextApi.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Glyph images are drawn white on black and read back at 32 bits; a pixel
// is set where the (antialiased) glyph covers at least half of it.
constexpr int kCoverageThreshold = 128;

// A memory DC and bitmap compatible with the reference DC, holding the font; the destructor
// restores both selections before it deletes anything.
struct GlyphCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
    int width = 0;
    int height = 0;

    // When the DC or bitmap cannot be made, the old selections stay null, so valid() reports
    // false.
    GlyphCanvas(HDC reference, HGDIOBJ font, int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(reference);
        bitmap = CreateCompatibleBitmap(reference, width, height);
        if (!dc || !bitmap)
            return;
        oldBitmap = SelectObject(dc, bitmap);
        oldFont = SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
    }
    ~GlyphCanvas() {
        if (dc) {
            if (oldFont)
                SelectObject(dc, oldFont);
            if (oldBitmap)
                SelectObject(dc, oldBitmap);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
    GlyphCanvas(const GlyphCanvas&) = delete;
    GlyphCanvas& operator=(const GlyphCanvas&) = delete;

    bool valid() const { return dc && bitmap && oldBitmap && oldFont; }

    // The glyph's black box as glBitmap wants it: rows bottom-up, one bit a
    // pixel, most significant bit first, rows padded to whole bytes.
    std::vector<GLubyte> rasterise(wchar_t character, const ABC& abc) {
        // The canvas is shared by every glyph, so it is blanked before each one is drawn.
        PatBlt(dc, 0, 0, width, height, BLACKNESS);
        // The pen starts at -A so the black box begins at column 0: with A = 2 the pen sits at -2
        // and the ink at 0.
        TextOutW(dc, -abc.abcA, 0, &character, 1);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height; // bottom-up, as glBitmap reads
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // An empty result here is treated by useFontBitmaps as a glyph without a black box.
        if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
            return {};
        const int boxWidth = static_cast<int>(std::min<UINT>(abc.abcB, static_cast<UINT>(width)));
        // A box 10 pixels wide needs 2 bytes a row; a box 0 pixels wide needs 0 bytes, so the
        // vector comes back empty.
        const std::size_t rowBytes = static_cast<std::size_t>(boxWidth + 7) / 8;
        std::vector<GLubyte> bits(rowBytes * static_cast<std::size_t>(height), 0);
        for (int row = 0; row < height; ++row) {
            const std::uint32_t* line = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
            for (int x = 0; x < boxWidth; ++x) {
                // The red channel alone is tested; the text is white, so every channel carries the
                // same coverage.
                if (static_cast<int>((line[x] >> 16) & 0xFFu) >= kCoverageThreshold)
                    bits[static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(x) / 8] |=
                        static_cast<GLubyte>(0x80u >> (x % 8));
            }
        }
        return bits;
    }
};

BOOL useFontBitmaps(HDC hdc, DWORD first, DWORD count, DWORD listBase,
                    const std::function<wchar_t(DWORD)>& characterOf) {
    // Any current EGL context is accepted, including a headless one, because the lists go into
    // whichever context is current.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return FALSE;
    HGDIOBJ font = GetCurrentObject(hdc, OBJ_FONT);
    TEXTMETRICW metrics{};
    // tmHeight becomes the canvas height, so a height of zero or less is refused before anything
    // is drawn.
    if (!font || !GetTextMetricsW(hdc, &metrics) || metrics.tmHeight <= 0)
        return FALSE;
    std::vector<wchar_t> characters(count);
    std::vector<ABC> widths(count);
    // Starting at 1 keeps the canvas at least one pixel wide, even when every glyph has an empty
    // black box.
    UINT widest = 1;
    for (DWORD i = 0; i < count; ++i) {
        characters[i] = characterOf(first + i);
        const UINT code = static_cast<UINT>(characters[i]);
        if (!GetCharABCWidthsW(hdc, code, code, &widths[i]))
            return FALSE;
        widest = std::max(widest, widths[i].abcB);
    }
    GlyphCanvas canvas(hdc, font, static_cast<int>(widest), metrics.tmHeight);
    if (!canvas.valid())
        return FALSE;

    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // An alignment of 1 matches rows padded only to whole bytes; the default of 4 would misread a
    // 2-byte row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    BOOL result = TRUE;
    for (DWORD i = 0; i < count && result; ++i) {
        const ABC& abc = widths[i];
        std::vector<GLubyte> bits = canvas.rasterise(characters[i], abc);
        GLsizei boxWidth = static_cast<GLsizei>(abc.abcB);
        GLsizei boxHeight = metrics.tmHeight;
        // A glyph without a black box (a tab, a space of width 0) still
        // moves: one clear bit, since an empty bitmap is refused in a list.
        if (bits.empty()) {
            bits.assign(1, 0);
            boxWidth = boxHeight = 1;
        }
        // With A = 1, B = 6 and C = 1, the raster position moves 8 pixels.
        const float advance = static_cast<float>(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC);
        glNewList(listBase + i, GL_COMPILE);
        // An x origin of -A places the box A pixels right of the baseline start; a y origin of
        // tmDescent puts its bottom row that many pixels below the baseline.
        glBitmap(boxWidth, boxHeight, static_cast<float>(-abc.abcA), static_cast<float>(metrics.tmDescent),
                 advance, 0.0f, bits.data());
        glEndList();
        result = glGetError() == GL_NO_ERROR;
    }
    glPopClientAttrib();
    return result;
}

} // namespace

BOOL wglUseFontBitmapsA(HDC hdc, DWORD first, DWORD count, DWORD listBase) {
    return useFontBitmaps(hdc, first, count, listBase, [](DWORD code) -> wchar_t {
        // Codes above 0xFF are not single bytes, so they become L'\0'.
        if (code > 0xFF)
            return L'\0';
        const char byte = static_cast<char>(code);
        const std::wstring wide = platform::cp1252ToWide(std::string_view(&byte, 1));
        // Any conversion that does not yield exactly one wide character also becomes L'\0'.
        return wide.size() == 1 ? wide[0] : L'\0';
    });
}

BOOL wglUseFontBitmapsW(HDC hdc, DWORD first, DWORD count, DWORD listBase) {
    // Each code is narrowed directly to wchar_t, with no conversion.
    return useFontBitmaps(hdc, first, count, listBase,
                          [](DWORD code) { return static_cast<wchar_t>(code); });
}
