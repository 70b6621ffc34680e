/*
 * Turns a LOGFONTW into a QFont plus GDI-style measurements, then answers width queries and draws
 * text one character at a time. The constructor calls measure once, and metrics, advance,
 * abcWidths and extent all read the fields measure fills in. Advances are cached per character,
 * and drawing caches the shaped glyph runs for each character and antialias setting. When the face
 * name is marlett, nothing goes through Qt: every glyph is a square em cell filled from a built-in
 * vector path.
 */
#include "FontFace.h"

#include "Win32.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

namespace platform {

namespace {

constexpr int kDefaultEm = 12;      // lfHeight 0: the size of the dialog font
constexpr int kMaxEm = 2048;        // larger requests are clamped
// Compared against the lower-cased face name, so the match ignores case.
const wchar_t kSymbolFace[] = L"marlett";

std::wstring lowered(std::wstring s) {
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

// Stops at LF_FACESIZE, so a name that fills the array without a terminator is still read only
// within it.
std::wstring faceOf(const LOGFONTW& lf) {
    std::size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return std::wstring(lf.lfFaceName, n);
}

// Each wchar_t is taken as one code point.
QString toQString(wchar_t c) {
    const char32_t u = static_cast<char32_t>(c);
    return QString::fromUcs4(&u, 1);
}

// The glyphs of the symbol font, in a unit box whose bottom edge is the
// baseline: window-frame and arrow symbols.
QPainterPath symbolPath(wchar_t c) {
    // A character with no case below yields an empty path, which drawGlyph then skips.
    QPainterPath path;
    auto triangle = [&](QPointF a, QPointF b, QPointF d) {
        path.addPolygon(QPolygonF({a, b, d}));
        path.closeSubpath();
    };
    switch (c) {
    case L'0':  // minimise
        path.addRect(QRectF(0.2, 0.7, 0.5, 0.15));
        break;
    case L'1':  // maximise
        // With the path's default odd-even fill, the inner rectangle is cut out of the outer one,
        // leaving a frame.
        path.addRect(QRectF(0.1, 0.1, 0.8, 0.8));
        path.addRect(QRectF(0.2, 0.3, 0.6, 0.5));
        break;
    case L'2':  // restore
        path.addRect(QRectF(0.3, 0.1, 0.6, 0.5));
        path.addRect(QRectF(0.1, 0.4, 0.6, 0.5));
        path.addRect(QRectF(0.2, 0.55, 0.4, 0.25));
        break;
    case L'3':  // left
        triangle({0.65, 0.2}, {0.65, 0.8}, {0.35, 0.5});
        break;
    case L'4':  // right
        triangle({0.35, 0.2}, {0.35, 0.8}, {0.65, 0.5});
        break;
    case L'5':  // up
        triangle({0.2, 0.65}, {0.8, 0.65}, {0.5, 0.35});
        break;
    case L'6':  // down
        triangle({0.2, 0.35}, {0.8, 0.35}, {0.5, 0.65});
        break;
    case L'r': {  // close: a cross of two diagonal bars
        QPainterPath bar;
        bar.addPolygon(QPolygonF({{0.1, 0.2}, {0.2, 0.1}, {0.9, 0.8}, {0.8, 0.9}}));
        bar.closeSubpath();
        path.addPath(bar);
        bar = QPainterPath();
        bar.addPolygon(QPolygonF({{0.8, 0.1}, {0.9, 0.2}, {0.2, 0.9}, {0.1, 0.8}}));
        bar.closeSubpath();
        path.addPath(bar);
        // Winding fill keeps the square where the two bars cross filled instead of hollowing it
        // out.
        path.setFillRule(Qt::WindingFill);
        break;
    }
    default:
        break;
    }
    return path;
}

} // namespace

// The match ignores case. An empty name falls to the dialog family. A name not listed is passed on
// unchanged, in its original case.
QString FontFace::mappedFamily(const std::wstring& faceName) {
    const std::wstring face = lowered(faceName);
    if (face == L"arial" || face == L"ms sans serif" || face == L"helvetica")
        return QStringLiteral("Liberation Sans");
    if (face == L"courier new" || face == L"courier" || face == L"fixedsys" || face == L"terminal")
        return QStringLiteral("Liberation Mono");
    if (face == L"times new roman" || face == L"ms serif")
        return QStringLiteral("Liberation Serif");
    if (face.empty() || face == L"tahoma" || face == L"ms shell dlg" || face == L"ms shell dlg 2" ||
        face == L"system" || face == L"segoe ui")
        return QStringLiteral("DejaVu Sans");
    return QString::fromStdWString(faceName);
}

FontFace::FontFace(const LOGFONTW& logFont) : m_logFont(logFont) {
    // Must be set before measure, which branches on it.
    m_symbol = lowered(faceOf(logFont)) == kSymbolFace;
    measure();
}

void FontFace::measure() {
    const LONG requested = m_logFont.lfHeight;
    // A weight of zero or less means FW_NORMAL; any other weight is clamped to 1..1000.
    const int weight = m_logFont.lfWeight > 0 ? std::clamp<int>(m_logFont.lfWeight, 1, 1000) : FW_NORMAL;
    if (m_symbol) {
        // Square glyphs standing on the baseline; a cell height is the em.
        m_em = requested == 0 ? kDefaultEm : std::clamp<int>(std::abs(requested), 1, kMaxEm);
        m_ascent = m_em;
        m_aveCharWidth = m_maxCharWidth = m_em;
        return;
    }
    m_font.setFamily(mappedFamily(faceOf(m_logFont)));
    m_font.setWeight(static_cast<QFont::Weight>(weight));
    m_font.setItalic(m_logFont.lfItalic != 0);
    m_font.setUnderline(m_logFont.lfUnderline != 0);
    m_font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    m_font.setKerning(false);
    m_font.setHintingPreference(QFont::PreferFullHinting);
    m_font.setStyleStrategy(m_logFont.lfQuality == NONANTIALIASED_QUALITY
                                ? QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias)
                                : QFont::NoSubpixelAntialias);
    if (requested < 0) {
        // A negative height is the em itself: -16 gives 16, and -5000 is capped at 2048. Negating
        // through 64 bits keeps the most negative LONG from overflowing.
        m_em = std::min<int>(static_cast<int>(-std::int64_t{requested}), kMaxEm);
    } else if (requested == 0) {
        m_em = kDefaultEm;
    } else {
        // A positive height is the cell height (ascent + descent): find the
        // em that gives it.
        QFont probe = m_font;
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        // For example, a requested height of 16 with a probe cell of 1150 at size 1000 gives
        // round(16 * 1000 / 1150) = 14.
        m_em = std::clamp(static_cast<int>(std::lround(std::min<double>(requested, kMaxEm) * 1000.0 / cell)), 1, kMaxEm);
    }
    m_font.setPixelSize(std::max(m_em, 1));
    // A positive lfWidth sets the width of 'x' through stretch. For example, lfWidth 8 with a
    // natural width of 6 gives a stretch of round(800 / 6) = 133.
    if (m_logFont.lfWidth > 0) {
        const int natural = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('x'));
        if (natural > 0)
            m_font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * m_logFont.lfWidth / natural)), 1, 4000));
    }
    const QFontMetrics fm(m_font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    // The part of the cell above the em. For example, ascent 15 plus descent 4 with an em of 16
    // gives 3.
    m_internalLeading = std::max(0, m_ascent + m_descent - m_em);
    m_externalLeading = std::max(0, fm.leading());
    m_aveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    m_maxCharWidth = fm.maxWidth();
}

TEXTMETRICW FontFace::metrics() const {
    TEXTMETRICW tm{};
    tm.tmHeight = height();
    tm.tmAscent = m_ascent;
    tm.tmDescent = m_descent;
    tm.tmInternalLeading = m_internalLeading;
    tm.tmExternalLeading = m_externalLeading;
    tm.tmAveCharWidth = m_aveCharWidth;
    tm.tmMaxCharWidth = m_maxCharWidth;
    tm.tmWeight = m_logFont.lfWeight > 0 ? m_logFont.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m_logFont.lfItalic;
    tm.tmUnderlined = m_logFont.lfUnderline;
    tm.tmStruckOut = m_logFont.lfStrikeOut;
    // The low bit set means a variable pitch (the flag's name says the opposite).
    tm.tmPitchAndFamily = static_cast<BYTE>((QFontInfo(m_font).fixedPitch() && !m_symbol ? 0 : 1) | 0x06);
    tm.tmCharSet = m_symbol ? SYMBOL_CHARSET : m_logFont.lfCharSet;
    return tm;
}

// Every symbol glyph is one em wide. Other characters are measured once and cached when their code
// falls within m_advances; characters outside it are measured on every call.
int FontFace::advance(wchar_t c) const {
    if (m_symbol)
        return m_em;
    const auto index = static_cast<std::size_t>(c);
    if (index < m_advances.size() && m_advances[index])
        return *m_advances[index];
    const int width = QFontMetrics(m_font).horizontalAdvance(toQString(c));
    if (index < m_advances.size())
        m_advances[index] = width;
    return width;
}

// For example, an advance of 8 with a box starting at 1 and 5 wide gives A=1, B=5, C=2. A glyph
// with no ink, such as a space, puts its whole advance in C.
ABC FontFace::abcWidths(wchar_t c) const {
    const int total = advance(c);
    if (m_symbol)
        return ABC{0, static_cast<UINT>(total), 0};
    const QFontMetrics fm(m_font);
    const QRect box = fm.boundingRect(toQString(c));
    if (box.isEmpty())
        return ABC{0, 0, total};
    // The black box as drawn, with the space before and after it.
    const int a = box.left();
    const int b = box.width();
    return ABC{a, static_cast<UINT>(b), total - a - b};
}

// A plain sum of per-character advances, with kerning off to match. A count of zero or less gives
// 0.
int FontFace::extent(const wchar_t* text, int count) const {
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += advance(text[i]);
    return width;
}

void FontFace::drawGlyph(QPainter& painter, wchar_t c, bool antialias) const {
    // Shifting up by the ascent and scaling by the em maps the unit box onto the cell. Because the
    // ascent equals the em, the box's bottom edge, y = 1, lands on the baseline at y = 0. The path
    // is filled in the pen's colour.
    if (m_symbol) {
        const QPainterPath path = symbolPath(c);
        if (path.isEmpty())
            return;
        const QColor color = painter.pen().color();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(0, -m_ascent);
        painter.scale(m_em, m_em);
        painter.fillPath(path, color);
        painter.restore();
        return;
    }
    QFont font = m_font;
    if (!antialias)
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    // Text is drawn a glyph at a time, and shaping a one-character string
    // costs several times what drawing its glyph does: the glyphs Qt's
    // layout gives a character are kept and drawn as they are. Rotated and
    // decorated text is rare and keeps the general path, whose decorations
    // span the whole item.
    const bool plain = !font.underline() && !font.strikeOut() && !font.overline() &&
                       painter.worldTransform().type() <= QTransform::TxTranslate;
    if (!plain) {
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), toQString(c));
        return;
    }
    // Keyed by character and antialias setting. For example, L'A' (0x41) with antialiasing gives
    // (0x41 << 1) | 1 = 0x83.
    const std::uint32_t key = (std::uint32_t(c) << 1) | (antialias ? 1u : 0u);
    auto shaped = m_glyphs.find(key);
    if (shaped == m_glyphs.end()) {
        QTextLayout layout(toQString(c), font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        Glyphs glyphs{layout.glyphRuns(), line.isValid() ? line.ascent() : 0.0};
        shaped = m_glyphs.emplace(key, std::move(glyphs)).first;
    }
    // The runs are positioned from the top of the line, so drawing them at minus the line's ascent
    // puts the baseline at the painter's origin.
    for (const QGlyphRun& run : shaped->second.runs)
        painter.drawGlyphRun(QPointF(0, -shaped->second.baseline), run);
}

} // namespace platform
