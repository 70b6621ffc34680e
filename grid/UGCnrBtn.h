#pragma once
// CUGCnrBtn: the corner where the top and side headings meet. It shows the
// corner cell through its cell type; dragging its bottom edge sets the top
// heading's height and dragging its right edge the side heading's width,
// following the pointer directly.

#include "UGWindows.h"

class CDC;

class CUGCnrBtn : public CUGChildWnd {
public:
    void repaintAll();
    void moved() override {}
    virtual void drawCorner(CDC* dc);

    int m_sizing = 0;
    int m_overSizingZone = 0;
    int m_sizingTopHeading = 0;
    int m_sizingSideHeading = 0;

protected:
    // WM_PRINT, the corner's hint and its context help.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The corner is one tool, reported from the second hit test on.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;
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
};
