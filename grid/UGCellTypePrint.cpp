// Printing of cells by the cell types: a cell is scaled from screen pixels
// onto the page, left-aligned text wider than its column is printed in one
// piece over the empty cells that follow it on the page, and a cell's
// bitmap goes to the printer as a device-independent bitmap.

#include "UGCellType.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "DibApi.h"
#include "GdiApi.h"
#include "GlobalMemory.h"
#include "PaintApi.h"
#include "PaletteApi.h"
#include "TextApi.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGPrint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

DWORD CUGCellType::dibColorCount(const BITMAPINFOHEADER* header) {
    if (header->biSize == sizeof(BITMAPINFOHEADER) && header->biClrUsed != 0)
        return header->biClrUsed;
    WORD bitCount = header->biBitCount;
    if (header->biSize != sizeof(BITMAPINFOHEADER)) {
        // The short header of 12 bytes: its bit count follows size, width,
        // height and planes, at byte 10.
        std::memcpy(&bitCount, reinterpret_cast<const BYTE*>(header) + 10, sizeof bitCount);
    }
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

DWORD CUGCellType::dibColorTableSize(const BITMAPINFOHEADER* header) {
    // The short header's table has three bytes an entry, no reserved byte.
    return dibColorCount(header) * (header->biSize == sizeof(BITMAPINFOHEADER) ? 4 : 3);
}

HGLOBAL CUGCellType::bitmapToDib(HBITMAP bitmap, HPALETTE palette) {
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm))
        return nullptr;
    if (!palette)
        palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    const int depth = bm.bmPlanes * bm.bmBitsPixel;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24);
    header.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + dibColorTableSize(&header));
    if (block) {
        // Asked without bits, the system fills in the image size.
        auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
        *info = header;
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr,
                  reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
        header = *info;
        GlobalUnlock(block);
        if (header.biSizeImage == 0)
            header.biSizeImage = static_cast<DWORD>((static_cast<std::int64_t>(header.biWidth) * header.biBitCount + 31) /
                                                    32 * 4 * header.biHeight);
        const SIZE_T bitsAt = sizeof header + dibColorTableSize(&header);
        HGLOBAL grown = GlobalReAlloc(block, bitsAt + header.biSizeImage, GMEM_MOVEABLE);
        if (!grown) {
            GlobalFree(block);
            block = nullptr;
        } else {
            block = grown;
            auto* dib = static_cast<BYTE*>(GlobalLock(block));
            const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), dib + bitsAt,
                                        reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS);
            GlobalUnlock(block);
            if (lines == 0) {
                GlobalFree(block);
                block = nullptr;
            }
        }
    }
    SelectPalette(screen, oldPalette, TRUE);
    RealizePalette(screen);
    ReleaseDC(nullptr, screen);
    return block;
}
