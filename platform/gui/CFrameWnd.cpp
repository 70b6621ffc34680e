/*
 * Implements the main frame window. LoadFrame builds it from one resource id: the title from the
 * string's first line, and a menu, icon and accelerators when present. OnCreate makes the client
 * view from a CCreateContext, and RecalcLayout places the bars around the AFX_IDW_PANE_FIRST pane.
 * The frame tracks the active view, builds its title from the active document, and shows
 * status-bar prompts keyed by command id. Commands go to the active view, then the frame's map,
 * then the application. Closing asks the document first, and the main frame's destruction posts
 * the quit message and deletes the object.
 */
#include "CFrameWnd.h"

#include "CCmdUI.h"
#include "CDocument.h"
#include "CView.h"
#include "CWinApp.h"
#include "CursorApi.h"
#include "IconApi.h"
#include "Resources.h"
#include "ShellApi.h"
#include "Win32.h"

#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// The first line of a string resource, as titles and prompts use it.
CString firstLine(UINT id) {
    // A missing string gives an empty title. "App\nDoc" gives "App".
    const auto text = platform::loadResourceString(id);
    if (!text)
        return CString();
    return CString(text->substr(0, text->find(L'\n')));
}

} // namespace

CFrameWnd::~CFrameWnd() {
    // The application and the control bars drop their pointers to this frame. CDockContext checks
    // m_pDockSite before docking.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCWSTR menuName, DWORD exStyle, CCreateContext* context) {
    HMENU menu = nullptr;
    // A named menu that fails to load fails Create before any window is made.
    if (menuName && !(menu = ::LoadMenuW(nullptr, menuName)))
        return FALSE;
    m_strTitle = title ? title : L"";
    m_hMenuDefault = menu;
    // rectDefault's CW_USEDEFAULT left asks the system for position and size. Otherwise
    // {10,20,410,320} becomes 400 by 300 at (10,20).
    const bool defaultRect = rect.left == CW_USEDEFAULT;
    if (!CreateEx(exStyle, className, title, style, rect.left, rect.top,
                  defaultRect ? CW_USEDEFAULT : rect.right - rect.left, defaultRect ? 0 : rect.bottom - rect.top,
                  parent ? parent->GetSafeHwnd() : nullptr, menu, context)) {
        // A window that was never made did not take its menu along.
        if (menu && ::IsMenu(menu))
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    const CString title = firstLine(resourceId);
    // The menu is named only when its resource exists, so a frame without one still loads.
    const bool hasMenu = platform::findResourceBlob(RT_MENU, resourceId).has_value();
    const HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(resourceId));
    if (!Create(nullptr, title, style, rectDefault, parent, hasMenu ? MAKEINTRESOURCEW(resourceId) : nullptr, 0,
                context))
        return FALSE;
    if (icon)
        SetIcon(icon, TRUE);
    // An accelerator table already set is kept.
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(resourceId));
    // Without a document template the views are joined here.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The default class has double-clicks, the arrow cursor and the window colour as its
    // background.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1)));
    // FWS_ADDTOTITLE brings FWS_PREFIXTITLE, so titles read "document - App".
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // lpCreateParams carries the context that Create passed to CreateEx.
    auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
    if (!OnCreateClient(cs, context))
        return -1;
    // Posted, not sent, so the idle prompt is handled after creation has finished.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    auto* view = dynamic_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    // A view that fails to be made has deleted itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, RECT{0, 0, 0, 0}, this, id, context))
        return nullptr;
    return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Skipped before the window exists and while it is minimised.
    if (m_hWnd && !IsIconic())
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::OnSize(UINT type, int, int) {
    Default();
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc) {
    // The view covers the client area; only a frame without one paints.
    if (GetActiveView() || GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE))
        return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

CView* CFrameWnd::GetActiveView() const {
    // A view whose window is gone is no longer active.
    if (m_pViewActive && !::IsWindow(m_pViewActive->m_hWnd))
        return nullptr;
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    // Read through GetActiveView, so a destroyed view counts as none.
    CView* previous = GetActiveView();
    if (view == previous)
        return;
    // Cleared first, so no view is active while the previous one is told it lost activation.
    m_pViewActive = nullptr;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    m_pViewActive = view;
    if (notify && view && ::IsWindow(view->m_hWnd))
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    if (cmdShow == -1)
        cmdShow = IsWindowVisible() ? (IsIconic() ? SW_RESTORE : SW_SHOW) : SW_SHOWNORMAL;
    ShowWindow(cmdShow);
    if (IsWindowVisible())
        BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
    // The first view made becomes the active one.
    if (!GetActiveView()) {
        if (auto* view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE)))
            SetActiveView(view, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible) {
        ActivateFrame();
        if (CView* view = GetActiveView())
            view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    // A frame without FWS_ADDTOTITLE keeps its title.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document)
        UpdateFrameTitleForDocument(document->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With m_strTitle "App" and "a.txt", the title is "a.txt - App" with FWS_PREFIXTITLE and "App -
// a.txt" without it. A null or empty name gives "App".
void CFrameWnd::UpdateFrameTitleForDocument(LPCWSTR documentName) {
    CString text;
    if (!documentName || !*documentName)
        text = m_strTitle;
    else if (GetStyle() & FWS_PREFIXTITLE)
        text = CString(documentName) + L" - " + m_strTitle;
    else
        text = m_strTitle + L" - " + documentName;
    CString current;
    GetWindowText(current);
    // Set only when it differs, to avoid needless repaints.
    if (current != text)
        SetWindowText(text);
}

CWnd* CFrameWnd::GetMessageBar() {
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
    message = firstLine(id);
}

void CFrameWnd::SetMessageText(LPCWSTR text) {
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::SetMessageText(UINT id) {
    SendMessage(WM_SETMESSAGESTRING, id);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    const UINT previous = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    if (CWnd* bar = GetMessageBar()) {
        CString message;
        // A text pointer wins over an id. With both zero, the bar is cleared.
        if (lParam)
            message = reinterpret_cast<LPCWSTR>(lParam);
        else if (wParam)
            GetMessageString(static_cast<UINT>(wParam), message);
        bar->SetWindowText(message);
    }
    // Tracking matches what is shown, so OnMenuSelect does not resend it.
    m_nIDTracking = m_nIDLastMessage;
    return static_cast<LRESULT>(previous);
}

void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags, HMENU menu) {
    // A flags value of 0xFFFF with no menu means the menu closed, and the idle prompt returns.
    if (flags == 0xFFFF && !menu)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // the menu closed
    else if (itemId == 0 || (flags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0;
    else
        m_nIDTracking = itemId;
    // Sent only when the prompt changes.
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu) {
    if (systemMenu || !popup)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    // Handlers may add or remove items: the count is read again each time.
    for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
        state.m_nIndex = i;
        state.m_nIndexMax = popup->GetMenuItemCount();
        const UINT id = popup->GetMenuItemID(static_cast<int>(i));
        // GetMenuItemID gives 0 for separators and -1 for submenus.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separators and popups
        state.m_nID = id;
        state.m_pSubMenu = nullptr;
        // System commands are never greyed for lack of a handler.
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Idle updates wait while the frame is hidden or minimised.
    if (!IsWindowVisible() || IsIconic())
        return 0;
    if (m_nIdleFlags & idleTitle) {
        m_nIdleFlags &= ~idleTitle;
        OnUpdateFrameTitle(TRUE);
    }
    if (m_nIdleFlags & idleLayout) {
        m_nIdleFlags &= ~idleLayout;
        RecalcLayout();
    }
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view has the first chance at a command.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // Keys of any window of the frame, the view with the focus included,
    // reach the accelerators: Alt shortcuts too (WM_SYSKEYDOWN).
    if (msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg) ? TRUE : FALSE;
    // Other messages, or a frame without accelerators, pass through.
    return FALSE;
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    if (CView* view = GetActiveView())
        view->SetFocus();
    else
        CWnd::OnSetFocus(old);
}

void CFrameWnd::OnDropFiles(HDROP drop) {
    // The index 0xFFFFFFFF returns the number of files.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    // The file list is read first: opening a file may run a message loop.
    std::vector<std::wstring> files;
    for (UINT i = 0; i < count; ++i) {
        // The queried length excludes the null, hence the +1; the resize keeps only the copied
        // characters.
        std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        files.push_back(std::move(path));
    }
    ::DragFinish(drop);
    CWinApp* app = AfxGetApp();
    for (const std::wstring& file : files)
        if (app)
            app->OpenDocumentFile(file.c_str());
}

void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    // The document may ask about unsaved changes, and a refusal leaves the frame open.
    if (document && !document->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // With no active document, the application asks about all modified documents.
        if (!document && !app->SaveAllModified())
            return;
        // Closing the documents destroys their frames, this one included.
        app->CloseAllDocuments(FALSE);
        // A cleared main-window pointer means this frame was destroyed and deleted, so no member
        // may be touched.
        if (!app->m_pMainWnd)
            return;
    }
    if (document && document->m_bAutoDelete) {
        document->PreCloseFrame(this);
        // This destroys the document's frames, this one included, hence the return.
        document->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // Cleared so nothing reaches the view during destruction.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    // The main window's end ends the message loop.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // The frame owns itself and must not be used once destruction completes.
    delete this;
}
