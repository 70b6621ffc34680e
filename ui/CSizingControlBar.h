#pragma once
// A docking control bar whose size the user changes by dragging its inner
// edges. It keeps one size per orientation (docked along the top or bottom,
// docked along the left or right, floating), shares the length of its row
// with the other sizing bars of the row, and keeps its sizes in the
// application profile under "<profile>-SCBar-<id>".
//
// The layout and painting are in CSizingControlBar.cpp, the edge drag and
// the profile in SizingBarEdgeDrag.cpp. A derived class paints what lies
// between the client area and the border (paintCaptionArea) and may take
// room for it (layoutClientArea).

#include "CControlBar.h"

#include <vector>

class CSizingControlBar : public CControlBar {
public:
    CSizingControlBar();
    ~CSizingControlBar() override = default;

    // Own style bits (m_barStyle).
    enum : DWORD {
        BarEdgeLeft = 0x01,
        BarEdgeRight = 0x02,
        BarEdgeTop = 0x04,
        BarEdgeBottom = 0x08,
        BarShowEdges = 0x10,
        BarFillChild = 0x20,
        BarEdgeAll = 0x0F,
    };

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    virtual BOOL createBar(LPCWSTR windowName, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    virtual BOOL createBarWithSize(LPCWSTR windowName, CWnd* parent, CSize initialSize, UINT id,
                                   DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    // The three sizes from and to the profile section "<profile>-SCBar-<id>".
    virtual void restoreSizes(LPCWSTR profileName);
    virtual void storeSizes(LPCWSTR profileName);
    virtual void startEdgeDrag(UINT hitCode, CPoint screenPoint);
    virtual void stopEdgeDrag();
    virtual void dragEdgeTo(CPoint& screenPoint);
    virtual void toggleDragLine();
    // Paints what a derived bar shows between the client area and the
    // border; clientRect is the client rectangle in window coordinates.
    virtual void paintCaptionArea(CDC* dc, const CRect& clientRect);
    // Shrinks the proposed window rectangle, in place, to the client area.
    virtual void layoutClientArea(LPRECT rect, UINT dockSide);
    // Places the bars of this bar's row one after the other.
    virtual void lineUpRow();

    static void restoreAllSizes(CFrameWnd* frame, LPCWSTR profileName);
    static void storeAllSizes(CFrameWnd* frame, LPCWSTR profileName);
    // The profile section of a bar id.
    static CString sectionName(LPCWSTR profileName, UINT id);

    BOOL isDockedHorizontally() const;
    BOOL isDockedVertically() const;
    BOOL isUndocked() const;

    CSize getSizeHorz() const { return m_sizeHorz; }
    CSize getSizeVert() const { return m_sizeVert; }
    CSize getSizeFloat() const { return m_sizeFloat; }
    DWORD getBarStyle() const { return m_barStyle; }
    BOOL isDragging() const { return m_dragging; }

protected:
    // True when the dragged edge lies between two bars of one row.
    BOOL dragsAlongRow() const;
    static UINT edgeHitCode(int index);
    BOOL edgeRectangle(const CRect& windowRect, UINT hitCode, CRect& edge) const;
    // The entries of this bar's row in the dock bar's array: first and last
    // index, and this bar's own.
    void rowExtent(int& first, int& last, int& self) const;
    void rowSizingBars(std::vector<CSizingControlBar*>& bars, int& self) const;
    void rowSizingBars(std::vector<CSizingControlBar*>& bars) const;
    BOOL shareRowLength(int availableLength, BOOL horizontal);
    // Whether the frame's view keeps at least kLeastViewRoom across the
    // side when a new row begins at entry `at` of the dock bar's array.
    BOOL breakLeavesRoom(int at, BOOL horizontal) const;
    // Less than this and the view is of no use: a row is then not broken
    // for lack of room (the user's own rows stand as they are).
    static constexpr int kLeastViewRoom = 240;
    // The room of the dock bar's layout under way, else the frame's client
    // area.
    CRect layoutRoom() const;
    // The size of the orientation the bar is docked in.
    CSize& dockedSize() { return isDockedHorizontally() ? m_sizeHorz : m_sizeVert; }
    const CSize& dockedMinSize() const { return isDockedHorizontally() ? m_minSizeHorz : m_minSizeVert; }
    int length() const;
    // The least length the bar keeps while its row's length is shared out
    // or an edge between two bars of the row is dragged; what does not fit
    // into the row at the minimum sizes goes to a row of its own.
    virtual int minLength() const;
    void setLength(int value);

    int OnCreate(LPCREATESTRUCT cs);
    void OnSettingChange(UINT flags, LPCWSTR section);
    void OnPaint();
    void OnNcPaint();
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    LRESULT OnNcHitTest(CPoint point);
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnSize(UINT type, int cx, int cy);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnClose();
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

protected:
    DWORD m_barStyle = 0;
    UINT m_dragEdge = 0;
    CSize m_sizeHorz{200, 200};
    CSize m_sizeVert{200, 200};
    CSize m_sizeFloat{200, 200};
    CSize m_minSizeHorz{33, 32};
    CSize m_minSizeVert{33, 32};
    CSize m_minSizeFloat{37, 32};
    int m_dragMin = 0;
    int m_dragMax = 0;
    int m_dragLastPos = 0;
    int m_dragEdgeOffset = 0;
    BOOL m_dragging = FALSE;
    BOOL m_holdLength = FALSE;
    BOOL m_rowShareRequested = FALSE;
    BOOL m_liveDrag = FALSE;
    UINT m_dockSide = 0;
    int m_edgeWidth = 5;
};
