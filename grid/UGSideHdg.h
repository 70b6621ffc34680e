#pragma once
// CUGSideHdg: the row headings left of the cell area. It paints the
// heading cells of the visible rows through their cell types (a block of
// joined heading cells once, over all its rows) and scrolls its pixels with
// the cells after a move; dragging a row's bottom edge sizes the row (a
// tracking line in the cell area marks the new edge, or the whole grid
// follows live), and dragging a heading column's right edge sizes that
// heading column and the heading with it.

#include "UGHeadingWnd.h"

class CDC;
class CUGCell;

class CUGSideHdg : public CUGHeadingWnd {
public:
    CUGSideHdg();

    void repaintAll();
    // After a move: the rows still shown are scrolled with the cells, and
    // only the rows uncovered and the old and new current row are drawn,
    // at once.
    void moved() override;
    int getHeadingColumnWidth(int col) const;
    int cellFromPoint(int x, int y, int* col, int* row, RECT* rect) override;
    void drawHeading(CDC* dc) override;
    // The rectangle of heading cell (col, row). A joined cell becomes the
    // first cell of its block, and the rectangle covers the block's rows in
    // view. 1 when the cell is no heading cell or none of its rows is in
    // view (the rectangle is then empty).
    int getCellRect(int* col, int* row, RECT* rect);
    int getCellRectAt(int col, int row, RECT* rect) { return getCellRect(&col, &row, rect); }

    int m_sizingRow = 0;
    int m_rowsAbove = 0;
    // The row at which the last draw ended: the first row reaching past the
    // bottom, or the last row.
    int m_lastDrawnRow = 0;

protected:
    void hintAllCells() override;
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void testSizingZone(CPoint point);
    void sizeTo(CPoint point);
    // Draws heading cell (col, row) in its rectangle, or the joined block
    // that holds it when the block was not drawn yet in this paint.
    void drawCell(CDC* dc, int col, int row, RECT rect, CUGCell& cell);
    // Hints the heading cells of the row whose joined blocks begin above it.
    void hintBlocksCutAt(int row);
};
