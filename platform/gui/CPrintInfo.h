#pragma once
// The framework's print job description (CPrintInfo) and its print dialog
// (CPrintDialog): which pages, on which printer, drawn into which
// rectangle. A direct job (m_bDirect) and a preview skip the dialog and use
// the default printer (a PDF file where the system has none).

#include "CString.h"
#include "PrintApi.h"
#include "WinGeometry.h"

#include <memory>

class CWnd;

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    struct {
        DWORD Flags = 0;
        WORD nFromPage = 1;
        WORD nToPage = 0xFFFF;
        WORD nMinPage = 1;
        WORD nMaxPage = 0xFFFF;
        WORD nCopies = 1;
        HDC hDC = nullptr;
    } m_pd;

    // Shows the dialog; IDOK or IDCANCEL.
    INT_PTR DoModal();
    // The default printer, without a dialog.
    BOOL GetDefaults();
    // A DC on the chosen printer (the caller deletes it).
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // The printer GetDefaults or DoModal chose; null before.
    const std::shared_ptr<platform::PrintTarget>& printTarget() const { return m_target; }
    void setDocumentName(const CString& name) { m_documentName = name; }

private:
    CWnd* m_pParentWnd;
    CString m_documentName;
    std::shared_ptr<platform::PrintTarget> m_target;
};

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    BOOL m_bDirect = FALSE;     // print without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    void* m_lpUserData = nullptr;
    CRect m_rectDraw;           // the page's printable area, device units
    CString m_strPageDesc;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
};
