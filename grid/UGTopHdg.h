#pragma once
// CUGTopHdg: the column headings above the cell area. It paints the
// heading cells through their cell types; dragging a column's right edge
// sizes the column (a tracking line in the cell area marks the new edge, or
// the whole grid follows live), dragging a heading row's bottom edge sizes
// the row, a double-click on a column edge fits the column to its contents,
// and with column moving on a heading dragged elsewhere moves its column
// there. Held outside the cell area during a move, it scrolls the view one
// column per timer tick until the view's end.

#include "UGHeadingWnd.h"

class CDC;

class CUGTopHdg : public CUGHeadingWnd {
public:
    CUGTopHdg();

    void repaintAll();
    void moved() override;
    int getCellRect(int* col, int* row, RECT* rect);
    int getCellRectAt(int col, int row, RECT* rect) { return getCellRect(&col, &row, rect); }
    int getHeadingRowHeight(int row) const;
    int cellFromPoint(int x, int y, int* col, int* row, RECT* rect) override;
    void drawHeading(CDC* dc) override;
    bool autoScrolling() const { return m_scrollDirection != 0; }

    // The period of the column-move scrolling.
    static constexpr UINT kAutoScrollPeriod = 100;

    int m_sizingHeadingRow = 0;
    int m_movingCol = -1;
    int m_dropCol = -1;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void hintAllCells() override;
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    void testSizingZone(CPoint point);
    void sizeTo(CPoint point);
    void finishColumnSize(int col);
    void moveColumnTo(CPoint point);
    void finishColumnMove();
    void startAutoScroll(int direction);
    void stopAutoScroll();

    int m_scrollDirection = 0;
};
