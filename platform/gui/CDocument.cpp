/*
 * Keeps the document's list of views in step with each view's m_pDocument pointer, and keeps the
 * title, path and modified flag. Removing the last view leads to OnChangedViewList, which closes
 * the document when m_bAutoDelete is set. OnCloseDocument destroys the frames, empties the
 * contents and may delete the object, so callers of RemoveView or OnCloseDocument must not touch
 * the document afterwards. Commands the document's own map does not handle go on to its template.
 */
#include "CDocument.h"

#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "MessageBox.h"
#include "Win32.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    // Views that outlive their document must not reach it.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    // The template is told before the object goes, so it is not left with this document.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCWSTR title) {
    // A null title is stored as an empty string.
    m_strTitle = title ? title : L"";
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

// The second argument is ignored. "C:\docs\a.txt" gives the title "a.txt", and a path with no
// separator is its own title.
void CDocument::SetPathName(LPCWSTR path, BOOL) {
    m_strPathName = path ? path : L"";
    const std::wstring full(m_strPathName);
    const std::size_t slash = full.find_last_of(L"/\\");
    SetTitle(full.substr(slash == std::wstring::npos ? 0 : slash + 1).c_str());
}

void CDocument::AddView(CView* view) {
    // Null views and views already in the list are ignored, so each view appears in the vector at
    // most once.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // This may close and delete the document when it was the last view and m_bAutoDelete is set.
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    if (m_views.empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // A view's update may add or remove views: walk a copy.
    const std::vector<CView*> views = m_views;
    // The find skips any view that an earlier view's OnUpdate removed.
    for (CView* view : views)
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(FALSE);
    // With the path empty, SaveModified names the document by its title.
    m_strPathName.Empty();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCWSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    // For example, an unsaved document titled "Untitled" gives the prompt "Save changes to
    // Untitled?".
    const CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    const CString prompt = L"Save changes to " + name + L"?";
    // Cancel refuses the close. Yes saves to the current path, and the save's result decides. No,
    // the default branch, allows the close without saving.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return OnSaveDocument(m_strPathName);
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return SaveModified();
}

void CDocument::OnCloseDocument() {
    // The frames go first; their views leave the document as they go, which
    // must not close it a second time.
    const BOOL autoDelete = m_bAutoDelete;
    // Cleared so that RemoveView, reached as each frame goes, does not re-enter OnCloseDocument
    // when the list empties.
    m_bAutoDelete = FALSE;
    while (!m_views.empty()) {
        CView* view = m_views.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        // A view without a frame, or one that outlived it, is let go.
        if (!m_views.empty() && m_views.front() == view)
            RemoveView(view);
    }
    // The saved flag decides deletion, and delete this is the last step, after which no member is
    // used.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The template is consulted only when the document has one.
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
