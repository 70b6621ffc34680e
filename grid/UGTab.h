#pragma once
// CUGTab: the strip of sheet tabs at the bottom left of the grid, left of
// the horizontal scroll bar. Tabs hang down from the strip's top edge as
// trapezoids, the current one drawn last and open towards the grid; two
// arrow buttons at the left end scroll the tabs, and the strip's right edge
// can be dragged to change its width. A click on a tab makes it current and
// is reported to the control; what a tab means is the derived grid's
// choice. Tabs are addressed by index (display order) or by the id their
// caller gave them.

#include "CGdiObject.h"
#include "ControlClasses.h"
#include "UGWindows.h"

class CUGTab : public CUGChildWnd {
public:
    static constexpr int kMaxTabs = 64;

    CUGTab();

    int appendTab(const wchar_t* label, int id);
    int insertTabAt(int index, const wchar_t* label, int id);
    int removeTab(int id);
    int selectTab(int id);
    int currentTabIndex() const { return currentTab; }
    int getTabId(int index) const;
    int getTabIndex(int id) const;
    int countTabs() const { return tabCount; }
    int setTabLabel(int id, const wchar_t* label);
    int getTabLabel(int id, CString* out) const;
    CString getTabLabelByIndex(int index) const;
    int setTabBackgroundColor(int id, COLORREF colour);
    int setTabForegroundColor(int id, COLORREF colour);
    int setTabSelectedBackColor(int id, COLORREF colour);
    int setTabSelectedTextColor(int id, COLORREF colour);
    int setTabStripFont(CFont* font);
    void update() override { updateTabs(); }
    virtual void onTabAreaSizing(int x);
    virtual void updateTabs();

    CScrollBar arrows;
    CFont ownFont;
    CFont* labelFont = nullptr;
    CString labels[kMaxTabs];
    int widths[kMaxTabs] = {};
    int ids[kMaxTabs] = {};
    COLORREF textColors[kMaxTabs] = {};
    COLORREF backColors[kMaxTabs] = {};
    COLORREF selTextColors[kMaxTabs] = {};
    COLORREF selBackColors[kMaxTabs] = {};
    int tabCount = 0;
    int scrollOffset = 0;
    int maxScrollOffset = 0;
    int currentTab = 0;
    int arrowsWidth = 0;
    int overSizingEdge = 0;
    int sizing = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Context help for the current cell, section 7.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int measure(const CString& label);
    int computeScrollLimit();
    void repaint();
    void setDefaultColours(int index);
    int clientWidth() const;
    void drawTab(CDC* dc, int x, int top, int bottom, int index, bool current);
};
