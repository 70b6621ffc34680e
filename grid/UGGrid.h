#pragma once
// CUGGrid: the grid control's cell area, the child window that shows the
// cells. A paint draws only the cells hinted in m_drawHints, each through
// its cell type, marks the current cell or row and the selected cells,
// draws the separators of locked columns and rows and the focus frame, and
// fills the space right of and below the cells. After a move it scrolls the
// pixels it already shows and draws only what became visible and the old
// and new current cell. Its input (UGGridInput.cpp) hands keys and mouse
// buttons to the cell types and the control: moves of the current cell,
// drag selection with automatic scrolling, the wheel and the focus.

#include "CGdiObject.h"
#include "CWnd.h"
#include "UGRedrawList.h"

#include <functional>
#include <memory>

class CUGCtrl;
class CUGGridInfo;
class CDC;

class CUGGrid : public CWnd {
public:
    CUGGrid() = default;
    ~CUGGrid() override;

    void repaintAll();
    void moved();
    void redrawCell(int col, int row);
    void redrawRow(int row);
    void redrawColumn(int col);
    void redrawRange(int startCol, int startRow, int endCol, int endRow);
    void hideFocusFrameOnce() { m_skipFocusFrame = 1; }
    int setDoubleBuffering(int mode);
    // The one routine that puts cells on the screen: into `dc`, or through
    // `buffer` when double buffering.
    void drawGrid(CDC* dc, CDC* buffer);

    int m_buttonDown = 0;
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_info = nullptr;
    CUGRedrawList m_drawHints;
    std::unique_ptr<CBitmap> m_backBuffer;
    int m_doubleBufferMode = 0;
    int m_keyRepeat = 0;
    int m_hasFocus = 0;
    int m_cellTypeCapture = 0;
    int m_skipFocusFrame = 0;
    // How many cells the last draw read (for tests of the work a paint does).
    long long m_cellsDrawn = 0;
    // The pause between accelerated key and drag steps, in milliseconds; it
    // never waits longer than kMaxInputPause. Tests may replace it.
    static constexpr int kMaxInputPause = 50;
    std::function<void(int)> m_pause;

    // The pixels from the top of row `from` to the top of row `to`
    // (negative upwards); 0 with tooFar set when that is more than the
    // cell area's height. The side heading scrolls by the same distance.
    int rowDistance(int from, int to, bool& tooFar) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A cell's hint shows once the pointer rests on it: the tool is
    // reported from the second hit test over the same cell.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void pauseInput(int milliseconds);
    int moveByArrow(UINT key, int step);
    void dragTo(UINT flags, CPoint point);
    void autoScroll(CPoint point, bool atRight, bool atBottom);
    bool coveredBySomething();
    void paintNow();
    int columnDistance(int from, int to, bool& tooFar) const;
    void hintCurrentCell(int col, int row);
    int widthFromLeftColumn() const;
};
