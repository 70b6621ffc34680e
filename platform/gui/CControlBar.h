#pragma once
// Control bars: windows that a frame lays out along its edges (toolbars,
// status bars, docking bars). A bar answers the frame's WM_SIZEPARENT by
// taking its room from the side it is aligned to, and is updated at idle
// time through WM_IDLEUPDATECMDUI (OnUpdateCmdUI). Docked bars live in one
// of the frame's four CDockBars, which keep them in rows; a floating bar
// lives in the CDockBar of a small tool frame (CMiniDockFrameWnd).

#include "CCmdUI.h"
#include "CWnd.h"
#include "FrameworkConstants.h"

#include <cstdint>
#include <vector>

class CFrameWnd;
class CDockBar;
class CDockContext;

// An array of pointers as the dock bars keep their bars: a null entry ends
// a row, and an entry whose high 16 bits are zero is the id of a hidden
// bar whose place is kept.
class CPtrArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    void* GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, void* item) { m_items.at(static_cast<std::size_t>(index)) = item; }
    void*& operator[](int index) { return m_items.at(static_cast<std::size_t>(index)); }
    void* operator[](int index) const { return GetAt(index); }
    int Add(void* item) {
        m_items.push_back(item);
        return GetUpperBound();
    }
    void InsertAt(int index, void* item, int count = 1);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<void*> m_items;
};

// Bar state bits of m_nStateFlags.
enum : UINT {
    delayHide = 0x1,
    delayShow = 0x2,
};

class CControlBar : public CWnd {
public:
    CControlBar() = default;
    ~CControlBar() override;

    // Bar styles (CBRS_*), kept apart from the window style.
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;  // sides the bar may dock to (CBRS_ALIGN_*)
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CDockContext* m_pDockContext = nullptr;
    UINT m_nStateFlags = 0;
    BOOL m_bAutoDelete = FALSE;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;

    // The size of the docked bar along a horizontal or vertical side; with
    // stretch, as long as the side.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The size for a layout mode (LM_*): the docked modes end in
    // CalcFixedLayout; nLength is the length asked for, -1 for the dock
    // bar's own layout.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void DoPaint(CDC* pDC);
    virtual void DelayShow(BOOL bShow);
    virtual BOOL IsVisible() const;
    // The client rectangle less the bar's borders and gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const;
    BOOL IsDockBar() const { return m_bDockBar; }
    // The frame that docks the bar: the main frame, also for a floating bar.
    CFrameWnd* GetDockingFrame() const;
    // Applies a pending DelayShow now.
    void RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    // Draws the CBRS_BORDER_* edges into rect and shrinks it by them.
    void DrawBorders(CDC* pDC, CRect& rect);
    void DrawGripper(CDC* pDC, const CRect& rect);

protected:
    // Creates the window; the bar style comes from the CBRS_* bits of
    // style, which do not reach the window style.
    BOOL createBarWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id, DWORD exStyle = 0);
    // The bar's room for the layout mode; used by WM_SIZEPARENT.
    CSize layoutSize(BOOL stretch);
    // A stretched bar is as long as its side can be.
    static CSize stretched(CSize size, BOOL bStretch, BOOL bHorz);

    BOOL m_bDockBar = FALSE;

    void PostNcDestroy() override {
        if (m_bAutoDelete)
            delete this;
    }

    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};

// Moving a bar with the mouse: a press on a docked or floating bar drags
// an outline, drawn inverted on the screen above every window: thin, of
// the docked size, while releasing would dock the bar (over a side of the
// frame it may dock to, or over the tool frame of bars that float together,
// CBRS_FLOAT_MULTI); thick, of the floating frame, while it would float.
// Ctrl held down keeps the bar from docking. Releasing the button drops the
// bar where the outline is (a place in a row, or a new row between rows);
// Esc or the right button cancels. A double click toggles between docked
// and floating.
class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite = nullptr;
    int m_nHitTest = 0;             // the border being dragged in a floating frame
    // While dragging (screen coordinates): the bar docked along a
    // horizontal or a vertical side, and its floating frame.
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz;
    CRect m_rectFrameDragVert;
    CRect m_rectMRUDockPos;         // where the bar was last docked (screen)
    DWORD m_uMRUDockID = 0;
    CPoint m_ptMRUFloatPos;         // where it last floated
    // The outline on the screen: its rectangle, whether it is the thick one
    // of a floating frame, and whether it is drawn at all.
    CRect m_rectLast;
    BOOL m_bDitherLast = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bForceFrame = FALSE;     // Ctrl: the bar floats wherever it goes

    // Runs the drag loop until the button is released (or Esc).
    void StartDrag(CPoint pt);
    void ToggleDocking();

private:
    // The dock bar under a screen point that takes the bar, or null.
    CDockBar* dockBarAt(CPoint screen) const;
    void initRects(CPoint pt);
    // The outline for the cursor's place; the dock bar it docks into.
    CDockBar* track(CPoint pt, CRect& outline, BOOL& thick) const;
    // Draws or erases (the same call twice) an outline.
    static void invertOutline(const CRect& rect, BOOL thick);
    void moveOutline(const CRect& rect, BOOL thick);
};

// One side of the frame (or the inside of a floating tool frame): the bars
// docked there, in rows. m_arrBars begins with a null entry and each row
// ends with one.
class CDockBar : public CControlBar {
public:
    explicit CDockBar(BOOL bFloating = FALSE) : m_bFloating(bFloating) { m_bDockBar = TRUE; }

    CPtrArray m_arrBars;
    BOOL m_bFloating;
    BOOL m_bLayoutQuery = FALSE;  // the layout under way only measures
    CRect m_rectLayout;           // the room of the layout under way

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* pDC) override;

    // Places the bar in the row at rect (screen coordinates; null: where
    // its place is kept, else a new last row), taking it from its previous
    // dock bar. A bar that leaves a side to float leaves its place behind.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes the bar out; with bAddPlaceHolder its place is kept by its id.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    // Whether the bar's place is kept here by its id (it floats, or was
    // docked elsewhere since); removePlaceHolder forgets that place.
    bool holdsPlaceHolder(const CControlBar* pBar) const;
    void removePlaceHolder(const CControlBar* pBar);
    // Makes the bar a child of this dock bar, aligned to its side (or
    // floating); the caller puts it into m_arrBars.
    void takeBar(CControlBar* pBar);
    // Visible bars (not placeholders).
    int GetDockedVisibleCount() const;
    int GetDockedCount() const;
    BOOL IsHorizontal() const;
    // Drops empty rows, so that row ends stay single, and keeps the leading
    // and the final null.
    void tidyRows();
    // Ends the row before the entry at index because the row has no room
    // for it. Such a row end is the layout's, not the user's: the next
    // layout joins the rows again before its bars share out their length
    // (and break the row anew where the room still lacks), and the saved
    // state leaves it out, so that a break made while the frame was
    // smaller, or while another bar was shown, does not outlive its cause.
    void wrapRowBefore(int index);
    // Joins every row that wrapRowBefore began to the row before it.
    void unwrapRows();
    // Whether the null at index ends a row only for lack of room.
    bool isWrapBreak(int index) const;

private:
    // The bars that begin a row broken for lack of room.
    std::vector<CControlBar*> m_wrappedBars;

    // Where a bar dropped at a screen rectangle goes in m_arrBars (a row
    // break is inserted for a new row between rows), or -1 for a new last
    // row.
    int dropIndex(const RECT& screenRect);
};

// Whether an entry of m_arrBars is a bar rather than a placeholder id.
inline bool isBarEntry(const void* entry) {
    return entry && (reinterpret_cast<std::uintptr_t>(entry) >> 16) != 0;
}
