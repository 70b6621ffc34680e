/*
 * Implements the framework view: window class and border setup, joining the document named in the
 * create context, repainting on document updates, activation on click, command routing to the
 * document, and printing. Painting and printing both go through OnPrepareDC before OnDraw or
 * OnPrint, so a derived view sets its mapping once for both. A print job runs in a fixed order.
 * OnPreparePrinting picks the printer, then printPages calls OnBeginPrinting, StartDoc, one
 * StartPage/EndPage pair per page, and then OnEndPrinting on every path after OnBeginPrinting. The
 * view deletes itself in PostNcDestroy, and its destructor undoes the AddView made in OnCreate.
 */
#include "CView.h"

#include "CCreateContext.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CPrintInfo.h"
#include "CursorApi.h"
#include "Win32.h"
#include "WinMessageBox.h"

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // This runs only when the caller named no class. It registers one with double-click messages,
    // full redraw on resize, an arrow cursor and the window system colour as background (the +1 is
    // the system-colour brush convention).
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1)));
    // A view's border is the sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        // WS_BORDER is cleared so the window does not get a flat border as well as the client
        // edge.
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The create context arrives through lpCreateParams. A view created without one, or without a
    // current document, stays unattached, and GetDocument returns null.
    auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

// This is the message form of OnInitialUpdate, so the call can be delivered to the view as a
// window message.
LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* sender, LPARAM, CObject*) {
    // The view that made the change (sender == this) skips the repaint. A null sender, as from
    // OnInitialUpdate, repaints.
    if (sender != this)
        Invalidate(TRUE);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // OnPrepareDC runs before OnDraw on screen just as printPages calls it before OnPrint, so both
    // use the same mapping.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
    if (activate && activateView == this)
        SetFocus();
}

int CView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    const int result = CWnd::OnMouseActivate(desktop, hitTest, message);
    // When the click does not activate the window, the view does not become the frame's active
    // view either.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    // A click makes the view the frame's active view.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    return result;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers come first. Only an unhandled command goes to the document, and
    // without a document it stays unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy() {
    delete this;
}

CString CView::printJobName() const {
    // The job is named by the document's title, or else by the parent frame's caption, or else it
    // is empty.
    if (m_pDocument)
        return m_pDocument->GetTitle();
    CString title;
    if (CWnd* top = GetParentFrame())
        top->GetWindowText(title);
    return title;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo || !pInfo->m_pPD)
        return FALSE;
    CPrintDialog* dialog = pInfo->m_pPD;
    dialog->setDocumentName(printJobName());
    // Direct and preview jobs take the default printer without showing the dialog. Otherwise,
    // cancelling the dialog fails the preparation.
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        if (!dialog->GetDefaults())
            return FALSE;
    } else if (dialog->DoModal() != IDOK) {
        return FALSE;
    }
    // The result is TRUE only once a printer DC exists; OnFilePrint attaches that DC.
    return dialog->CreatePrinterDC() != nullptr;
}

bool CView::printPages(CDC& dc, CPrintInfo& info) {
    const CString name = printJobName();
    DOCINFOW doc;
    doc.lpszDocName = name;
    OnBeginPrinting(&dc, &info);
    if (dc.StartDoc(&doc) <= 0) {
        OnEndPrinting(&dc, &info);
        return false;
    }
    bool ok = true;
    // The last page is the larger of from and to, capped at the maximum page. E.g. from 3, to 1,
    // max 10 prints only page 3, and from 2, to 20, max 5 prints pages 2 to 5.
    const UINT last = std::min(std::max(info.GetFromPage(), info.GetToPage()), info.GetMaxPage());
    for (UINT page = info.GetFromPage(); page <= last; ++page) {
        info.m_nCurPage = page;
        OnPrepareDC(&dc, &info);
        // A view that does not know its page count stops after the first
        // page unless it says otherwise.
        if (!info.m_bContinuePrinting || (page > info.GetFromPage() && info.GetMaxPage() == 0xFFFF))
            break;
        if (dc.StartPage() <= 0) {
            ok = false;
            break;
        }
        // The drawing rectangle is reset to the full printable area in device pixels before each
        // OnPrint.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        OnPrint(&dc, &info);
        if (dc.EndPage() <= 0) {
            ok = false;
            break;
        }
    }
    // EndDoc runs only when every page succeeded; after a failed page the job is aborted instead.
    if (ok)
        ok = dc.EndDoc() > 0;
    else
        dc.AbortDoc();
    OnEndPrinting(&dc, &info);
    return ok;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    const MSG* current = GetCurrentMessage();
    // ID_FILE_PRINT_DIRECT is read from the message being handled and makes DoPreparePrinting skip
    // the dialog.
    if (current && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    CDC dc;
    // The DC is attached here and detached at the end, so this CDC never takes over the dialog's
    // printer DC.
    if (!dc.Attach(info.m_pPD->GetPrinterDC()))
        return;
    dc.m_bPrinting = TRUE;
    printPages(dc, info);
    dc.Detach();
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    // A view that prepares without DoPreparePrinting still previews on the
    // default printer.
    if (!info.m_pPD->printTarget() && !info.m_pPD->GetDefaults())
        return;
    platform::runPrintPreview(info.m_pPD->printTarget(), m_hWnd, [&](HDC hdc) {
        CDC dc;
        if (!dc.Attach(hdc))
            return;
        dc.m_bPrinting = TRUE;
        // Each call prints all pages again on the given DC. Continuation is set back to TRUE
        // because a view's OnPrepareDC may have cleared it during an earlier call.
        info.m_bContinuePrinting = TRUE;
        printPages(dc, info);
        dc.Detach();
    });
}
