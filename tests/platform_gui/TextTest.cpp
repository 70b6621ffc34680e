/*
 * Tests the GDI text layer: face names mapped to installed families, metric queries, TextOut
 * alignment, opaque and clipped output, escapement, the Marlett close glyph, DrawText layout, kept
 * glyphs and system fonts. Canvas owns a memory DC with a white 32-bit bitmap and a transparent
 * background. Its ink() finds the bounding box of non-white pixels, and most tests place drawn
 * text by that box.
 */
#include "CGdiObject.h"
#include "FontFace.h"
#include "GuiTestSupport.h"
#include "TextApi.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A white 32-bit memory DC to draw text into and read back.
class Canvas {
public:
    // The bitmap is selected before PatBlt so WHITENESS paints it. TRANSPARENT mode makes glyphs
    // the only pixels that leave white.
    Canvas(int width, int height) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, width, height, WHITENESS);
        SetBkMode(m_dc, TRANSPARENT);
    }
    // The original bitmap and font are selected back first, so neither object is still in the DC
    // when it is deleted.
    ~Canvas() {
        SelectObject(m_dc, m_old);
        if (m_oldFont)
            SelectObject(m_dc, m_oldFont);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        if (m_font)
            DeleteObject(m_font);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    // The escapement goes in as both escapement and orientation. m_font and m_oldFont hold one
    // font, and every canvas here calls this at most once.
    void useFont(int height, const wchar_t* face, int escapement = 0, int weight = FW_NORMAL) {
        m_font = CreateFontW(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        m_oldFont = SelectObject(m_dc, m_font);
    }
    COLORREF pixel(int x, int y) const { return GetPixel(m_dc, x, y); }
    // The bounding box of every pixel that is not white (empty if none).
    RECT ink() const {
        // The box starts inverted (left at width, right at 0) so the first ink pixel sets all four
        // sides. A single pixel at (3,4) gives {3,4,4,5}. With no ink, right stays at or below
        // left and the empty rect is returned.
        RECT box{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (pixel(x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }
    void clear() { PatBlt(m_dc, 0, 0, m_width, m_height, WHITENESS); }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

// Size of the string in the DC's current font, with the height as one line.
SIZE extent(HDC dc, const std::wstring& s) {
    SIZE size{};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size;
}

} // namespace

TEST(Text, WindowsFaceNamesMapToInstalledFamilies) {
    struct Case {
        const wchar_t* face;
        const char* family;
    };
    // The lower-case "tahoma" must map like "Tahoma", so the lookup ignores case.
    const Case cases[] = {{L"Arial", "Liberation Sans"},   {L"MS Sans Serif", "Liberation Sans"},
                          {L"Courier New", "Liberation Mono"}, {L"Tahoma", "DejaVu Sans"},
                          {L"MS Shell Dlg", "DejaVu Sans"},    {L"tahoma", "DejaVu Sans"}};
    for (const Case& c : cases) {
        const QString family = platform::FontFace::mappedFamily(c.face);
        EXPECT_EQ(family.toStdString(), c.family);
        // Found through fontconfig, not substituted.
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << c.family;
    }
}

TEST(Text, MeasurementsAgreeWithEachOther) {
    Canvas canvas(10, 10);
    canvas.useFont(-20, L"Arial");
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A height of -20 asks for an em of 20, which is the cell height less the internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);  // a negative height is the em
    const std::wstring text = L"Volume 1.0 Wg";
    int widths[256];
    ABC abc[256];
    ASSERT_TRUE(GetCharWidth32W(canvas.dc(), 0, 255, widths));
    ASSERT_TRUE(GetCharABCWidthsW(canvas.dc(), 0, 255, abc));
    int sum = 0;
    for (wchar_t c : text) {
        // The width and ABC tables are indexed by character code. Every character of text is below
        // 256, so the tables for 0..255 cover it.
        sum += widths[c];
        EXPECT_EQ(abc[c].abcA + static_cast<int>(abc[c].abcB) + abc[c].abcC, widths[c]) << char(c);
    }
    const SIZE size = extent(canvas.dc(), text);
    // The extent equals the plain sum of advances, so no kerning is applied.
    EXPECT_EQ(size.cx, sum);
    EXPECT_EQ(size.cy, tm.tmHeight);
    // A range whose first code is above its last is refused.
    EXPECT_FALSE(GetCharWidth32W(canvas.dc(), 5, 4, widths));

    // A positive height asks for the cell height.
    Canvas cell(10, 10);
    cell.useFont(30, L"Arial");
    GetTextMetricsW(cell.dc(), &tm);
    EXPECT_NEAR(tm.tmHeight, 30, 1);

    // Bold is wider.
    Canvas bold(10, 10);
    bold.useFont(-20, L"Arial", 0, FW_BOLD);
    EXPECT_GT(extent(bold.dc(), text).cx, size.cx);
}

TEST(Text, TextOutPlacesTheTextBoxByTheAlignment) {
    Canvas canvas(200, 80);
    canvas.useFont(-16, L"Arial");
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    const std::wstring text = L"HHHH";
    const SIZE size = extent(canvas.dc(), text);
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    struct Case {
        UINT align;
        int left, top;  // where the text box must start, given the reference (100, 40)
    };
    // With reference (100,40), TA_RIGHT puts the box's left at 100 - size.cx. TA_BASELINE raises
    // the top by the ascent, because the reference is then the baseline.
    const Case cases[] = {{TA_LEFT | TA_TOP, 100, 40},
                          {TA_RIGHT | TA_TOP, 100 - size.cx, 40},
                          {TA_CENTER | TA_TOP, 100 - size.cx / 2, 40},
                          {TA_LEFT | TA_BASELINE, 100, 40 - tm.tmAscent},
                          {TA_LEFT | TA_BOTTOM, 100, 40 - tm.tmHeight}};
    for (const Case& c : cases) {
        canvas.clear();
        SetTextAlign(canvas.dc(), c.align);
        ASSERT_TRUE(TextOutW(canvas.dc(), 100, 40, text.c_str(), 4));
        const RECT ink = canvas.ink();
        EXPECT_GE(ink.left, c.left) << c.align;
        EXPECT_LE(ink.right, c.left + size.cx) << c.align;
        EXPECT_GE(ink.top, c.top) << c.align;
        EXPECT_LE(ink.bottom, c.top + tm.tmHeight) << c.align;
        // The H's ink fills most of the box horizontally and sits on the baseline.
        EXPECT_GT(ink.right - ink.left, size.cx * 3 / 4) << c.align;
        // Capital H has no descender, so its ink ends within a pixel of the baseline at top plus
        // ascent.
        EXPECT_NEAR(ink.bottom, c.top + tm.tmAscent, 1) << c.align;
    }

    // TA_UPDATECP draws at the current position and moves it on.
    canvas.clear();
    // With TA_UPDATECP, TextOut ignores the (150,70) it is given. It draws from the current
    // position (10,10) and advances x by the text's width, leaving y at 10.
    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 10, 10, nullptr);
    TextOutW(canvas.dc(), 150, 70, text.c_str(), 4);
    POINT now{};
    GetCurrentPositionEx(canvas.dc(), &now);
    EXPECT_EQ(now.x, 10 + size.cx);
    EXPECT_EQ(now.y, 10);
    // Ink ending left of 150 shows nothing was drawn at the coordinates passed.
    EXPECT_LT(canvas.ink().right, 150);
}

TEST(Text, OpaqueBackgroundAndClippedOutput) {
    Canvas canvas(120, 40);
    canvas.useFont(-16, L"Arial");
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    const RECT box{10, 5, 50, 30};
    // ETO_OPAQUE fills the rectangle even without text.
    ASSERT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &box, L"", 0, nullptr));
    // The opaque rectangle excludes its right and bottom edges: (49,29) is blue, (50,29) stays
    // white.
    EXPECT_EQ(canvas.pixel(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.pixel(49, 29), RGB(0, 0, 255));
    EXPECT_EQ(canvas.pixel(50, 29), RGB(255, 255, 255));

    canvas.clear();
    // Ten W's from x=12 run past the box's right edge at 50, so the output is cut there.
    ExtTextOutW(canvas.dc(), 12, 8, ETO_CLIPPED, &box, L"WWWWWWWWWW", 10, nullptr);
    const RECT ink = canvas.ink();
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_EQ(ink.right, box.right);  // cut off at the edge

    // OPAQUE mode fills the text cell with the background colour.
    canvas.clear();
    SetBkMode(canvas.dc(), OPAQUE);
    TextOutW(canvas.dc(), 0, 0, L"i", 1);
    // OPAQUE mode paints the cell corner (0,0) with the background colour.
    EXPECT_EQ(canvas.pixel(0, 0), RGB(0, 0, 255));
}

TEST(Text, EscapementTurnsTheTextCounterClockwise) {
    Canvas canvas(100, 200);
    // Escapement is in tenths of a degree, so 900 turns the text 90 degrees.
    canvas.useFont(-16, L"Arial", 900);
    SetTextAlign(canvas.dc(), TA_LEFT | TA_BASELINE);
    const SIZE size = extent(canvas.dc(), L"HHHHHH");
    TextOutW(canvas.dc(), 50, 150, L"HHHHHH", 6);
    const RECT ink = canvas.ink();
    // Runs upwards from the reference point, the glyphs standing left of it.
    EXPECT_LE(ink.bottom, 151);
    // The run climbs from the baseline point by the text's width, within 3 pixels.
    EXPECT_NEAR(ink.top, 150 - size.cx, 3);
    EXPECT_LE(ink.right, 51);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
}

TEST(Text, MarlettCloseGlyphIsDrawnByTheLayer) {
    Canvas canvas(30, 30);
    CFont font;
    // 60 is in tenths of a point, so 6 pt. At 96 dpi that is 6 * 96 / 72 = 8 pixels, stored as the
    // em height -8.
    ASSERT_TRUE(font.CreatePointFont(60, L"Marlett"));
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -8);  // 6 points at 96 dpi
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Marlett");
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TextOutW(canvas.dc(), 2, 2, L"r", 1);
    const RECT ink = canvas.ink();
    SelectObject(canvas.dc(), old);
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 10);
    EXPECT_LE(ink.bottom, 10);
    EXPECT_GE(ink.right - ink.left, 5);
    // A cross: both diagonals are set.
    EXPECT_NE(canvas.pixel(ink.left, ink.top), RGB(255, 255, 255));
    EXPECT_NE(canvas.pixel(ink.right - 1, ink.top), RGB(255, 255, 255));
}

TEST(Text, DrawTextAlignsAndClipsInItsRectangle) {
    Canvas canvas(200, 60);
    canvas.useFont(-14, L"Arial");
    const std::wstring text = L"HHH";
    const SIZE size = extent(canvas.dc(), text);
    RECT box{20, 10, 180, 50};
    struct Case {
        UINT format;
        int left, top;
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 20, 10},
        {DT_RIGHT | DT_SINGLELINE, 180 - size.cx, 10},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (160 - size.cx) / 2, 10 + (40 - size.cy) / 2},
        {DT_BOTTOM | DT_SINGLELINE, 20, 50 - size.cy},
        {DT_VCENTER, 20, 10},  // vertical alignment needs a single line
    };
    for (const Case& c : cases) {
        canvas.clear();
        RECT r = box;
        EXPECT_GT(DrawTextW(canvas.dc(), text.c_str(), -1, &r, c.format), 0);
        const RECT ink = canvas.ink();
        EXPECT_GE(ink.left, c.left) << c.format;
        EXPECT_LE(ink.right, c.left + size.cx) << c.format;
        EXPECT_GE(ink.top, c.top) << c.format;
        EXPECT_LE(ink.bottom, c.top + size.cy) << c.format;
    }

    // Clipped to the rectangle unless DT_NOCLIP.
    const std::wstring wide = L"WWWWWWWWWWWWWWWWWWWWWWWW";
    RECT narrow{20, 10, 60, 50};
    canvas.clear();
    // Without DT_NOCLIP the ink stops at the rectangle's right edge, 60.
    DrawTextW(canvas.dc(), wide.c_str(), -1, &narrow, DT_SINGLELINE);
    EXPECT_EQ(canvas.ink().right, 60);
    canvas.clear();
    DrawTextW(canvas.dc(), wide.c_str(), -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.ink().right, 60);
}

TEST(Text, DrawTextLayoutFlags) {
    Canvas canvas(10, 10);
    canvas.useFont(-14, L"Arial");
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    const HDC dc = canvas.dc();

    // Word breaks: three words that fit one per line.
    const int word = extent(dc, L"alpha").cx;
    // A width of word+2 fits one "alpha" but not two with a space, so there are three lines.
    // DT_CALCRECT returns 3 * tmHeight and shrinks right to the widest line.
    RECT r{0, 0, word + 2, 0};
    EXPECT_EQ(DrawTextW(dc, L"alpha alpha alpha", -1, &r, DT_WORDBREAK | DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
    EXPECT_EQ(r.right, word);
    // Line breaks without word breaking; the longest line sets the width.
    r = RECT{0, 0, 1, 0};
    // Both "\r\n" and "\n" end a line. The rect grows from width 1 to the longest line, "alpha".
    EXPECT_EQ(DrawTextW(dc, L"a\r\nalpha\nb", -1, &r, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(r.right, word);
    // A single line ignores line breaks.
    r = RECT{0, 0, 1, 0};
    // Under DT_SINGLELINE the newline adds no width, so "al\npha" measures as "alpha".
    EXPECT_EQ(DrawTextW(dc, L"al\npha", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.right, word);

    // Prefixes: "&&" is one ampersand, "&x" underlines x, DT_NOPREFIX keeps both.
    struct Prefix {
        const wchar_t* text;
        UINT format;
        const wchar_t* shown;
    };
    const Prefix prefixes[] = {{L"&File", 0, L"File"},
                               {L"A && B", 0, L"A & B"},
                               {L"&File", DT_NOPREFIX, L"&File"},
                               {L"tab\tstop", DT_EXPANDTABS, nullptr}};
    for (const Prefix& p : prefixes) {
        r = RECT{0, 0, 500, 0};
        DrawTextW(dc, p.text, -1, &r, p.format | DT_CALCRECT | DT_SINGLELINE);
        if (p.shown)
            EXPECT_EQ(r.right, extent(dc, p.shown).cx) << p.shown;
        else
            EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + extent(dc, L"stop").cx);
    }

    // Ellipses keep the text inside the rectangle.
    for (UINT ellipsis : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS}) {
        r = RECT{0, 0, 60, 0};
        // The ellipsis forms keep the path within 60 pixels yet still draw more than 30 pixels of
        // it.
        DrawTextW(dc, L"c:\\some\\long\\folder\\file.vxm", -1, &r, DT_CALCRECT | DT_SINGLELINE | ellipsis);
        EXPECT_LE(r.right, 60);
        EXPECT_GT(r.right, 30);
    }
    // Null text draws nothing and returns 0.
    EXPECT_EQ(DrawTextW(dc, nullptr, -1, &r, 0), 0);
}

TEST(Text, PrefixUnderlinesItsCharacter) {
    Canvas canvas(100, 40);
    canvas.useFont(-16, L"Arial");
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    RECT r{0, 0, 100, 40};
    // "a&bc" draws "abc" with b underlined. The underline row is one pixel below the baseline and
    // spans b's cell, from x = a to a + b.
    DrawTextW(canvas.dc(), L"a&bc", -1, &r, DT_SINGLELINE);
    const int a = extent(canvas.dc(), L"a").cx;
    const int b = extent(canvas.dc(), L"b").cx;
    for (int x = a; x < a + b; ++x)
        EXPECT_EQ(canvas.pixel(x, tm.tmAscent + 1), RGB(0, 0, 0)) << x;
    // One pixel past b's cell the row is white again, so the underline covers only b.
    EXPECT_EQ(canvas.pixel(a + b + 1, tm.tmAscent + 1), RGB(255, 255, 255));
}

// Each glyph is drawn from what the face keeps of its first drawing; the
// pixels must be those Qt draws for the character in the same font, drawn
// again and again, antialiased or not, in the faces the dialogs use and
// with a character that only a fallback font has.
TEST(Text, KeptGlyphsDrawAsQtDrawsTheCharacter) {
    struct Case {
        const wchar_t* face;
        LONG height;
        LONG weight;
        BYTE italic;
    };
    // Tahoma's positive 24 asks for the cell height, not the em.
    const Case cases[] = {{L"MS Shell Dlg", -11, FW_NORMAL, 0}, {L"Arial", -16, FW_BOLD, 0},
                          {L"Courier New", -13, FW_NORMAL, 1}, {L"Tahoma", 24, FW_NORMAL, 0}};
    const std::wstring characters = L"Wg%0.\u00e9\u20ac\u4e2d";
    for (const Case& c : cases) {
        LOGFONTW logFont{};
        logFont.lfHeight = c.height;
        logFont.lfWeight = c.weight;
        logFont.lfItalic = c.italic;
        std::wcsncpy(logFont.lfFaceName, c.face, LF_FACESIZE - 1);
        // One face serves every round, so drawings after the first come from what it kept.
        const platform::FontFace face(logFont);
        for (const bool antialias : {true, false}) {
            QFont font = face.font();
            if (!antialias)
                font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
            for (const wchar_t ch : characters) {
                // The reference is drawn by QPainter directly, at the same origin (8,40) and with
                // the same hint, for a pixel-exact comparison.
                QImage expected(64, 64, QImage::Format_RGB32);
                expected.fill(Qt::white);
                {
                    QPainter painter(&expected);
                    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
                    painter.translate(8, 40);
                    painter.setFont(font);
                    painter.drawText(QPointF(0, 0), QString(QChar(ch)));
                }
                // Round 0 is the first drawing of the character with this face. Round 1 comes from
                // what the face kept. Both must equal the reference.
                for (int round = 0; round < 2; ++round) {
                    QImage drawn(64, 64, QImage::Format_RGB32);
                    drawn.fill(Qt::white);
                    {
                        QPainter painter(&drawn);
                        painter.setRenderHint(QPainter::TextAntialiasing, antialias);
                        painter.translate(8, 40);
                        face.drawGlyph(painter, ch, antialias);
                    }
                    EXPECT_EQ(drawn, expected) << QString::fromWCharArray(c.face).toStdString() << " U+" << std::hex
                                               << int(ch) << std::dec << (antialias ? " antialiased" : " plain")
                                               << " round " << round;
                }
            }
        }
    }
}

TEST(Text, SystemParametersGiveUsableFonts) {
    NONCLIENTMETRICSW metrics{};
    // The call fails while cbSize is still zero.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));  // cbSize unset
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(platform::FontFace::mappedFamily(metrics.lfMessageFont.lfFaceName).toStdString(), "DejaVu Sans");
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    Canvas canvas(10, 10);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    // The message font's em comes out at 12 pixels.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
    BOOL on = FALSE;
    // The platform reports gradient captions as on.
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &on, 0));
    EXPECT_TRUE(on);
}
