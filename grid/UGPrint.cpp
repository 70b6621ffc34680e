/*
 * Prints a range of the grid. preparePrinting measures the device and margins, works out scales
 * and page edges, and splits the range into numbered pages; it must run before printOnePage, which
 * reads all of that state. A page becomes bands, which are printed rows and columns with offsets
 * in page units. Each cell is clipped to its box and handed to its cell type, and a joined region
 * prints once across its span on the page. The CUGCtrl printing methods forward to the layout in
 * m_printer.
 */
#include "UGPrint.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "GdiApi.h"
#include "UGCtrl.h"
#include "WinGdiConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// Screen pixels per millimetre the layout assumes.
constexpr double kPixelsPerMmX = 3.79;
constexpr double kPixelsPerMmY = 3.78;

// Truncates toward zero: 3.9 gives 3 and -0.5 gives 0.
int truncated(double v) { return static_cast<int>(v); }

} // namespace

int CUGPrintLayout::setPrintOption(int option, int value) {
    switch (option) {
    case UG_PRINT_TOPHEADING: m_printTopHeading = value; break;
    case UG_PRINT_SIDEHEADING: m_printSideHeading = value; break;
    case UG_PRINT_LEFTMARGIN: m_leftMargin = value; break;
    case UG_PRINT_TOPMARGIN: m_topMargin = value; break;
    case UG_PRINT_RIGHTMARGIN: m_rightMargin = value; break;
    case UG_PRINT_BOTTOMMARGIN: m_bottomMargin = value; break;
    // Stored as 0 or 1, whatever value is passed.
    case UG_PRINT_FRAME: m_frameLines = value ? 1 : 0; break;
    default: break;
    }
    return 0;
}

// An unknown option returns 1 and sets *value to 0 when a pointer is given.
int CUGPrintLayout::getPrintOption(int option, int* value) const {
    int v = 0;
    switch (option) {
    case UG_PRINT_TOPHEADING: v = m_printTopHeading; break;
    case UG_PRINT_SIDEHEADING: v = m_printSideHeading; break;
    case UG_PRINT_LEFTMARGIN: v = m_leftMargin; break;
    case UG_PRINT_TOPMARGIN: v = m_topMargin; break;
    case UG_PRINT_RIGHTMARGIN: v = m_rightMargin; break;
    case UG_PRINT_BOTTOMMARGIN: v = m_bottomMargin; break;
    case UG_PRINT_FRAME: v = m_frameLines; break;
    default:
        if (value)
            *value = 0;
        return 1;
    }
    if (value)
        *value = v;
    return 0;
}

// Out-of-range values return 1 and keep the previous scale.
int CUGPrintLayout::setPrintScale(int percent) {
    if (percent < 1 || percent > 5000)
        return 1;
    m_printScale = percent;
    return 0;
}

// Replaces the page that has the same number, or else appends it; pages keep the order they were
// added in.
int CUGPrintLayout::setPage(int page, int startCol, int endCol, int startRow, int endRow) {
    const Page entry{page, startCol, endCol, startRow, endRow};
    for (Page& p : m_pages) {
        if (p.number == page) {
            p = entry;
            return 0;
        }
    }
    m_pages.push_back(entry);
    return 0;
}

int CUGPrintLayout::getPage(int page, int* startCol, int* endCol, int* startRow, int* endRow) const {
    for (const Page& p : m_pages) {
        if (p.number != page)
            continue;
        *startCol = p.startCol;
        *endCol = p.endCol;
        *startRow = p.startRow;
        *endRow = p.endRow;
        return 0;
    }
    return 1;
}

// ---- splitting into pages ---------------------------------------------------------

// Splits first..last into runs that fit `limit` grid pixels, each page
// starting with `base` pixels of heading. A column that does not fit ends
// its page and starts the next one, unless it is wider than the page or
// first on it: then it ends the page it is on.
std::vector<CUGPrintLayout::Span> CUGPrintLayout::split(int first, int last, int limit, int base,
                                                        bool columns) const {
    std::vector<Span> spans;
    // Kept 64-bit so that summing many sizes cannot overflow.
    long long running = base;
    int start = first;
    for (int i = first; i <= last; ++i) {
        const int size = columns ? m_ctrl->columnWidth(i) : m_ctrl->rowHeight(i);
        running += size;
        if (running <= limit)
            continue;
        running = base;
        int end = i;
        // Step back so the column that overflowed is measured again at the start of the next page.
        // For example, with limit 100, base 20 and sizes 30, 40, 50, the third size takes the
        // total to 140. Page one gets the first two, and the third starts page two at 70.
        if (size < limit && i > start) {
            end = i - 1;
            --i;
        }
        spans.emplace_back(start, end);
        start = end + 1;
    }
    if (start <= last)
        spans.emplace_back(start, last);
    return spans;
}

int CUGPrintLayout::preparePrinting(CDC* dc, void*, int startCol, int startRow, int endCol, int endRow) {
    m_pages.clear();
    m_colPageCount = m_rowPageCount = 0;
    if (!dc || !m_ctrl)
        return 0;
    // SetWindowExtEx reports the previous extent. Anything but 1 across means the caller had set
    // its own extents, as a preview does, and those extents are put back.
    SIZE previous{1, 1};
    dc->SetMapMode(MM_ANISOTROPIC);
    ::SetWindowExtEx(dc->GetSafeHdc(), 1, 1, &previous);
    m_preview = previous.cx != 1 ? 1 : 0;
    if (m_preview)
        ::SetWindowExtEx(dc->GetSafeHdc(), previous.cx, previous.cy, nullptr);

    const double horzRes = dc->GetDeviceCaps(HORZRES);
    const double vertRes = dc->GetDeviceCaps(VERTRES);
    const double horzSize = dc->GetDeviceCaps(HORZSIZE);
    const double vertSize = dc->GetDeviceCaps(VERTSIZE);
    const double left = std::max(0, m_leftMargin), right = std::max(0, m_rightMargin);
    const double top = std::max(0, m_topMargin), bottom = std::max(0, m_bottomMargin);
    // Nothing to print on: a device without a size or margins that eat
    // the whole paper (this also keeps every division below well defined).
    const int width = truncated(kPixelsPerMmX * (horzSize - left - right));
    const int height = truncated(kPixelsPerMmY * (vertSize - top - bottom));
    if (horzRes < 1 || vertRes < 1 || horzSize < 1 || vertSize < 1 || width < 1 || height < 1)
        return 0;

    // Device pixels per grid pixel. For example, 2480 pixels over 210 mm, with 160 mm across 606
    // grid pixels, gives 2480/210 × 160/606 ≈ 3.12.
    m_vScale = vertRes / vertSize * (vertSize - top - bottom) / height;
    m_hScale = horzRes / horzSize * (horzSize - left - right) / width;
    // Margins in device pixels; m_right and m_bottom are the far edges of the printable area.
    m_left = truncated(horzRes / horzSize * left);
    m_top = truncated(vertRes / vertSize * top);
    m_right = truncated(horzRes - horzRes / horzSize * right);
    m_bottom = truncated(vertRes - vertRes / vertSize * bottom);
    m_pageWidth = truncated(horzRes);
    m_pageHeight = truncated(vertRes);
    if (!m_preview) {
        // At least one device pixel per unit, however narrow the device.
        m_divisor = std::max(1, truncated(horzRes) / 450);
        m_vScale /= m_divisor;
        m_hScale /= m_divisor;
        for (int* v : {&m_left, &m_top, &m_right, &m_bottom, &m_pageWidth, &m_pageHeight})
            *v /= m_divisor;
    }

    // Heading space is charged to every page, since each page prints the headings again.
    const std::vector<Span> colPages =
        split(startCol, endCol, width, m_printSideHeading ? m_ctrl->sideHeadingTotalWidth() : 0, true);
    const std::vector<Span> rowPages =
        split(startRow, endRow, height, m_printTopHeading ? m_ctrl->topHeadingHeight() : 0, false);
    m_colPageCount = static_cast<int>(colPages.size());
    m_rowPageCount = static_cast<int>(rowPages.size());
    // Pages are numbered from 1 across the column pages and then down. With 3 column pages, page 4
    // has the first column range and the second row range.
    int number = 0;
    for (const Span& rows : rowPages)
        for (const Span& cols : colPages)
            m_pages.push_back({++number, cols.first, cols.second, rows.first, rows.second});
    return m_colPageCount * m_rowPageCount;
}

// ---- printing a page ------------------------------------------------------------------

// The printed rows (columns) of a page, headings first when they print.
std::vector<CUGPrintLayout::Band> CUGPrintLayout::bandsOf(bool columns, int first, int last) const {
    // Offsets start at the margin and add up the printed sizes. A band whose scaled size truncates
    // to 0 or less takes no space and is left out.
    const CUGGridInfo* info = m_ctrl->m_info;
    std::vector<Band> bands;
    int at = columns ? m_left : m_top;
    const double scale = columns ? m_hScale : m_vScale;
    auto add = [&](int index, int size) {
        const int printed = truncated(size * scale);
        if (printed > 0)
            bands.push_back({index, at, printed});
        at += std::max(0, printed);
    };
    if (columns ? m_printSideHeading : m_printTopHeading) {
        const std::vector<int>& sizes = columns ? info->m_sideHdgColWidths : info->m_topHdgRowHeights;
        const int count = columns ? info->m_sideHdgColCount : info->m_topHdgRowCount;
        // Headings get indices -count to -1. Index -1 uses the first stored size and -count the
        // last; a heading with no stored size gets 0 and is dropped.
        for (int i = -count; i < 0; ++i) {
            const std::size_t k = static_cast<std::size_t>(-i - 1);
            add(i, k < sizes.size() ? sizes[k] : 0);
        }
    }
    for (int i = first; i <= last; ++i)
        add(i, columns ? m_ctrl->columnWidth(i) : m_ctrl->rowHeight(i));
    return bands;
}

const RECT* CUGPrintLayout::printedColumnRect(int col) const {
    for (const auto& [c, rect] : m_columnRects)
        if (c == col)
            return &rect;
    return nullptr;
}

// The box is in logical units, but the region is in device units, hence the multiply by the
// divisor. No clip is set in preview.
void CUGPrintLayout::clipTo(CDC* dc, const RECT& box) const {
    if (m_preview)
        return;
    CRgn region;
    region.CreateRectRgn(box.left * m_divisor, box.top * m_divisor, box.right * m_divisor,
                         box.bottom * m_divisor);
    dc->SelectClipRgn(&region);
}

int CUGPrintLayout::printOnePage(CDC* dc, int number) {
    if (!dc || !m_ctrl)
        return 1;
    const auto page = std::find_if(m_pages.begin(), m_pages.end(), [&](const Page& p) { return p.number == number; });
    if (page == m_pages.end())
        return 1;
    dc->m_bPrinting = TRUE;
    // Restores preparePrinting's mapping, where each logical unit spans m_divisor device pixels.
    if (!m_preview) {
        dc->SetMapMode(MM_ANISOTROPIC);
        ::SetWindowExtEx(dc->GetSafeHdc(), 1, 1, nullptr);
        ::SetViewportExtEx(dc->GetSafeHdc(), m_divisor, m_divisor, nullptr);
    }
    const std::vector<Band> rows = bandsOf(false, page->startRow, page->endRow);
    const std::vector<Band> cols = bandsOf(true, page->startCol, page->endCol);
    // Column rectangles are available through printedColumnRect only while the cells print.
    m_columnRects.clear();
    for (const Band& c : cols)
        m_columnRects.emplace_back(c.index, RECT{c.start, m_top, c.start + c.size, m_bottom});
    printCells(dc, *page, rows, cols);
    m_columnRects.clear();

    const bool noRows = page->endRow < page->startRow && !m_printTopHeading;
    // The frame is a line down the left edge and one along the top, each ending one unit short of
    // the last band's far edge.
    if (m_frameLines && !noRows && !rows.empty() && !cols.empty()) {
        const int bottom = rows.back().start + rows.back().size;
        const int right = cols.back().start + cols.back().size;
        dc->MoveTo(m_left, m_top);
        dc->LineTo(m_left, bottom - 1);
        dc->MoveTo(m_left, m_top);
        dc->LineTo(right - 1, m_top);
    }
    return 0;
}

void CUGPrintLayout::printCells(CDC* dc, const Page& page, const std::vector<Band>& rows,
                                const std::vector<Band>& cols) {
    const bool joins = m_ctrl->m_info->m_joinsEnabled != 0;
    // Returns the far edge of the last band whose index is at most upTo, or 0 when there is none.
    auto bandEnd = [](const std::vector<Band>& bands, int upTo) {
        int end = 0;
        for (const Band& b : bands)
            if (b.index <= upTo)
                end = b.start + b.size;
        return end;
    };
    bool cornerDone = false;
    for (const Band& r : rows) {
        for (const Band& c : cols) {
            // Where the two headings meet, one box spans all heading rows and columns and prints
            // the cell at (-1, -1).
            if (r.index < 0 && c.index < 0) {
                if (cornerDone)
                    continue;
                cornerDone = true;
                const RECT corner{m_left, m_top, m_left + truncated(m_ctrl->sideHeadingTotalWidth() * m_hScale),
                                  m_top + truncated(m_ctrl->topHeadingHeight() * m_vScale) - 1};
                printCellBox(dc, corner, -1, -1, -1, -1);
                continue;
            }
            RECT box{c.start, r.start, c.start + c.size, r.start + r.size};
            int col = c.index, row = r.index, endCol = 0, endRow = 0;
            // getJoinedRange moves col and row to the region's start and returns its end; 0 means
            // the cell is part of a join.
            if (joins && col >= 0 && row >= 0 && m_ctrl->getJoinedRange(&col, &row, &endCol, &endRow) == 0) {
                // A joined region prints once, at its first cell on this page.
                if (c.index != std::max(col, page.startCol) || r.index != std::max(row, page.startRow))
                    continue;
                // The box runs to the region's end or the page's, whichever comes first. Its
                // contents come from the region's first cell, even when that cell lies on an
                // earlier page.
                box.right = bandEnd(cols, std::min(endCol, page.endCol));
                box.bottom = bandEnd(rows, std::min(endRow, page.endRow));
                printCellBox(dc, box, c.index, r.index, col, row);
                continue;
            }
            printCellBox(dc, box, c.index, r.index, c.index, r.index);
        }
    }
}

// Prints a cell with the contents of (originCol, originRow) in its box.
void CUGPrintLayout::printCellBox(CDC* dc, const RECT& box, int col, int row, int originCol, int originRow) {
    // The contents come from the origin cell, while col and row tell the type where it prints. A
    // missing type falls back to the normal type. SaveDC/RestoreDC undo whatever the type changes
    // in the context, and the clip is cleared afterwards outside preview.
    clipTo(dc, box);
    CUGCell cell;
    m_ctrl->readComposedCell(originCol, originRow, &cell);
    CUGCellType* type = m_ctrl->getCellTypeByIndex(cell.hasProperty(CELLPROP_CELLTYPE) ? cell.getCellTypeIndex() : 0);
    if (!type)
        type = &m_ctrl->m_normalType;
    RECT rect = box;
    const int saved = dc->SaveDC();
    type->printCell(dc, &rect, col, row, &cell);
    dc->RestoreDC(saved);
    if (!m_preview)
        dc->SelectClipRgn(nullptr);
}

// ---- the control's printing operations -----------------------------------------------

int CUGCtrl::preparePrinting(CDC* dc, void* info, int startCol, int startRow, int endCol, int endRow) {
    return m_printer->preparePrinting(dc, info, startCol, startRow, endCol, endRow);
}

int CUGCtrl::printOnePage(CDC* dc, int page) { return m_printer->printOnePage(dc, page); }

int CUGCtrl::setPrintOption(int option, int value) { return m_printer->setPrintOption(option, value); }

int CUGCtrl::getPrintOption(int option, int* value) const { return m_printer->getPrintOption(option, value); }

int CUGCtrl::setPrintScale(int percent) { return m_printer->setPrintScale(percent); }
