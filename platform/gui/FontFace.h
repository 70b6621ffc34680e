#pragma once
// A logical font (LOGFONTW) resolved to something that can be measured and
// drawn: a Qt font of the mapped family, or the symbol font whose glyphs the
// layer draws itself. Every measurement (metrics, advances, ABC widths) and
// every drawing of text goes through one FontFace, so what is measured is
// what is drawn: each glyph is placed at a whole-pixel advance, as GDI does.

#include "WinGdiTypes.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

class QPainter;

namespace platform {

class FontFace {
public:
    explicit FontFace(const LOGFONTW& logFont);

    const LOGFONTW& logFont() const { return m_logFont; }
    // The Qt font it draws with (not for the symbol font).
    const QFont& font() const { return m_font; }
    TEXTMETRICW metrics() const;
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }
    int aveCharWidth() const { return m_aveCharWidth; }
    // The escapement in degrees, counter-clockwise on the screen.
    double escapement() const { return m_logFont.lfEscapement / 10.0; }

    int advance(wchar_t c) const;
    ABC abcWidths(wchar_t c) const;
    int extent(const wchar_t* text, int count) const;

    // Draws one glyph with its baseline origin at (0, 0) of the painter,
    // which is already rotated by the escapement.
    void drawGlyph(QPainter& painter, wchar_t c, bool antialias) const;

    // The family a Windows face name is shown with.
    static QString mappedFamily(const std::wstring& faceName);

private:
    void measure();

    LOGFONTW m_logFont;
    bool m_symbol = false;  // drawn by the layer
    int m_em = 0;
    QFont m_font;
    int m_ascent = 0;
    int m_descent = 0;
    int m_internalLeading = 0;
    int m_externalLeading = 0;
    int m_aveCharWidth = 0;
    int m_maxCharWidth = 0;
    mutable std::array<std::optional<int>, 256> m_advances;
    // By character and antialiasing: the laid-out glyphs and the baseline
    // of their line.
    struct Glyphs {
        QList<QGlyphRun> runs;
        qreal baseline = 0;
    };
    mutable std::unordered_map<std::uint32_t, Glyphs> m_glyphs;
};

} // namespace platform
