/*
 * Implements the GDI text calls on top of DeviceContext and FontFace. A font is a GdiObject that
 * holds a LOGFONTW; its FontFace is built only when something first measures or draws with it, and
 * is then kept in the object. Measuring calls find the DC's selected face, and drawing calls map
 * logical to device coordinates and hand each run to the DC's textRun. DrawTextW first lets
 * TextLayout split the text into lines, which covers prefixes, line breaks, word wrap and
 * ellipsis. It then draws the runs between tab stops and the underline. GetDeviceCaps reports a
 * fixed 96 DPI screen, and printer DCs are passed on to the printer code.
 */
#include "TextApi.h"

#include "DeviceContext.h"
#include "FontFace.h"
#include "GdiObject.h"
#include "RasterOps.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

using platform::DeviceContext;
using platform::FontFace;
using platform::GdiObject;
using platform::findDc;
using platform::findGdiObject;

namespace platform {

// Built on first use and kept in the object; without a QGuiApplication it returns null and leaves
// face unset, so a later call tries again.
const FontFace* fontFace(GdiObject& font) {
    if (!font.face) {
        if (!qGuiApp)
            return nullptr;
        font.face = std::make_shared<const FontFace>(font.logFont);
    }
    return font.face.get();
}

} // namespace platform

namespace {

constexpr int kScreenDpi = 96;

// out receives the DC even when the result is null because no face is selected.
const FontFace* selectedFace(HDC hdc, DeviceContext** out = nullptr) {
    DeviceContext* dc = findDc(hdc);
    if (out)
        *out = dc;
    return dc ? dc->fontFace() : nullptr;
}

// The DC's clip narrowed to a device rectangle while a drawing runs.
class ClipScope {
public:
    // The clip becomes the existing clip, or the whole surface shifted by the DC origin,
    // intersected with the rectangle. RECT {0,0,100,20} becomes the inclusive QRect from (0,0) to
    // (99,19). Only clip and hasClip are restored afterwards, so other state changes made while
    // drawing stay in place.
    ClipScope(DeviceContext& dc, const RECT& deviceRect) : m_dc(dc), m_saved(dc.state) {
        QPoint origin;
        const QImage* image = dc.surface(origin);
        const QRegion all = image ? QRegion(image->rect()).translated(-origin) : QRegion();
        const QRegion rect(QRect(QPoint(deviceRect.left, deviceRect.top),
                                 QPoint(deviceRect.right - 1, deviceRect.bottom - 1)));
        dc.state.clip = (dc.state.hasClip ? dc.state.clip : all) & rect;
        dc.state.hasClip = true;
    }
    ~ClipScope() {
        m_dc.state.clip = m_saved.clip;
        m_dc.state.hasClip = m_saved.hasClip;
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    DeviceContext& m_dc;
    platform::DcState m_saved;
};

// The min and max keep left <= right and top <= bottom even if mapping to device coordinates
// reverses an axis.
RECT toDeviceRect(const DeviceContext& dc, const RECT& r) {
    const POINT a = dc.toDevice(POINT{r.left, r.top});
    const POINT b = dc.toDevice(POINT{r.right, r.bottom});
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

// The caller's struct is copied, and the last character of the face name is forced to zero; the
// FontFace is built later by fontFace().
HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont)
        return nullptr;
    auto font = std::make_unique<GdiObject>();
    font->kind = GdiObject::Kind::Font;
    font->logFont = *logFont;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return reinterpret_cast<HFONT>(platform::insertGdiObject(std::move(font)));
}

// Packs the arguments into a LOGFONTW; the DWORD flags are cut to BYTE.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// With a null buffer it returns the length including the terminator. Otherwise it returns the
// number of characters copied, without the terminator: "Segoe UI" with count 5 copies "Sego" and
// returns 4.
int GetTextFaceW(HDC hdc, int count, LPWSTR faceName) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* font = dc ? findGdiObject(dc->state.font) : nullptr;
    if (!font)
        return 0;
    const int length = static_cast<int>(std::wcslen(font->logFont.lfFaceName));
    if (!faceName)
        return length + 1;
    if (count <= 0)
        return 0;
    const int copied = std::min(length, count - 1);
    std::wmemcpy(faceName, font->logFont.lfFaceName, static_cast<std::size_t>(copied));
    faceName[copied] = 0;
    return copied;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    const FontFace* face = selectedFace(hdc);
    if (!face || !metrics)
        return FALSE;
    *metrics = face->metrics();
    return TRUE;
}

// A null text is allowed only with count 0; the height is the face height whatever the text.
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    const FontFace* face = selectedFace(hdc);
    if (!face || !size || count < 0 || (!text && count > 0))
        return FALSE;
    *size = SIZE{face->extent(text, count), face->height()};
    return TRUE;
}

// widths must have room for last - first + 1 entries.
BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, ABC* widths) {
    const FontFace* face = selectedFace(hdc);
    if (!face || !widths || first > last)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = face->abcWidths(static_cast<wchar_t>(c));
    return TRUE;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths) {
    const FontFace* face = selectedFace(hdc);
    if (!face || !widths || first > last)
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = face->advance(static_cast<wchar_t>(c));
    return TRUE;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return GDI_ERROR;
    const UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
    DeviceContext* dc = findDc(hdc);
    // Counts above the int range are refused because textRun takes an int; a DC with no font face
    // fails.
    if (!dc || (!text && count > 0) || count > 0x7FFFFFFF || !dc->fontFace())
        return FALSE;
    const bool updateCp = (dc->state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces x and y.
    const POINT reference = dc->toDevice(updateCp ? dc->state.position : POINT{x, y});
    // The background fill uses bkColor and is not limited by ETO_CLIPPED.
    if (rect && (options & ETO_OPAQUE)) {
        const RECT d = toDeviceRect(*dc, *rect);
        dc->patBlt(d, platform::colorToPixel(dc->state.bkColor), PATCOPY);
    }
    int width = 0;
    if (rect && (options & ETO_CLIPPED)) {
        // The narrowed clip lasts only for this run.
        ClipScope clip(*dc, toDeviceRect(*dc, *rect));
        width = dc->textRun(reference, text, static_cast<int>(count), dx, dc->state.textAlign);
    } else {
        width = dc->textRun(reference, text, static_cast<int>(count), dx, dc->state.textAlign);
    }
    if (updateCp) {
        // The current position moves to the end the text ran towards.
        const UINT horizontal = dc->state.textAlign & TA_CENTER;
        // Masking with TA_CENTER yields TA_LEFT, TA_RIGHT or TA_CENTER; centred text leaves the
        // position where it was. Left-aligned text 40 pixels wide moves x by +40.
        if (horizontal == TA_LEFT)
            dc->state.position.x += width;
        else if (horizontal == TA_RIGHT)
            dc->state.position.x -= width;
    }
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // Negative counts are refused before the conversion to UINT.
    if (count < 0)
        return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

namespace {

// One line of DrawText: its characters and the one underlined by a prefix.
struct TextLine {
    std::wstring text;
    // Index into text of the character to underline, or -1 for none.
    int underline = -1;
};

class TextLayout {
public:
    TextLayout(const FontFace& face, UINT format) : m_face(face), m_format(format) {}

    // A tab stop falls every eight average character widths; the floor of 1 keeps the division in
    // width() from being by zero. An average width of 7 gives stops every 56.
    int tabWidth() const { return std::max(1, 8 * m_face.aveCharWidth()); }
    bool expandTabs() const { return (m_format & DT_EXPANDTABS) != 0; }

    // Widths with tabs moving to the next stop, measured from the line start.
    int width(const std::wstring& s) const {
        int x = 0;
        for (wchar_t c : s)
            x = c == L'\t' && expandTabs() ? (x / tabWidth() + 1) * tabWidth() : x + m_face.advance(c);
        return x;
    }

    // Prefixes are removed first, then paragraphs are split; single-line text simply drops CR and
    // LF. Wrapping and ellipsis follow, with the underline index carried along at each step.
    std::vector<TextLine> lines(const std::wstring& source, int maxWidth) const {
        TextLine all = removePrefixes(source);
        std::vector<TextLine> paragraphs;
        if (m_format & DT_SINGLELINE) {
            TextLine line;
            for (std::size_t i = 0; i < all.text.size(); ++i) {
                if (all.text[i] == L'\r' || all.text[i] == L'\n')
                    continue;
                if (static_cast<int>(i) == all.underline)
                    line.underline = static_cast<int>(line.text.size());
                line.text += all.text[i];
            }
            paragraphs.push_back(line);
        } else {
            TextLine line;
            for (std::size_t i = 0; i < all.text.size(); ++i) {
                const wchar_t c = all.text[i];
                if (c == L'\r' || c == L'\n') {
                    paragraphs.push_back(std::move(line));
                    line = TextLine();
                    // CR LF makes one break, and a lone CR or LF makes one each, so "a\r\n\nb"
                    // gives "a", "" and "b".
                    if (c == L'\r' && i + 1 < all.text.size() && all.text[i + 1] == L'\n')
                        ++i;
                    continue;
                }
                if (static_cast<int>(i) == all.underline)
                    line.underline = static_cast<int>(line.text.size());
                line.text += c;
            }
            paragraphs.push_back(std::move(line));
        }
        std::vector<TextLine> out;
        for (TextLine& p : paragraphs) {
            if ((m_format & DT_WORDBREAK) && !(m_format & DT_SINGLELINE))
                wrap(p, maxWidth, out);
            else
                out.push_back(std::move(p));
        }
        if (m_format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
            for (TextLine& line : out)
                ellipsize(line, maxWidth);
        return out;
    }

private:
    // "&&" gives a literal '&', "&F" gives 'F' marked for underline unless DT_HIDEPREFIX is set,
    // and a trailing '&' is dropped. "&File" gives "File" with underline 0; when there are several
    // prefixes, the last one wins.
    TextLine removePrefixes(const std::wstring& s) const {
        TextLine out;
        if (m_format & DT_NOPREFIX) {
            out.text = s;
            return out;
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == L'&' && i + 1 < s.size()) {
                ++i;
                if (s[i] != L'&' && !(m_format & DT_HIDEPREFIX))
                    out.underline = static_cast<int>(out.text.size());
            } else if (s[i] == L'&') {
                continue;
            }
            out.text += s[i];
        }
        return out;
    }

    // Breaks between words; a word wider than the rectangle keeps its own
    // line, and the spaces at a break go with it.
    void wrap(const TextLine& p, int maxWidth, std::vector<TextLine>& out) const {
        std::size_t start = 0;
        const std::size_t n = p.text.size();
        // do-while, so an empty paragraph still makes one empty line. Each step adds leading
        // spaces plus one word, until the text from start exceeds maxWidth and at least one word
        // is already on the line.
        do {
            std::size_t end = start;
            std::size_t lastBreak = std::wstring::npos;
            while (end < n) {
                std::size_t wordEnd = end;
                while (wordEnd < n && p.text[wordEnd] == L' ')
                    ++wordEnd;
                while (wordEnd < n && p.text[wordEnd] != L' ')
                    ++wordEnd;
                if (width(p.text.substr(start, wordEnd - start)) > maxWidth && lastBreak != std::wstring::npos)
                    break;
                end = wordEnd;
                lastBreak = end;
            }
            std::size_t lineEnd = end;
            // Trailing spaces are left off the line; an underline that falls outside the kept text
            // is dropped.
            while (lineEnd > start && p.text[lineEnd - 1] == L' ')
                --lineEnd;
            TextLine line;
            line.text = p.text.substr(start, lineEnd - start);
            if (p.underline >= static_cast<int>(start) && p.underline < static_cast<int>(lineEnd))
                line.underline = p.underline - static_cast<int>(start);
            out.push_back(std::move(line));
            start = end;
            while (start < n && p.text[start] == L' ')
                ++start;
        } while (start < n);
    }

    // Characters come off the end of head until head + "..." + tail fits. In path mode the tail
    // keeps everything from the last slash: "C:\dir\file.txt" can become "C:\d...\file.txt".
    void ellipsize(TextLine& line, int maxWidth) const {
        if (width(line.text) <= maxWidth)
            return;
        const std::wstring dots = L"...";
        std::wstring head = line.text;
        std::wstring tail;
        if (m_format & DT_PATH_ELLIPSIS) {
            const std::size_t slash = line.text.find_last_of(L"\\/");
            if (slash != std::wstring::npos) {
                head = line.text.substr(0, slash);
                tail = line.text.substr(slash);
            }
        }
        while (!head.empty() && width(head + dots + tail) > maxWidth)
            head.pop_back();
        if (head.empty() && !tail.empty() && width(dots + tail) > maxWidth) {
            // Not even the last part fits: cut it at its end instead.
            head = tail;
            tail.clear();
            while (!head.empty() && width(head + dots) > maxWidth)
                head.pop_back();
        }
        // An underline on a character cut from head is cleared.
        if (line.underline >= static_cast<int>(head.size()))
            line.underline = -1;
        line.text = head + dots + tail;
    }

    const FontFace& m_face;
    UINT m_format;
};

} // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    DeviceContext* dc = nullptr;
    const FontFace* face = selectedFace(hdc, &dc);
    if (!face || !rect || !text || count < -1)
        return 0;
    // A count of -1 means the text ends at its terminator.
    const std::wstring source(text, count == -1 ? std::wcslen(text) : static_cast<std::size_t>(count));
    const TextLayout layout(*face, format);
    const int boxWidth = rect->right - rect->left;
    const std::vector<TextLine> lines = layout.lines(source, boxWidth);
    const TEXTMETRICW tm = face->metrics();
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int total = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: right and bottom become the widest line and the total height, and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, layout.width(line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    const bool single = (format & DT_SINGLELINE) != 0;
    // Vertical placement applies only to single-line text: a rectangle from 0 to 40 with a total
    // of 16 starts at y = 12.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - total) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - total;
    const int firstY = y;
    std::optional<ClipScope> clip;
    // Unless DT_NOCLIP is set, drawing is clipped to the rectangle until the optional is destroyed
    // when the function returns.
    if (!(format & DT_NOCLIP))
        clip.emplace(*dc, toDeviceRect(*dc, *rect));
    const UINT align = TA_LEFT | TA_TOP;
    for (const TextLine& line : lines) {
        const int lineWidth = layout.width(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        // Runs between tabs are drawn where the tab stops put them.
        int runStart = 0;
        int runX = 0;
        int underlineX = -1;
        // The loop runs one past the end so the last run gets drawn. Each expanded tab ends a run,
        // and the next run starts at the following stop: a 30-pixel run with 56-pixel stops puts
        // the next run at 56.
        for (int i = 0; i <= static_cast<int>(line.text.size()); ++i) {
            const bool end = i == static_cast<int>(line.text.size());
            if (!end && i == line.underline)
                underlineX = runX + layout.width(line.text.substr(static_cast<std::size_t>(runStart),
                                                                  static_cast<std::size_t>(i - runStart)));
            if (!end && !(line.text[std::size_t(i)] == L'\t' && layout.expandTabs()))
                continue;
            const int runWidth = dc->textRun(dc->toDevice(POINT{x + runX, y}), line.text.data() + runStart,
                                             i - runStart, nullptr, align);
            runX = end ? runX + runWidth : (runX + runWidth) / layout.tabWidth() * layout.tabWidth() + layout.tabWidth();
            runStart = i + 1;
        }
        if (underlineX >= 0) {
            // The underline is one pixel high, just below the ascent, as wide as the character's
            // advance and drawn in the text colour.
            const POINT at = dc->toDevice(POINT{x + underlineX, y + tm.tmAscent + 1});
            const int w = face->advance(line.text[std::size_t(line.underline)]);
            dc->patBlt(RECT{at.x, at.y, at.x + w, at.y + 1}, platform::colorToPixel(dc->state.textColor), PATCOPY);
        }
        y += lineHeight;
    }
    // For centred or bottom text the return value is the bottom of the last line measured from the
    // rectangle top: y = 12 and a total of 16 give 28.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return firstY + total - rect->top;
    return total;
}

int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW proc, LPARAM param) {
    // Only checks that the mapped family exists, then calls proc once with the face name and
    // zeroed metrics; it returns proc's result, or 1 when nothing is reported.
    if (!proc || !family || !*family || !qGuiApp)
        return 1;
    if (!QFontDatabase::hasFamily(platform::FontFace::mappedFamily(family)))
        return 1;
    LOGFONTW logFont{};
    std::wcsncpy(logFont.lfFaceName, family, LF_FACESIZE - 1);
    logFont.lfCharSet = DEFAULT_CHARSET;
    TEXTMETRICW metrics{};
    return proc(&logFont, &metrics, 0x0004, param);
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return 0;
    // Printer DCs answer from their printer and return 0 when they have none; every other DC
    // reports the screen.
    if (dc->kind == DeviceContext::Kind::Printer)
        return dc->printer ? platform::printerDeviceCaps(*dc->printer, index) : 0;
    const GdiObject* bitmap = dc->kind == DeviceContext::Kind::Memory ? findGdiObject(dc->state.bitmap) : nullptr;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case HORZSIZE:
        // Millimetres at 96 DPI: 1920 pixels * 254 / 960 gives 508.
        return GetSystemMetrics(SM_CXSCREEN) * 254 / (kScreenDpi * 10);
    case VERTSIZE:
        return GetSystemMetrics(SM_CYSCREEN) * 254 / (kScreenDpi * 10);
    case BITSPIXEL:
        // A memory DC holding a monochrome bitmap reports 1 bit per pixel.
        return bitmap && bitmap->monochrome ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    default:
        return 0;
    }
}
