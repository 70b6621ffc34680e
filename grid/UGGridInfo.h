#pragma once
// CUGGridInfo: everything that describes one sheet of the grid control:
// counts, sizes and positions of columns and rows, the current cell, the
// default cells, the data source, the selection, the layout rectangles of
// the child windows and the behaviour switches.

#include "UGCell.h"
#include "UGMem.h"
#include "UGMultiSelect.h"
#include "WinGeometry.h"
#include "WinUserTypes.h"

#include <memory>
#include <vector>

class CPen;
class CFont;
class CWnd;
class CUGDataSource;

struct CUGColInfo {
    int width = 75;
    CUGDataSource* dataSource = nullptr;
    std::unique_ptr<CUGCell> defaultCell;
    int dataColumn = 0;
};

class CUGGridInfo {
public:
    CUGGridInfo();
    ~CUGGridInfo();
    CUGGridInfo(const CUGGridInfo&) = delete;
    CUGGridInfo& operator=(const CUGGridInfo&) = delete;

    // The row shown after `row` in the cell area and the side heading: the
    // locked rows first, then the scrollable ones from the top row on. -1
    // gives the first shown row; past the last one the result is at least
    // the row count.
    int shownRowAfter(int row) const {
        const int next = row + 1;
        return next == m_lockedRows && next < m_topRow ? m_topRow : next;
    }

    int m_colCount = 0;
    int m_curCol = -1;
    int m_prevCol = -1;
    int m_leftCol = 0;
    int m_prevLeftCol = 0;
    int m_maxLeftCol = 0;
    int m_defColWidth = 75;
    int m_rightCol = 0;
    int m_targetCol = -1;
    std::vector<int> m_savedColWidths;
    int m_savedColCount = 0;
    std::vector<CUGColInfo> m_cols;

    int m_rowCount = 0;
    int m_curRow = -1;
    int m_prevRow = -1;
    int m_topRow = 0;
    int m_prevTopRow = 0;
    int m_maxTopRow = 0;
    std::vector<int> m_rowHeights;  // empty while heights are uniform
    int m_defRowHeight = 20;
    int m_uniformRowHeight = 0;
    int m_bottomRow = 0;
    int m_targetRow = -1;
    std::vector<int> m_savedRowHeights;
    int m_savedRowCount = 0;

    int m_topHdgRowCount = 1;
    std::vector<int> m_topHdgRowHeights{20};
    int m_sideHdgColCount = 1;
    std::vector<int> m_sideHdgColWidths{25};
    std::unique_ptr<CUGCell> m_gridDefaultCell;
    std::unique_ptr<CUGCell> m_headingDefaultCell;
    int m_topHdgHeight = 20;
    int m_sideHdgWidth = 40;
    int m_vScrollWidth = 0;
    int m_hScrollHeight = 0;
    int m_tabWidth = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    RECT m_gridRect{}, m_topHdgRect{}, m_sideHdgRect{}, m_cornerRect{}, m_tabRect{}, m_vScrollRect{}, m_hScrollRect{};

    int m_rowHighlight = 0;
    int m_multiSelect = 0;
    int m_curCellStyle = 1;
    int m_thickBorderWidth = 1;
    int m_paintEnabled = 0;
    int m_menuEnabled = 0;
    int m_tooltipsEnabled = 0;
    int m_vScrollTooltips = 0;
    int m_hScrollTooltips = 0;
    int m_userSizing = 1;
    int m_dblClickBestFit = 1;
    int m_joinsEnabled = 1;
    int m_columnMoving = 0;
    int m_textOverflow = 1;
    int m_gridLines = 1;
    int m_vScrollMode = 0;
    int m_hScrollMode = 0;
    int m_dragOntoLastCells = 1;
    int m_mouseBallistics = 0;
    int m_mouseBallisticsDelay = 200;
    int m_keyBallistics = 0;
    int m_keyBallisticsDelay = 0;
    int m_lockedCols = 0;
    int m_lockedRows = 0;
    int m_lockedColsWidth = 0;
    int m_lockedRowsHeight = 0;
    CFont* m_defaultFont = nullptr;
    int m_dataSourceIndex = 0;
    CUGDataSource* m_dataSource = nullptr;
    std::unique_ptr<CUGMem> m_memDataSource;
    int m_selectOp = 0;
    int m_selectKeys = 0;
    std::unique_ptr<CUGMultiSelect> m_selection;
    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_sizeWECursor = nullptr;
    HCURSOR m_sizeNSCursor = nullptr;
    CWnd* m_editWnd = nullptr;
    CWnd* m_maskedEditWnd = nullptr;
    int m_textMargin = 4;
    std::unique_ptr<CPen> m_gridLinePen;
    int m_trackingMode = 0;
    int m_cancelEditOnFocusLoss = 0;
    int m_rowHighlightExtend = 1;
};
