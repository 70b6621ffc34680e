#pragma once
// The status bar: a row of panes along the bottom of a frame. Pane 0 is the
// frame's message line (its window text); panes of indicator ids show the
// string of the id and are enabled or disabled by update handlers. A pane
// with SBPS_STRETCH takes the width the others leave. Controls may be laid
// over a pane as children of the bar (GetItemRect).

#include "CControlBar.h"

#include <vector>

class CStatusBar : public CControlBar {
public:
    CStatusBar() { SetBorders(0, 2, 0, 0); }

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR gives an empty pane, any other id the
    // text of its string (FALSE when it has none). A first separator pane
    // stretches and has no border: the message line.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL bUpdate = TRUE);
    HICON GetPaneIcon(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

protected:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;  // of the text area
        CString text;
        HICON icon = nullptr;
    };
    std::vector<Pane> m_panes;

    // The panes' rectangles for the current client width.
    std::vector<CRect> paneRects() const;
    int textWidth(LPCWSTR text) const;
    HFONT font() const;
    void invalidatePane(int index);

    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetIcon(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetPaneText(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
