#pragma once
// The common bases of the grid control's other child windows: headings,
// corner button, sheet tabs and hint window share CUGChildWnd, the two
// scroll bars CUGScrollBarBase. A plain child window fills its area and
// follows the view; the headings, corner button, bars and hint add their
// own painting and input in their own files.

#include "ControlClasses.h"
#include "CWnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGChildWnd : public CWnd {
public:
    // Brings the window up to date after a move or a layout.
    virtual void update();
    virtual void moved() { update(); }

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_info = nullptr;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

// The scroll bars are scroll-bar controls that keep their range and thumb
// in step with the view and turn the scroll requests they report into
// scrolling of the grid.
class CUGScrollBarBase : public CScrollBar {
public:
    // Brings range, page and position up to date.
    virtual void update() {}
    // A scroll request (SB_* code, thumb position) from this bar.
    virtual void scrolled(UINT code, int position) {}
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_info = nullptr;

protected:
    // Creates the control, with tooltips when the grid asks for them.
    int createBar(LPCREATESTRUCT cs, BOOL tooltips);
    // The grid's context menu for the bar (UG_HSCROLL or UG_VSCROLL), when
    // menus are enabled, at a point in the bar.
    void showBarMenu(CPoint point, int section);
    // Before a scroll request: the focus goes to the cell area.
    void beginScroll();
    // The bar's rectangle and the cursor, in the grid control's coordinates,
    // to place the hint shown while the thumb is dragged.
    void trackHintPlace(RECT& bar, POINT& cursor);
};
