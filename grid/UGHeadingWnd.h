#pragma once
// CUGHeadingWnd: what the top and the side heading share. Both find the
// heading cell under a point and draw their cells; on that the base builds
// the clicks (the cell's type first, then the heading's notification), the
// context menu, the state of an edge drag and its tracking line in the cell
// area, the cell hints and context help, and printing the heading into a
// given device context (WM_PRINT).

#include "UGRedrawList.h"
#include "UGWindows.h"

class CDC;

class CUGHeadingWnd : public CUGChildWnd {
public:
    ~CUGHeadingWnd() override;

    // 0 and the heading cell under the point, or 1 with column and row -1.
    virtual int cellFromPoint(int x, int y, int* col, int* row, RECT* rect) = 0;
    // Draws the cells hinted in m_drawHints into the context.
    virtual void drawHeading(CDC* dc) = 0;

    // An edge drag: set by a press in a sizing zone, cleared by the release.
    int m_sizing = 0;
    int m_overSizingZone = 0;
    // What the drag works from, taken by the last zone test before the press.
    int m_sizeIndex = 0;
    int m_sizeOriginal = 0;
    int m_sizeAnchor = 0;
    int m_sizeTotalStart = 0;
    // The tracking line last drawn into the cell area; empty when none.
    RECT m_trackRect{-1, -1, -1, -1};
    CUGRedrawList m_drawHints;

protected:
    explicit CUGHeadingWnd(int section) : m_section(section) {}

    // Puts every cell of the heading into m_drawHints.
    virtual void hintAllCells() = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;

    // A press (down 1) or release (0) of the left or right button, or a
    // double-click, on the heading cell under the point; nothing on no cell.
    void leftClickCell(CPoint point, int down);
    void rightClickCell(CPoint point, int down);
    void doubleClickCell(CPoint point);
    // The grid's context menu for the heading cell under the point (column
    // and row -1 on no cell), when menus are enabled.
    void showMenuAt(CPoint point);
    // Moves the XOR tracking line: drawing the old one again erases it.
    void moveTrackLine(const RECT& rect);
    void focusCellArea();

private:
    void clickCell(CPoint point, int down, bool right);
    int m_section;
};
