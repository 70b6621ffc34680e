/*
 * Draws and measures cells of the normal type. draw chooses the print path, a text overflow path
 * or the plain path. paintBorder then draws borders and narrows the rectangle to what lies inside
 * them. paintText chooses text, colours, background, bitmap and position, and drawText writes the
 * text as one clipped line, as wrapped lines or as a line ending in an ellipsis. paintBackground,
 * paintBorder and drawText try the UGXPThemes calls first and fall back to GDI drawing when those
 * report nothing drawn. m_printScale scales bitmap margins and overflow offsets.
 */
#include "UGCellType.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "DibApi.h"
#include "GdiApi.h"
#include "GlobalMemory.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "WinGdiConstants.h"

#include <algorithm>
#include <cwchar>

namespace {

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// LineTo stops one pixel short of its end point, so a line from r.top to r.bottom covers exactly
// the rows of a rectangle whose bottom edge is exclusive.
void line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

// Identifier bytes whose address getTypeGuid returns. Derived types that override getTypeGuid
// answer their own.
const unsigned char kGuid[16] = {0x4e, 0x6f, 0x72, 0x6d, 0x61, 0x6c, 0x43, 0x65,
                                 0x6c, 0x6c, 0x54, 0x79, 0x70, 0x65, 0x00, 0x01};

} // namespace

// The array is static, so the pointer stays valid for as long as the program runs.
const void* CUGCellType::getTypeGuid() { return kGuid; }

// Forwards a cell type event to the control. With no control attached nothing is notified and 1 is
// returned.
int CUGCellType::notifyControl(int typeIndex, int col, int row, int code, LONG_PTR param) {
    return m_ctrl ? m_ctrl->onCellTypeEvent(typeIndex, col, row, code, param) : 1;
}

// Window handle given to the theme calls. It is null when there is no control or the control has
// no cell area.
HWND CUGCellType::windowOf() const {
    return m_ctrl && m_ctrl->m_cellArea ? m_ctrl->m_cellArea->GetSafeHwnd() : nullptr;
}

// Overflow needs a cell with type style exactly 0, no join, and an alignment property that
// includes the left bit; then m_canOverflow decides. Example: alignment 0x21 (left, vertical
// centre) passes, while 2 (right) fails because 2 & 1 is 0.
int CUGCellType::canOverflowCell(CUGCell* cell) const {
    if (!cell || cell->getCellTypeStyle() != 0 || cell->hasProperty(CELLPROP_JOIN) ||
        !cell->hasProperty(CELLPROP_ALIGNMENT) || !(cell->getTextAlignment() & UG_ALIGNLEFT))
        return 0;
    return m_canOverflow;
}

void CUGCellType::draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    // Unless the type has fixed its theme use, each drawn cell decides it, so the setting follows
    // the last cell drawn.
    if (!m_themeSettingFixed)
        m_useThemes = cell->getUseThemes();
    // Printing goes wholly through drawForPrint, and none of the overflow handling below runs on
    // paper.
    if (dc->IsPrinting()) {
        drawForPrint(dc, rect, col, row, cell, selected, current);
        return;
    }
    CUGGridInfo* info = m_ctrl ? m_ctrl->m_info : nullptr;
    CUGGrid* area = m_ctrl ? m_ctrl->m_cellArea : nullptr;
    if (info && info->m_textOverflow && canOverflowCell(cell)) {
        // A cell with text may spill into its right neighbour, so the next column is hinted for
        // redrawing with it.
        if (cell->getTextLength() > 0) {
            if (area)
                area->m_drawHints.addCell(col + 1, row);
        } else {
            // An empty cell asks whether text from a column to its left reaches it. originCell
            // receives that column's composed cell.
            int origin = col;
            CUGCell originCell;
            const int offset = getOverflowOrigin(dc, col, row, &origin, &originCell);
            if (offset != 0) {
                // rect is passed as both outer and inner rectangle, so the border narrows it in
                // place. The borrowed text is then drawn with the negative offset that lines it up
                // with where it started.
                paintBorder(dc, rect, rect, cell);
                paintText(dc, rect, offset, col, row, &originCell, selected, current);
                if (area)
                    area->m_drawHints.addCell(col + 1, row);
                return;
            }
        }
    }
    // Same in-place narrowing as above, then the cell's own text at offset 0.
    paintBorder(dc, rect, rect, cell);
    paintText(dc, rect, 0, col, row, cell, selected, current);
}

// Returns 0 when no text reaches this cell. Otherwise it sets *originCol to the origin column and
// returns minus the pixel distance from that column's left edge to this cell's, scaled for print.
int CUGCellType::getOverflowOrigin(CDC* dc, int col, int row, int* originCol, CUGCell* originCell) {
    if (!m_ctrl || !m_ctrl->m_info->m_textOverflow || col <= 0 || row < 0)
        return 0;
    int c = col;
    CUGDataSource* source = m_ctrl->m_info->m_dataSource;
    // The data source must report success and a column strictly left of col; any other answer
    // means nothing overflows.
    if (!source || source->findPreviousTextColumn(&c, row) != 0 || c >= col || c < 0)
        return 0;
    m_ctrl->readComposedCell(c, row, originCell);
    // Measuring starts from the origin cell's own box, since measureBestSize scales a bitmap to
    // the incoming height.
    SIZE size{m_ctrl->columnWidth(c), m_ctrl->rowHeight(row)};
    CUGCellType* type = m_ctrl->getCellTypeByIndex(originCell->getCellTypeIndex());
    type->measureBestSize(dc, &size, originCell);
    // Text that already fits in its own column, or a type that refuses overflow, ends the search.
    if (m_ctrl->columnWidth(c) >= size.cx || !type->canOverflowCell(originCell))
        return 0;
    // Adds column widths from the origin column up to, but not including, col. Example: origin 2,
    // col 4, widths 50 and 60, text 130 wide: the sum reaches 110 without passing 130, the loop
    // runs out and the result is -110. With text 100 wide the sum passes at column 3, k stays
    // below col and 0 is returned. The 64-bit sum keeps many wide columns from overflowing.
    long long sum = 0;
    int k = c;
    for (; k < col; ++k) {
        sum += m_ctrl->columnWidth(k);
        if (sum > size.cx)
            break;
    }
    if (k < col)
        return 0;
    *originCol = c;
    // On screen the scale is forced to 1, so the offset equals the summed pixels.
    if (!dc->IsPrinting())
        m_printScale = 1.0;
    return -static_cast<int>(m_printScale * static_cast<double>(sum));
}

// Returns 1 when the theme drew the background; otherwise it fills rect with colour and returns 0.
int CUGCellType::paintBackground(CDC* dc, RECT* rect, COLORREF colour, int row, int col, CUGCell* cell, bool current,
                                 bool selected) {
    if (cell && m_useThemes && UGXPThemes::isUseThemes()) {
        // The theme calls get a copy, so the caller's rectangle keeps its size whatever they do
        // with theirs.
        RECT copy = *rect;
        const int kind = cell->getThemeCellKind();
        const int state = UGXPThemes::stateFromFlags(selected, current);
        bool drawn = UGXPThemes::drawElement(windowOf(), dc->GetSafeHdc(), kind, state, &copy, nullptr);
        // Theme kinds 32, 64 and 128 get a bumped edge on top and right instead of the themed edge
        // in the cell's border style.
        if (drawn && (kind == 32 || kind == 64 || kind == 128))
            drawn = dc->DrawEdge(&copy, EDGE_BUMP, BF_TOP | BF_RIGHT) != FALSE;
        else if (drawn)
            drawn = UGXPThemes::drawElementEdge(windowOf(), dc->GetSafeHdc(), kind, state, &copy,
                                                cell->getBorderStyle(), BF_RECT, nullptr);
        if (drawn)
            return 1;
    }
    dc->FillSolidRect(rect, colour);
    // Transparent background mode keeps later text output from painting over the fill behind each
    // glyph.
    dc->SetBkMode(TRANSPARENT);
    return 0;
}

// Draws the bitmap at the left of rect and returns the width it used, margins included, or 0 when
// nothing could be drawn.
int CUGCellType::drawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF background) {
    BITMAP bm{};
    if (!bitmap || bitmap->GetBitmap(&bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;
    int m = 2;
    int bw = bm.bmWidth, bh = bm.bmHeight;
    // The available height is the rect height less a 2-pixel margin above and below, and the width
    // follows it by an integer percentage. Example: rect 24 high, bitmap 32 by 40: height 20, 50
    // percent, width 16.
    const int ah = std::max(0, height(*rect) - 2 * m);
    const long long percent = static_cast<long long>(ah) * 100 / bh;
    long long w = bw * percent / 100;
    long long h = ah;
    // On paper the margin and the bitmap's own size grow with the cell.
    const bool printing = dc->IsPrinting();
    if (printing) {
        m = static_cast<int>(m * m_printScale);
        bw = static_cast<int>(bw * m_printScale);
        bh = static_cast<int>(bh * m_printScale);
    }
    // A bitmap taller than the available height is shrunk to it; otherwise it keeps its own size
    // and is centred vertically. Example: a 16 by 16 bitmap in a 24-pixel cell is not stretched
    // and starts 4 pixels below the top.
    const bool stretched = bh > height(*rect) - 2 * m;
    if (!stretched) {
        w = bw;
        h = bh;
    }
    // The width is capped at the space inside the side margins and never goes below 0.
    if (w >= width(*rect) - 2 * m)
        w = std::max(0, width(*rect) - 2 * m);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return 0;
    CBitmap* old = memory.SelectObject(bitmap);
    // Without active themes, the strip the bitmap occupies, margins included, is filled with the
    // background. paintBackground with a null cell goes straight to the solid fill.
    if (!UGXPThemes::themesActive()) {
        dc->SetBkColor(background);
        RECT strip{rect->left, rect->top, rect->left + static_cast<int>(w) + 2 * m, rect->bottom};
        paintBackground(dc, &strip, background, 0, 0, nullptr, false, false);
    }
    if (printing) {
        // A printer takes the bitmap's pixels, not a copy between device
        // contexts.
        memory.SelectObject(old);
        // The bitmap is deselected first and old is cleared, so the restore at the end is skipped.
        old = nullptr;
        if (HGLOBAL dib = bitmapToDib(static_cast<HBITMAP>(*bitmap), nullptr)) {
            const BYTE* packed = static_cast<const BYTE*>(GlobalLock(dib));
            const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
            // The pixel bits start after the header and its colour table. The source area is the
            // bitmap's unscaled size, stretched to w by h.
            StretchDIBits(dc->GetSafeHdc(), rect->left + m, rect->top + (height(*rect) - static_cast<int>(h)) / 2,
                          static_cast<int>(w), static_cast<int>(h), 0, 0, bm.bmWidth, bm.bmHeight,
                          packed + info->biSize + dibColorTableSize(info), reinterpret_cast<const BITMAPINFO*>(packed),
                          DIB_RGB_COLORS, SRCCOPY);
            GlobalUnlock(dib);
            // bitmapToDib hands the block to the caller, so it is unlocked and freed here.
            GlobalFree(dib);
        }
    } else if (stretched) {
        dc->StretchBlt(rect->left + m, rect->top + m, static_cast<int>(w), static_cast<int>(h), &memory, 0, 0, bw, bh,
                       SRCCOPY);
    } else {
        dc->BitBlt(rect->left + m, rect->top + (height(*rect) - static_cast<int>(h)) / 2, static_cast<int>(w),
                   static_cast<int>(h), &memory, 0, 0, SRCCOPY);
    }
    if (old)
        memory.SelectObject(old);
    return static_cast<int>(w) + 2 * m;
}

void CUGCellType::paintBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell) {
    // The border style counts only when its property bit is set; otherwise it is 0.
    const int style = cell->hasProperty(CELLPROP_BORDERSTYLE) ? cell->getBorderStyle() : 0;
    // The themed edge is tried first with state 1. When it succeeds, inner is left to that call
    // and no GDI lines are drawn.
    if (m_useThemes && UGXPThemes::drawElementEdge(windowOf(), dc->GetSafeHdc(), cell->getThemeCellKind(), 1, rect,
                                                   style, BF_RECT, inner))
        return;
    CUGGridInfo* info = m_ctrl ? m_ctrl->m_info : nullptr;
    int lines = info ? info->m_gridLines : 1;
    // With no border style and grid lines off there is nothing to draw, so inner is rect
    // unchanged.
    if (!cell->hasProperty(CELLPROP_BORDERSTYLE) && lines == 0) {
        *inner = *rect;
        return;
    }
    // A recessed or raised border replaces the grid lines.
    if (style & (UG_BDR_RECESSED | UG_BDR_RAISED))
        lines = 0;
    const RECT r = *rect;
    CPen* gridPen = info ? info->m_gridLinePen.get() : nullptr;
    // The cell's pen draws its borders; without one, the grid pen does.
    CPen* pen = cell->getBorderPen() ? cell->getBorderPen() : gridPen;
    CPen* oldPen = pen ? dc->SelectObject(pen) : nullptr;
    int insetL = 0, insetT = 0, insetR = 0, insetB = 0;
    // Draws count parallel lines on each side named in bits (1 left, 2 top, 4 right, 8 bottom),
    // stepping one pixel inward per line, and records count as that side's inset. A later call for
    // the same side overwrites the inset. Example: count 2 on the left draws at r.left and r.left
    // + 1, with inset 2.
    auto sides = [&](int bits, int count) {
        for (int i = 0; i < count; ++i) {
            if (bits & 1)
                line(dc, r.left + i, r.top, r.left + i, r.bottom);
            if (bits & 2)
                line(dc, r.left, r.top + i, r.right, r.top + i);
            if (bits & 4)
                line(dc, r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
            if (bits & 8)
                line(dc, r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
        }
        if (bits & 1) insetL = count;
        if (bits & 2) insetT = count;
        if (bits & 4) insetR = count;
        if (bits & 8) insetB = count;
    };
    // Thin left and top borders, in the cell's pen.
    sides(style & 0x3, 1);
    // Grid lines use the grid pen even when the cell has a pen of its own.
    const bool gridRight = lines && !(style & UG_BDR_RTHIN);
    const bool gridBottom = lines && !(style & UG_BDR_BTHIN);
    sides(style & 0xC, 1);
    if ((gridRight || gridBottom) && gridPen)
        dc->SelectObject(gridPen);
    // Grid lines inset their side by 1, so the inner rectangle excludes them.
    sides((gridRight ? 4 : 0) | (gridBottom ? 8 : 0), 1);
    if (pen)
        dc->SelectObject(pen);
    // Medium borders come from the second nibble and draw 2 lines; thick borders come from the
    // third and draw 3. Example: style 0x21 (left thin, top medium) gives an inset of 1 on the
    // left and 2 on the top.
    sides((style >> 4) & 0xF, 2);
    sides((style >> 8) & 0xF, 3);
    if (style & (UG_BDR_RECESSED | UG_BDR_RAISED)) {
        // Each bevel is m_thickBorderWidth lines: dark on top and left with light below and right
        // for recessed, the reverse for raised. All four insets become that width, overriding the
        // ones set above.
        const int n = info ? info->m_thickBorderWidth : 1;
        const bool recessed = (style & UG_BDR_RECESSED) != 0;
        CPen* topLeft = recessed ? &m_ctrl->m_darkPen : &m_ctrl->m_lightPen;
        CPen* bottomRight = recessed ? &m_ctrl->m_lightPen : &m_ctrl->m_darkPen;
        if (m_ctrl) {
            dc->SelectObject(topLeft);
            for (int i = 0; i < n; ++i) {
                dc->MoveTo(r.left + i, r.bottom - i - 1);
                dc->LineTo(r.left + i, r.top + i);
                dc->LineTo(r.right - i - 1, r.top + i);
            }
            dc->SelectObject(bottomRight);
            for (int i = 0; i < n; ++i) {
                dc->MoveTo(r.right - i - 1, r.top + i);
                dc->LineTo(r.right - i - 1, r.bottom - i - 1);
                dc->LineTo(r.left + i, r.bottom - i - 1);
            }
        }
        insetL = insetT = insetR = insetB = n;
    }
    // oldPen is set only when a pen was selected, so the original pen is put back only then.
    if (oldPen)
        dc->SelectObject(oldPen);
    *inner = RECT{r.left + insetL, r.top + insetT, r.right - insetR, r.bottom - insetB};
}

// offset is 0 for a cell's own text and negative for text borrowed from a column to the left.
void CUGCellType::paintText(CDC* dc, RECT* rect, int offset, int col, int row, CUGCell* cell, int selected,
                            int current) {
    const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
    const wchar_t* text = L"";
    int length = 0;
    // A type that draws labels, or style bit 8, shows the label; otherwise the display text is
    // shown. Either one needs its property bit set, or the text stays empty.
    if (m_drawLabelText || (style & UGCT_NORMALLABELTEXT)) {
        if (cell->hasProperty(CELLPROP_LABEL)) {
            text = cell->getLabelString();
            length = static_cast<int>(std::wcslen(text));
        }
    } else if (cell->hasProperty(CELLPROP_TEXT)) {
        text = cell->getDisplayText();
        length = cell->getTextLength();
    }
    const int alignment = cell->hasProperty(CELLPROP_ALIGNMENT) ? cell->getTextAlignment() : 0;
    CFont* oldFont = cell->getCellFont() ? dc->SelectObject(cell->getCellFont()) : nullptr;
    CUGGridInfo* info = m_ctrl ? m_ctrl->m_info : nullptr;
    COLORREF textColour, back;
    // Disabled cells draw grey text on their normal background. Selected cells, and the current
    // cell when bit 2 of m_curCellStyle is set, use the selected colours.
    if (style & UGCT_DISABLED) {
        textColour = RGB(0x8C, 0x8C, 0x8C);
        back = cell->getBackgroundColor();
    } else if (selected || (current && info && (info->m_curCellStyle & 2))) {
        textColour = cell->getSelectedTextColor();
        back = cell->getSelectedBackgroundColor();
    } else {
        textColour = cell->getTextColor();
        back = cell->getBackgroundColor();
    }
    dc->SetTextColor(textColour);
    // Theme kind 0x8000 skips the background while themes are active, leaving what is already
    // there.
    if (!(cell->getThemeCellKind() == 0x8000 && UGXPThemes::themesActive()))
        paintBackground(dc, rect, back, row, col, cell, current != 0, selected != 0);
    const int savedLeft = rect->left;
    // A bitmap takes space at the left. On the overflow path offset grows by its width; otherwise
    // rect->left moves past it.
    if (CBitmap* bitmap = cell->getCellBitmap()) {
        if (offset != 0) {
            RECT shifted = *rect;
            shifted.left += offset;
            offset += drawBitmap(dc, bitmap, &shifted, back);
        } else {
            rect->left += drawBitmap(dc, bitmap, rect, back);
        }
    }
    const CSize extent = dc->GetTextExtent(text, length);
    const int m = info ? info->m_textMargin : 4;
    // Left alignment indents by the margin plus offset, centring ignores both, and right alignment
    // keeps the margin from the right edge. Example: rect 100 to 200, text 40 wide, margin 4: left
    // gives 104, centre 130, right 156.
    int x = rect->left + m + offset;
    if (alignment & UG_ALIGNCENTER)
        x = rect->left + (width(*rect) - extent.cx) / 2;
    else if (alignment & UG_ALIGNRIGHT)
        x = rect->right - extent.cx - m;
    // Top alignment sits 1 pixel down and bottom alignment 1 pixel up; vertical centre splits the
    // spare height.
    int y = rect->top + 1;
    if (alignment & UG_ALIGNVCENTER)
        y = rect->top + (height(*rect) - extent.cy) / 2;
    else if (alignment & UG_ALIGNBOTTOM)
        y = rect->bottom - extent.cy - 1;
    if (offset < 0)
        rect->left -= 1;
    drawText(dc, rect, x, y, offset, style, alignment, text, length, cell, selected, current);
    // rect belongs to the caller, so the left edge moved for the bitmap and overflow is restored
    // before returning.
    rect->left = savedLeft;
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CUGCellType::drawText(CDC* dc, RECT* rect, int x, int y, int offset, int style, int alignment,
                           const wchar_t* text, int length, CUGCell* cell, int selected, int current) {
    // Themes count here only when this type uses them and they are active. The theme state follows
    // the selected and current flags.
    const bool themed = m_useThemes && UGXPThemes::themesActive();
    const int state = UGXPThemes::stateFromFlags(selected > 0, current > 0);
    const int m = m_ctrl ? m_ctrl->m_info->m_textMargin : 4;
    // With neither wrap nor ellipsis style, the text is one line clipped to rect. The theme
    // rectangle starts at x, y, and its right and bottom move in by offset, or out when offset is
    // negative.
    if (!(style & (UGCT_NORMALMULTILINE | UGCT_NORMALELLIPSIS))) {
        RECT themeRect{x, y, rect->right - offset, rect->bottom - offset};
        if (themed && UGXPThemes::drawElementText(windowOf(), dc->GetSafeHdc(), cell->getThemeCellKind(), state, text,
                                                  length, DT_NOPREFIX, &themeRect))
            return;
        dc->ExtTextOut(x, y, ETO_CLIPPED, rect, text, static_cast<UINT>(length), nullptr);
        return;
    }
    if (style & UGCT_NORMALMULTILINE) {
        UINT flags = DT_NOPREFIX | DT_WORDBREAK;
        // Centre wins over right when both bits are set.
        const bool right = (alignment & UG_ALIGNRIGHT) && !(alignment & UG_ALIGNCENTER);
        const bool centre = (alignment & UG_ALIGNCENTER) != 0;
        if (centre)
            flags |= DT_CENTER;
        else if (right)
            flags |= DT_RIGHT;
        RECT r = *rect;
        // The margin plus offset comes off the right for right or centred text and off the left
        // for anything not right-aligned, so centred text is narrowed on both sides.
        if (right || centre)
            r.right -= m + offset;
        if (!right || centre)
            r.left += m + offset;
        // For vertical centre or bottom alignment, the wrapped height is measured on a copy and
        // the top is moved: down by half the spare height when centred, or to h above the bottom.
        if (alignment & (UG_ALIGNVCENTER | UG_ALIGNBOTTOM)) {
            RECT measure = r;
            dc->DrawText(text, length, &measure, flags | DT_CALCRECT);
            const int h = height(measure);
            if (alignment & UG_ALIGNVCENTER)
                r.top += (height(r) - h) / 2;
            else
                r.top = r.bottom - h;
        }
        if (themed && UGXPThemes::drawElementText(windowOf(), dc->GetSafeHdc(), cell->getThemeCellKind(), state, text,
                                                  length, flags, &r))
            return;
        dc->DrawText(text, length, &r, flags);
        return;
    }
    // The ellipsis form narrows the caller's rect in place, 3 pixels in from the left with its top
    // at y, before drawing a single line cut with an ellipsis.
    rect->left += 3;
    rect->top = y;
    const UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE;
    if (themed &&
        UGXPThemes::drawElementText(windowOf(), dc->GetSafeHdc(), cell->getThemeCellKind(), state, text, length, flags, rect))
        return;
    dc->DrawText(text, length, rect, flags);
}

// Fills size with the width and height the cell's content wants. size->cy on entry sets only the
// height a bitmap is scaled to.
void CUGCellType::measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) {
    CFont* font = cell->getCellFont();
    // Measurement uses the cell's font, or else the grid's default font.
    if (!font && m_ctrl)
        font = m_ctrl->m_info->m_defaultFont;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    int bwx = 0;
    BITMAP bm{};
    // The bitmap's width is scaled to the incoming height, keeping its aspect. Example: 32 by 16
    // with size->cy 20 gives 40.
    if (CBitmap* bitmap = cell->getCellBitmap(); bitmap && bitmap->GetBitmap(&bm) && bm.bmHeight > 0)
        bwx = static_cast<int>(bm.bmWidth * (static_cast<double>(size->cy) / bm.bmHeight));
    int tx = 0, ty = 0;
    if (cell->hasProperty(CELLPROP_TEXT)) {
        const int style = cell->hasProperty(CELLPROP_CELLTYPESTYLE) ? cell->getCellTypeStyle() : 0;
        UINT flags = DT_CALCRECT;
        // Style 0 or the single-line bit measures one line. DT_CALCRECT on an empty rectangle then
        // returns the text's extent.
        if (style == 0 || (style & UGCT_NORMALSINGLELINE))
            flags |= DT_SINGLELINE;
        if (style & UGCT_NORMALELLIPSIS)
            flags |= DT_END_ELLIPSIS;
        RECT r{0, 0, 0, 0};
        const wchar_t* text = cell->getDisplayText();
        dc->DrawText(text, -1, &r, flags);
        tx = width(r);
        ty = height(r);
    }
    // 6 pixels of width and 2 of height are added. A cell without the text property gets the
    // bitmap width plus 6 and a height of 2.
    size->cx = tx + bwx + 6;
    size->cy = ty + 2;
    if (oldFont)
        dc->SelectObject(oldFont);
}
