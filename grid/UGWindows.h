#pragma once
// The grid control's other child windows: headings, corner button, scroll
// bars, sheet tabs and hint window. Here they take their place in the
// layout, fill their area and follow the view; their painting of heading
// cells, their input and the scroll bars' positions are added with their
// own behaviour.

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

class CUGTopHdg : public CUGChildWnd {};
class CUGSideHdg : public CUGChildWnd {};
class CUGCnrBtn : public CUGChildWnd {};
class CUGTab : public CUGChildWnd {};
class CUGHint : public CUGChildWnd {};

// The scroll bars are scroll-bar controls.
class CUGVScroll : public CWnd {
public:
    virtual void update() {}
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_info = nullptr;
};

class CUGHScroll : public CUGVScroll {};
