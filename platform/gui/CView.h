#pragma once
// The framework's view: a child window of a frame that shows a document.
// Commands it does not handle go on to its document. A view is made by its
// frame from the template's view class and deletes itself when its window
// is destroyed.

#include "CWnd.h"

class CDocument;
class CObject;
struct CPrintInfo;

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* dc) = 0;
    // Before drawing (screen or printer): mapping modes and the like.
    virtual void OnPrepareDC(CDC*, CPrintInfo* = nullptr) {}
    // After the view and its document are joined, before it is first shown.
    virtual void OnInitialUpdate();
    // The document changed; this base repaints the whole view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The frame made this view active or inactive; an activated view takes
    // the focus.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    virtual void OnActivateFrame(UINT, CFrameWnd*) {}

    // Printing: OnFilePrint (ID_FILE_PRINT, and ID_FILE_PRINT_DIRECT without
    // the dialog) runs OnPreparePrinting, OnBeginPrinting, then for each page
    // OnPrepareDC and OnPrint between StartPage and EndPage, then
    // OnEndPrinting. OnFilePrintPreview runs the same pages into the preview
    // dialog.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    // The print dialog (or the default printer for a direct job or a
    // preview) and the printer DC; FALSE when cancelled or impossible.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    void OnFilePrint();
    virtual void OnFilePrintPreview();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    // Prints the job's pages on the DC; false when the printer failed.
    bool printPages(CDC& dc, CPrintInfo& info);
    CString printJobName() const;

    CDocument* m_pDocument = nullptr;
    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};
