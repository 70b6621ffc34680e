#pragma once
// The framework's frame window: a top-level window with a menu bar, control
// bars laid out along its sides (RecalcLayout, WM_SIZEPARENT) and a view in
// what is left. It routes commands to its active view (which passes them on
// to its document), then to itself, then to the application; it runs the
// update handlers for its menus, keeps the status-bar message line and its
// title, opens dropped files and translates its accelerators.
//
// Control bars (ids AFX_IDW_CONTROLBAR_FIRST..LAST) take part in the layout
// by answering WM_SIZEPARENT (see AFX_SIZEPARENTPARAMS in CWnd.h): a visible
// bar cuts its strip from the free rectangle on the side of its CBRS_ALIGN_*
// style and moves there with AfxRepositionWindow; a hidden bar takes
// nothing. Bars update their buttons on WM_IDLEUPDATECMDUI with the frame
// as command target. The message bar (id AFX_IDW_STATUS_BAR) shows the
// message line through WM_SETTEXT.

#include "CControlBar.h"
#include "CCreateContext.h"
#include "CRuntimeClass.h"
#include "CWnd.h"

#include <list>
#include <vector>

class CDocument;
class CView;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const RECT rectDefault;

    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCWSTR menuName = nullptr,
                DWORD exStyle = 0, CCreateContext* context = nullptr);
    // Creates the frame from resource resourceId: its menu and accelerator
    // table of that id, its icon of that id when there is one, and as title
    // the first line of the string of that id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Lays the control bars out along the sides and the view in the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);

    // Docking. EnableDocking makes the four CDockBars of the sides the
    // style allows. DockControlBar: nDockBarID is AFX_IDW_DOCKBAR_*, or 0
    // for the first side the bar allows; lpRect (screen) chooses the row
    // and the place in it.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // The bars' sides, rows, visibility and floating positions, kept in the
    // profile under "<profile>-Summary" and "<profile>-Bar<n>".
    void SaveBarState(LPCWSTR lpszProfileName) const;
    void LoadBarState(LPCWSTR lpszProfileName);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Every control bar whose docking frame this is, in creation order.
    std::list<CControlBar*> m_listControlBars;
    // The visible tool frames of the floating bars.
    std::vector<HWND> floatingFrames() const;

    CView* GetActiveView() const;
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // Shows the frame (cmdShow -1: as it is, else normally) and brings it up.
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    // The caption: "<document> - <title>" with FWS_ADDTOTITLE.
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(LPCWSTR documentName);
    void SetTitle(LPCWSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    // Lays the frame out again at the next idle time (a bar shown or hidden).
    void DelayRecalcLayout(BOOL = TRUE) { m_nIdleFlags |= idleLayout; }

    // The message line of the status bar.
    void SetMessageText(LPCWSTR text);
    void SetMessageText(UINT id);
    // The prompt of a command: its string up to the first newline.
    virtual void GetMessageString(UINT id, CString& message) const;
    virtual CWnd* GetMessageBar();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    // Menu items without a command handler are greyed.
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDHelp = 0;
    // Set while context-help mode waits for a click.
    BOOL m_bHelpMode = FALSE;

    // The help commands (CFrameWndHelp.cpp), for a frame's message map:
    // the help file's contents, F1 help and context-help mode.
    void OnHelpFinder();
    void OnHelp();
    void OnContextHelp();
    void OnUpdateContextHelp(CCmdUI* cmdUI);
    UINT m_nIDTracking = 0;     // the command the message line describes
    UINT m_nIDLastMessage = 0;  // the one it shows

    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    int m_nIdleFlags = 0;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnDestroy();
    void OnSetFocus(CWnd* old);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    void OnDropFiles(HDROP drop);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    CString m_strTitle;
    CView* m_pViewActive = nullptr;

    DECLARE_MESSAGE_MAP()
};

// A small tool frame that holds one floating bar in its dock bar. It draws
// and handles its border and small caption itself, so the desktop neither
// decorates nor maximises it: dragging the caption drags the bar (to dock
// it, or to float it elsewhere), a double click on it docks the bar again,
// its close button hides the bar, and its border sizes the bar.
class CMiniDockFrameWnd : public CFrameWnd {
public:
    CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

    CDockBar m_wndDockBar;

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // The frame's window rectangle around a client rectangle.
    static CRect frameAround(const CRect& client);
    // Its close button, in window coordinates.
    CRect closeButtonRect() const;

protected:
    // Sized by its border, the frame gives its bar the new floating size.
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnNcLButtonDblClk(UINT hitTest, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    CControlBar* firstBar() const;
    // Local loops while the button is down: sizing by a border, pressing
    // the close button (true when released on it).
    void sizeByBorder(UINT hitTest, CPoint start);
    bool closeButtonReleasedOnIt();

    bool m_inLayout = false;  // the frame sizes itself to its bar
};
