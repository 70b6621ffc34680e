#pragma once
// CUGPrintLayout: prints a range of the grid on a printer. It splits the
// range into pages that fit the paper between the margins (columns across
// first, then rows) and draws one page at a time, asking each cell's type
// to print the cell. Grid sizes are screen pixels; the layout assumes 3.79
// pixels per millimetre across and 3.78 down and scales them onto the
// printable part of the paper. It sets an anisotropic mapping of a few
// device pixels per unit itself, unless the context was already prepared
// with extents of its own (a print preview), whose units it then keeps.
//
// A device that reports no size, or margins that leave no printable area,
// gives no pages; negative margins count as 0.

#include "WinGeometry.h"
#include "WinTypes.h"

#include <vector>

class CDC;
class CUGCtrl;
class CUGGridInfo;

// Print option numbers.
#define UG_PRINT_TOPHEADING 1
#define UG_PRINT_SIDEHEADING 2
#define UG_PRINT_LEFTMARGIN 3
#define UG_PRINT_TOPMARGIN 4
#define UG_PRINT_RIGHTMARGIN 5
#define UG_PRINT_BOTTOMMARGIN 6
#define UG_PRINT_FRAME 10

class CUGPrintLayout {
public:
    struct Page {
        int number = 0;
        int startCol = 0, endCol = 0;
        int startRow = 0, endRow = 0;
    };

    CUGPrintLayout() = default;

    void setControl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
    // The number of pages (column pages times row pages).
    int preparePrinting(CDC* dc, void* unused, int startCol, int startRow, int endCol, int endRow);
    // 0 printed; 1 no such page.
    int printOnePage(CDC* dc, int page);
    int setPrintOption(int option, int value);
    int getPrintOption(int option, int* value) const;
    int setPrintScale(int percent);
    int setPage(int page, int startCol, int endCol, int startRow, int endRow);
    int getPage(int page, int* startCol, int* endCol, int* startRow, int* endRow) const;

    int columnPageCount() const { return m_colPageCount; }
    int rowPageCount() const { return m_rowPageCount; }
    double verticalScale() const { return m_vScale; }
    double horizontalScale() const { return m_hScale; }
    // Device pixels per logical unit of the context while printing.
    int deviceUnitsPerUnit() const { return m_preview ? 1 : m_divisor; }
    int printsSideHeading() const { return m_printSideHeading; }
    // The printed rectangle of a column on the page being printed, or null.
    const RECT* printedColumnRect(int col) const;
    // Clips the context to a box in logical units of the page.
    void clipTo(CDC* dc, const RECT& box) const;

private:
    // One printed row or column: its grid index, offset and printed size.
    struct Band {
        int index;
        int start;
        int size;
    };
    using Span = std::pair<int, int>;

    std::vector<Span> split(int first, int last, int limit, int base, bool columns) const;
    std::vector<Band> bandsOf(bool columns, int first, int last) const;
    void printCells(CDC* dc, const Page& page, const std::vector<Band>& rows, const std::vector<Band>& cols);
    void printCellBox(CDC* dc, const RECT& box, int col, int row, int originCol, int originRow);

    std::vector<Page> m_pages;
    int m_colPageCount = 0;
    int m_rowPageCount = 0;
    double m_vScale = 1.0;
    double m_hScale = 1.0;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    int m_divisor = 7;
    int m_preview = 0;
    int m_printScale = 100;
    int m_leftMargin = 25, m_topMargin = 25, m_rightMargin = 25, m_bottomMargin = 25;
    int m_frameLines = 1;
    int m_printTopHeading = 0;
    int m_printSideHeading = 0;
    CUGCtrl* m_ctrl = nullptr;
    std::vector<std::pair<int, RECT>> m_columnRects;
};
