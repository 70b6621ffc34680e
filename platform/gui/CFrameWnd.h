#pragma once
// The framework's frame window: lays out its control bars around the
// client pane (RecalcLayout), keeps the docking sides and the bars' state,
// updates the bars at idle time and shows prompts in its message bar.

#include "CControlBar.h"
#include "CWnd.h"

#include <list>

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Every control bar whose docking frame this is, in creation order.
    std::list<CControlBar*> m_listControlBars;
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIdleFlags = 0;
    enum : UINT { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

    // Places the bars (WM_SIZEPARENT) and gives the rest of the client area
    // to the pane with id AFX_IDW_PANE_FIRST.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Asks for a layout at the next idle time.
    void DelayRecalcLayout(BOOL bNotify = TRUE);

    void EnableDocking(DWORD dwDockStyle);
    // nDockBarID: AFX_IDW_DOCKBAR_*, or 0 for the first side the bar
    // allows; lpRect (screen) chooses the row and place.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // The bars' places, sides, visibility and floating positions, kept in
    // the profile under "<profile>-Summary" and "<profile>-Bar<n>".
    void SaveBarState(LPCWSTR lpszProfileName) const;
    void LoadBarState(LPCWSTR lpszProfileName);

    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    // The status bar that shows prompts (the bar with AFX_IDW_STATUS_BAR).
    virtual CWnd* GetMessageBar();
    void SetMessageText(LPCWSTR text);
    void SetMessageText(UINT nID);
    // The string of the command or resource id that the message bar shows
    // for it: the text before "\n".
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    virtual BOOL IsFrameWnd() const { return TRUE; }

protected:
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;

    void OnSize(UINT type, int cx, int cy);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// A small tool frame that holds one floating bar in its dock bar.
class CMiniDockFrameWnd : public CFrameWnd {
public:
    CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

    CDockBar m_wndDockBar;

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    void OnClose();
    void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    void PostNcDestroy() override { delete this; }

    DECLARE_MESSAGE_MAP()
};
