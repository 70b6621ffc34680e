/*
 * Runs the print dialog on the platform's print target and keeps the page choices in m_pd. DoModal
 * and CreatePrinterDC both obtain the target through GetDefaults first (CreatePrinterDC only when
 * none is held) and give up when it fails.
 */
#include "CPrintInfo.h"

#include "CWnd.h"
#include "GdiApi.h"
#include "Win32.h"
#include "WinMessageBox.h"

#include <algorithm>

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    m_pd.Flags = dwFlags;
}

BOOL CPrintDialog::GetDefaults() {
    m_target = platform::defaultPrintTarget(std::wstring(static_cast<LPCWSTR>(m_documentName)));
    return m_target != nullptr;
}

INT_PTR CPrintDialog::DoModal() {
    if (!GetDefaults())
        return IDCANCEL;
    int from = m_pd.nMinPage;
    int to = m_pd.nMaxPage;
    if (!platform::runPrintDialog(*m_target, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, m_pd.nMinPage,
                                  m_pd.nMaxPage, from, to))
        return IDCANCEL;
    // From is held to min..max and to is held to from..max, so to never falls below from: with
    // pages 1..10, a choice of 0..20 becomes 1..10.
    m_pd.nFromPage = static_cast<WORD>(std::clamp<int>(from, m_pd.nMinPage, m_pd.nMaxPage));
    m_pd.nToPage = static_cast<WORD>(std::clamp<int>(to, m_pd.nFromPage, m_pd.nMaxPage));
    return IDOK;
}

HDC CPrintDialog::CreatePrinterDC() {
    if (!m_target && !GetDefaults())
        return nullptr;
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = platform::createPrinterDc(m_target);
    return m_pd.hDC;
}

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
    if (m_pPD && m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}
