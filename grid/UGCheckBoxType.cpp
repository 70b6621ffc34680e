/*
 * Draws a cell's number as a check box or round mark, with the cell's label beside it, and turns a
 * press on the box or the space bar into the next state. onLeftClick and onCharacter first read
 * the composed cell into m_scratch. advance then takes the current state from m_scratch and writes
 * the next one into the stored cell, after which the control is notified and the cell redrawn.
 * draw and onLeftClick both place the box through boxRect, so on screen the area that takes clicks
 * is the painted box. The pens and the pattern brush are made once in the constructor and shared
 * by drawFrame and drawMark.
 */
#include "UGCheckBoxType.h"

#include "CDC.h"
#include "DibApi.h"
#include "GdiApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"
#include "WindowApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const unsigned char kGuid[16] = {0x43, 0x68, 0x65, 0x63, 0x6b, 0x42, 0x6f, 0x78,
                                 0x54, 0x79, 0x70, 0x65, 0x00, 0x00, 0x00, 0x03};

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// COLORREF keeps red in the low byte and blue in bits 16 to 23, while RGBQUAD's fields run blue,
// green, red: 0x00102030 gives red 0x30, green 0x20, blue 0x10.
RGBQUAD quadOf(COLORREF c) {
    RGBQUAD q{};
    q.rgbBlue = static_cast<BYTE>((c >> 16) & 0xFF);
    q.rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
    q.rgbRed = static_cast<BYTE>(c & 0xFF);
    return q;
}

// A one-pixel checkerboard of the button face and highlight colours.
HBRUSH makePatternBrush() {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    // 40 is sizeof(BITMAPINFOHEADER); the two table entries make colour index 0 the button face
    // and index 1 the highlight.
    info.header.biSize = 40;
    info.header.biWidth = 8;
    info.header.biHeight = 8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colours[0] = quadOf(GetSysColor(COLOR_BTNFACE));
    info.colours[1] = quadOf(GetSysColor(COLOR_BTNHIGHLIGHT));
    // Each 8-pixel, 1-bit scan line is padded to four bytes, so one 32-bit word holds a row; even
    // and odd rows take the two alternating values.
    std::uint32_t rows[8];
    for (int i = 0; i < 8; ++i)
        rows[i] = (i % 2 == 0) ? 0x5555AAAAu : 0xAAAA5555u;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info.header, CBM_INIT, rows,
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (!bitmap)
        return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

// A cell without the style property counts as style 0, the flat two-state box.
int styleOf(CUGCell* cell) { return cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0; }

} // namespace

CUGCheckBoxType::CUGCheckBoxType() {
    // Text editing and overflow are both switched off for this type.
    m_canTextEdit = 0;
    m_canOverflow = 0;
    // One-pixel pens for the 3D frames: the shadow colour, a fixed light grey and the face colour,
    // taken from the system colours at construction.
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(0xE1, 0xE1, 0xE1));
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    m_patternBrush = makePatternBrush();
}

CUGCheckBoxType::~CUGCheckBoxType() {
    if (m_patternBrush)
        DeleteObject(m_patternBrush);
}

const void* CUGCheckBoxType::getTypeGuid() { return kGuid; }

// At scale 1 a 20-pixel row gives size min(14, 12) = 12 and offset 4, and a 16-pixel row gives
// min(10, 12) = 10 and offset 3. Printing a 60-unit row at scale 3 gives min(42, 36) = 36 and
// offset 12. Rows under 12 pixels give sizes below 6, which the hand-drawn path skips.
RECT CUGCheckBoxType::boxRect(const RECT& rect, int style, int alignment, double scale, int* sizeOut) {
    const int h = rect.bottom - rect.top;
    const int size = std::min(h - static_cast<int>(6 * scale), static_cast<int>(12 * scale));
    const int offset = (h - size) / 2;
    if (sizeOut)
        *sizeOut = size;
    // With UGCT_CHECKBOXUSEALIGN the cell's alignment flags place the box. Horizontally it sits 3
    // pixels in from the left by default, or centred, or 6 pixels from the right. Vertically it is
    // centred by default, or 3 pixels from the top, or 6 from the bottom.
    if (style & UGCT_CHECKBOXUSEALIGN) {
        int left = rect.left + 3;
        if (alignment & UG_ALIGNCENTER)
            left = rect.left + (rect.right - rect.left) / 2 - size / 2;
        else if (alignment & UG_ALIGNRIGHT)
            left = rect.right - size - 6;
        int top = rect.top + offset;
        if (alignment & UG_ALIGNTOP)
            top = rect.top + 3;
        else if (alignment & UG_ALIGNBOTTOM)
            top = rect.bottom - size - 6;
        return RECT{left, top, left + size, top + size};
    }
    // Otherwise the box sits 3 pixels from the left and is centred vertically; a round box is one
    // pixel wider than it is tall.
    const int width = (style & UGCT_CHECKBOXROUND) ? size + 1 : size;
    return RECT{rect.left + 3, rect.top + offset, rect.left + 3 + width, rect.top + offset + size};
}

// The state is read from the cell as shown, but stored into the cell as the
// data source holds it, so that nothing composed for display (column
// defaults, formats, styles) is written back with it.
int CUGCheckBoxType::advance(int col, int row, int style) {
    // Three-state boxes cycle 0, 1, 2, 0 and two-state boxes 0, 1, 0. A value outside the range
    // still lands in it: 5 in a two-state box goes to 6 % 2 = 0.
    const int states = (style & UGCT_CHECKBOX3STATE) ? 3 : 2;
    const int next = (static_cast<int>(m_scratch.getNumber()) + 1) % states;
    // The stored cell is read raw, not composed, and only its number changes before it is written
    // back.
    CUGCell stored;
    m_ctrl->readCell(col, row, &stored);
    stored.setNumericValue(next);
    m_ctrl->writeCell(col, row, &stored);
    // The result is the number the local cell holds after writeCell.
    return static_cast<int>(stored.getNumber());
}

// Returns 1 when the press changed the state and 0 when the click is left to others. Only the
// press counts (down nonzero), and read-only or disabled boxes ignore it.
int CUGCheckBoxType::onLeftClick(int col, int row, int down, RECT* rect, POINT* point) {
    if (!m_ctrl || !rect || !point)
        return 0;
    m_scratch.clearAll();
    m_ctrl->readComposedCell(col, row, &m_scratch);
    const int style = styleOf(&m_scratch);
    if (m_scratch.getReadOnlyFlag() || (style & UGCT_CHECKBOXDISABLED) || !down)
        return 0;
    const int alignment = m_scratch.hasProperty(CELLPROP_ALIGNMENT) ? m_scratch.getTextAlignment() : 0;
    // The hit test uses scale 1.0, the geometry draw uses on screen, and the composed alignment,
    // so a click on the label beside the box is not taken.
    const RECT box = boxRect(*rect, style, alignment, 1.0, nullptr);
    if (!PtInRect(&box, *point))
        return 0;
    // The state is written first, then reported with its new value, then the cell is redrawn from
    // the stored data.
    const int state = advance(col, row, style);
    notifyControl(m_typeIndex, col, row, UGCT_CHECKBOXSET, state);
    m_ctrl->redrawOneCell(col, row);
    return 1;
}

int CUGCheckBoxType::onDoubleClick(int col, int row, RECT* rect, POINT* point) {
    // A double click is handled like a press on the box, so it advances the state once more.
    return onLeftClick(col, row, 1, rect, point);
}

int CUGCheckBoxType::onCharacter(int col, int row, UINT* key) {
    if (!m_ctrl || !key)
        return 0;
    m_scratch.clearAll();
    m_ctrl->readComposedCell(col, row, &m_scratch);
    const int style = styleOf(&m_scratch);
    // Only the space key (code 32) toggles the box; disabled and read-only boxes ignore it.
    if ((style & UGCT_CHECKBOXDISABLED) || *key != 32 || m_scratch.getReadOnlyFlag())
        return 0;
    const int states = (style & UGCT_CHECKBOX3STATE) ? 3 : 2;
    // The next state is worked out here from m_scratch by the same rule advance uses, and that
    // value is reported after the redraw.
    const int next = (static_cast<int>(m_scratch.getNumber()) + 1) % states;
    advance(col, row, style);
    m_ctrl->redrawOneCell(col, row);
    notifyControl(m_typeIndex, col, row, UGCT_CHECKBOXSET, next);
    return 1;
}

void CUGCheckBoxType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    // Unless the theme setting is fixed for the type, each draw takes the cell's own theme choice.
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    paintBorder(dc, rect, rect, cell);
    const int style = styleOf(cell);
    const int value = static_cast<int>(cell->getNumber());
    // When bit 2 of the control's current-cell style is set, the current cell is drawn highlighted
    // as well. A highlighted cell uses the selected background and a white mark pen.
    const bool highlighted = selected || (current && m_ctrl && (m_ctrl->m_info->m_curCellStyle & 2));
    const COLORREF back = highlighted ? cell->getSelectedBackgroundColor() : cell->getBackgroundColor();
    paintBackground(dc, rect, back, row, col, cell, current != 0, selected != 0);
    // printCell sets m_printScale before it calls draw, so a printed box grows with the page.
    const double scale = dc->IsPrinting() ? m_printScale : 1.0;
    const int alignment = cell->hasProperty(CELLPROP_ALIGNMENT) ? cell->getTextAlignment() : 0;
    int size = 0;
    RECT box = boxRect(*rect, style, alignment, scale, &size);
    const HDC hdc = dc->GetSafeHdc();
    const bool round = (style & UGCT_CHECKBOXROUND) != 0;
    bool themed = false;
    if (m_useThemes && UGXPThemes::isUseThemes()) {
        // A value above 0 gives the marked element with UGCT_CHECKBOXCHECKMARK and the Maybe
        // element otherwise; 0 gives the plain element.
        int element = round ? XPCellTypeRadio : XPCellTypeCheck;
        if (value > 0 && (style & UGCT_CHECKBOXCHECKMARK))
            element = round ? XPCellTypeRadioYes : XPCellTypeCheckYes;
        else if (value > 0)
            element = round ? XPCellTypeRadioMaybe : XPCellTypeCheckMaybe;
        int state = UGXPThemes::stateFromFlags(selected >= 1, current >= 1);
        // A disabled box and any value above 1 (the mixed state) both replace the theme state with
        // 8.
        if ((style & UGCT_CHECKBOXDISABLED) || value > 1)
            state = 8;
        themed = UGXPThemes::drawElement(m_ctrl ? m_ctrl->m_cellArea->GetSafeHwnd() : nullptr, hdc, element, state,
                                         &box, nullptr);
    }
    // Without a themed drawing, the frame and mark are drawn by hand, and only for a box of at
    // least 6 pixels. The mark pen is selected first so that drawFrame can put it back after its
    // 3D pens.
    if (!themed && size >= 6) {
        HGDIOBJ markPen = GetStockObject(highlighted ? WHITE_PEN : BLACK_PEN);
        HGDIOBJ oldPen = SelectObject(hdc, markPen);
        drawFrame(dc, box, style, value, markPen);
        // A read-only box is covered with the checkerboard brush before the mark is drawn, so the
        // mark stays on top; if that brush could not be made, the window colour brush is used.
        if (cell->getReadOnlyFlag()) {
            RECT fill = box;
            FillRect(hdc, &fill, m_patternBrush ? m_patternBrush : GetSysColorBrush(COLOR_WINDOW));
        }
        if (value > 0)
            drawMark(dc, box, style, value, size, markPen, highlighted);
        SelectObject(hdc, oldPen);
    }
    // Unless alignment places the box, the label is painted to its right. The left edge moves past
    // the box and a 6-pixel gap, and is then restored for the caller.
    if (!(style & UGCT_CHECKBOXUSEALIGN)) {
        const int savedLeft = rect->left;
        rect->left += size + 6;
        m_drawLabelText = 1;
        paintText(dc, rect, 0, col, row, cell, selected, current);
        rect->left = savedLeft;
    }
}

// Draws the outline and moves `box`'s edges inward past it, so that the mixed-state fill and
// drawMark both work inside the frame.
void CUGCheckBoxType::drawFrame(CDC* dc, RECT& box, int style, int value, HGDIOBJ markPen) {
    const HDC hdc = dc->GetSafeHdc();
    auto fillMixed = [&] {
        if (value > 1 && m_patternBrush)
            FillRect(hdc, &box, m_patternBrush);
    };
    LONG &l = box.left, &t = box.top, &r = box.right, &b = box.bottom;
    // A 3D frame has two rings. A sunken one draws its outer ring in shadow at the top-left and
    // light at the bottom-right, and its inner ring in face at the bottom-right and black at the
    // top-left. A raised one uses light and black on the outer ring, shadow and face on the inner.
    if (style & (UGCT_CHECKBOX3DRECESS | UGCT_CHECKBOX3DRAISED)) {
        const bool sunken = (style & UGCT_CHECKBOX3DRECESS) != 0;
        SelectObject(hdc, sunken ? m_shadowPen.GetSafeHandle() : m_lightPen.GetSafeHandle());
        MoveToEx(hdc, l, b, nullptr);
        LineTo(hdc, l, t);
        LineTo(hdc, r, t);
        SelectObject(hdc, sunken ? m_lightPen.GetSafeHandle() : GetStockObject(BLACK_PEN));
        LineTo(hdc, r, b);
        LineTo(hdc, l, b);
        // After both rings the box has shrunk by one pixel on every side, and then by one more on
        // the left and top.
        ++l, ++t, --r, --b;
        SelectObject(hdc, sunken ? m_facePen.GetSafeHandle() : m_shadowPen.GetSafeHandle());
        MoveToEx(hdc, l, b, nullptr);
        LineTo(hdc, r, b);
        LineTo(hdc, r, t);
        SelectObject(hdc, sunken ? GetStockObject(BLACK_PEN) : m_facePen.GetSafeHandle());
        LineTo(hdc, l, t);
        LineTo(hdc, l, b);
        SelectObject(hdc, markPen);
        ++l, ++t;
        fillMixed();
    } else if (style & UGCT_CHECKBOXROUND) {
        // Start and end points are the same, so the arc runs all the way round and outlines the
        // ellipse.
        Arc(hdc, l, t, r, b, l, (b - t) / 2, l, (b - t) / 2);
    } else {
        MoveToEx(hdc, l, t, nullptr);
        LineTo(hdc, r, t);
        LineTo(hdc, r, b);
        LineTo(hdc, l, b);
        LineTo(hdc, l, t);
        ++l, ++t;
        fillMixed();
    }
}

void CUGCheckBoxType::drawMark(CDC* dc, RECT box, int style, int value, int size, HGDIOBJ markPen, bool light) {
    const HDC hdc = dc->GetSafeHdc();
    // Any value above 1 draws its mark in the shadow colour, and the other states in the mark pen.
    SelectObject(hdc, value > 1 ? m_shadowPen.GetSafeHandle() : markPen);
    LONG l = box.left, t = box.top, r = box.right, b = box.bottom;
    if (style & UGCT_CHECKBOXCHECKMARK) {
        // The check is two strokes, down toward the bottom-left and then up past the right edge;
        // boxes over 9 pixels get three more strokes to thicken it.
        MoveToEx(hdc, l + 2, b - 4, nullptr);
        LineTo(hdc, l + 4, b - 2);
        LineTo(hdc, r + 3, t - 1);
        if (size > 9) {
            MoveToEx(hdc, l + 2, b - 5, nullptr);
            LineTo(hdc, l + 4, b - 3);
            LineTo(hdc, r + 3, t - 2);
            line(hdc, l + 5, b - 2, r + 4, t - 1);
            line(hdc, l + 2, b - 6, l + 5, b - 3);
        }
    } else if (style & UGCT_CHECKBOXROUND) {
        // A mixed-state dot is filled with a solid shadow brush made here and deleted once it is
        // deselected; the other states use a stock white or black brush.
        HBRUSH solid = nullptr;
        HGDIOBJ brush;
        if (value > 1) {
            solid = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
            brush = reinterpret_cast<HGDIOBJ>(solid);
        } else
            brush = GetStockObject(light ? WHITE_BRUSH : BLACK_BRUSH);
        HGDIOBJ oldBrush = SelectObject(hdc, brush);
        Ellipse(hdc, l + 2, t + 2, r - 2, b - 2);
        SelectObject(hdc, oldBrush);
        if (solid)
            DeleteObject(solid);
    } else {
        // The cross is drawn inside the box, inset one pixel at the top-left and two at the
        // bottom-right; boxes over 9 pixels get each diagonal thickened by the lines drawn beside
        // it.
        l += 1, t += 1, r -= 2, b -= 2;
        line(hdc, l, t, r + 1, b + 1);
        line(hdc, l, b, r + 1, t - 1);
        if (size > 9) {
            line(hdc, l + 1, t, r + 1, b);
            line(hdc, l, b - 1, r, t - 1);
            line(hdc, l, t + 1, r, b + 1);
            line(hdc, l + 1, b, r + 1, t);
        }
    }
}

void CUGCheckBoxType::measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) {
    const int style = styleOf(cell);
    // A box placed by alignment, or a cell without text, needs only 18 by 2. Otherwise the label
    // is measured with DrawText, and 18 plus 6 pixels are added to its width for the box and gap,
    // and 2 to its height.
    if ((style & UGCT_CHECKBOXUSEALIGN) || !cell->hasProperty(CELLPROP_TEXT)) {
        *size = SIZE{18, 2};
        return;
    }
    CFont* font = cell->getCellFont();
    if (!font && m_ctrl)
        font = m_ctrl->m_info->m_defaultFont;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    UINT flags = DT_CALCRECT;
    // Style 0 or UGCT_NORMALSINGLELINE measures the label as one line; any other style lets its
    // line breaks count.
    if (style == 0 || (style & UGCT_NORMALSINGLELINE))
        flags |= DT_SINGLELINE;
    if (style & UGCT_NORMALELLIPSIS)
        flags |= DT_END_ELLIPSIS;
    RECT r{0, 0, 0, 0};
    DrawTextW(dc->GetSafeHdc(), cell->getLabelString(), -1, &r, flags);
    *size = SIZE{r.right - r.left + 6 + 18, r.bottom - r.top + 2};
    if (oldFont)
        dc->SelectObject(oldFont);
}
