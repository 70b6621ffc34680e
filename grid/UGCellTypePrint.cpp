// Printing of cells by the cell types: a cell is scaled from screen pixels
// onto the page, and left-aligned text wider than its column is printed in
// one piece over the empty cells that follow it on the page.

#include "UGCellType.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "TextApi.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGPrint.h"

#include <algorithm>

double CUGCellType::printerScale(CDC* dc) const {
    if (!dc || !dc->IsPrinting() || !m_ctrl || !m_ctrl->m_printer)
        return 1.0;
    return m_ctrl->m_printer->verticalScale();
}

void CUGCellType::printCell(CDC* dc, RECT* rect, int col, int row, CUGCell* cell) {
    if (!m_ctrl || !dc || !rect || !cell)
        return;
    const CUGGridInfo* info = m_ctrl->m_info;
    int rh = 0;
    if (row >= 0)
        rh = m_ctrl->rowHeight(row);
    else if (static_cast<std::size_t>(-row - 1) < info->m_topHdgRowHeights.size())
        rh = info->m_topHdgRowHeights[static_cast<std::size_t>(-row - 1)];
    const double height = rect->bottom - rect->top;
    m_printScale = rh > 0 ? height / rh : 1.0;
    int startCol = col, startRow = row, endCol = 0, endRow = 0;
    if (cell->hasProperty(CELLPROP_JOIN) && m_ctrl->getJoinedRange(&startCol, &startRow, &endCol, &endRow) == 0) {
        const int n = endRow - startRow + 1;
        if (n > 1 && rh > 0)
            m_printScale = height / n / rh;
    } else if (col < 0 && row < 0 && rh > 0 && info->m_topHdgRowCount > 0) {
        m_printScale = height / info->m_topHdgRowCount / rh;
    }
    // Without a font of the cell or the sheet the printer's current font
    // is scaled. Font heights are device pixels, so the mapping's units per
    // pixel are applied too.
    CFont* font = cell->getCellFont() ? cell->getCellFont() : info->m_defaultFont;
    if (!font)
        font = dc->GetCurrentFont();
    CFont scaled;
    CFont* oldFont = nullptr;
    LOGFONTW logFont{};
    if (font && font->GetSafeHandle() && font->GetLogFont(&logFont)) {
        const int units = m_ctrl->m_printer ? m_ctrl->m_printer->deviceUnitsPerUnit() : 1;
        logFont.lfHeight = static_cast<int>(logFont.lfHeight * m_printScale * units);
        if (scaled.CreateFontIndirect(&logFont)) {
            oldFont = dc->SelectObject(&scaled);
            cell->setCellFont(&scaled);
        }
    }
    const RECT full = *rect;
    draw(dc, rect, col, row, cell, 0, 0);
    RECT copy = full, scratch = full;
    paintBorder(dc, &copy, &scratch, cell);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CUGCellType::drawForPrint(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) {
    const double s = printerScale(dc);
    CUGPrintLayout* printer = m_ctrl ? m_ctrl->m_printer.get() : nullptr;
    if (m_ctrl && m_ctrl->m_info->m_textOverflow && canOverflowCell(cell) && cell->getTextLength() == 0) {
        int origin = col;
        CUGCell originCell;
        if (getOverflowOrigin(dc, col, row, &origin, &originCell) != 0)
            return;
    }
    CFont* oldFont = cell->hasProperty(CELLPROP_FONT) && cell->getCellFont() ? dc->SelectObject(cell->getCellFont())
                                                                            : nullptr;
    const wchar_t* text = cell->getDisplayText();
    SIZE extent{0, 0};
    if (text && *text)
        GetTextExtentPoint32W(dc->GetSafeHdc(), text, static_cast<int>(wcslen(text)), &extent);
    int w = extent.cx;
    if (w > 0)
        w += static_cast<int>((m_ctrl ? m_ctrl->m_info->m_textMargin : 4) * s);
    CUGCellType* own = m_ctrl ? m_ctrl->getCellTypeByIndex(cell->getCellTypeIndex()) : nullptr;
    if (m_ctrl && printer && static_cast<int>(m_ctrl->columnWidth(col) * s) < w && own && own->canOverflowCell(cell)) {
        CUGCell next;
        for (int i = col + 1; const RECT* r = printer->printedColumnRect(i); ++i) {
            next.clearAll();
            m_ctrl->readComposedCell(i, row, &next);
            if (next.getTextLength() > 0)
                break;
            rect->right = r->right;
            if (rect->right - rect->left > w)
                break;
        }
        printer->clipTo(dc, *rect);
    }
    RECT inner = *rect;
    paintBorder(dc, rect, &inner, cell);
    paintText(dc, &inner, 0, col, row, cell, selected, current);
    if (oldFont)
        dc->SelectObject(oldFont);
}
