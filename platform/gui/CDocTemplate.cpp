/*
 * Creates documents and their frames from runtime classes, and reads the template's
 * newline-separated resource string. CreateNewDocument makes a document and registers it through
 * the virtual AddDocument. CreateNewFrame fills a CCreateContext naming the document, view class
 * and template, then passes it to LoadFrame. The single-document template holds one document in
 * m_pOnlyDoc and reuses it, together with its frame, when another file is opened or a new one
 * started; its destructor deletes that document.
 */
#include "CDocTemplate.h"

#include "CCreateContext.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CRuntimeClass.h"
#include "CView.h"
#include "CWinApp.h"
#include "Resources.h"
#include "Win32.h"

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    text.Empty();
    const auto strings = platform::loadResourceString(m_nIDResource);
    if (!strings)
        return FALSE;
    // Skips index newlines: for "A\nB\nC" with index 1, the first newline is at 1, so start
    // becomes 2.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = strings->find(L'\n', start);
        if (start == std::wstring::npos)
            return FALSE;
        ++start;
    }
    // The length is the next newline's position minus start: 3 - 2 = 1 gives "B". For the last
    // field, find returns npos, and the huge length takes the rest of the string.
    text = CString(strings->substr(start, strings->find(L'\n', start) - start));
    // An empty field also counts as not found.
    return !text.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    // dynamic_cast gives null when the class does not make a CDocument, and then nothing is
    // registered.
    auto* document = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    if (document)
        AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!frame)
        return nullptr;
    // A frame that fails to be made has deleted itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* document) {
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    document->m_pDocTemplate = nullptr;
}

CSingleDocTemplate::~CSingleDocTemplate() {
    // The back pointer is cleared before delete, so the document no longer names this template
    // while it is destroyed.
    if (CDocument* document = m_pOnlyDoc) {
        m_pOnlyDoc = nullptr;
        document->m_pDocTemplate = nullptr;
        delete document;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* document) {
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document) {
    CDocTemplate::RemoveDocument(document);
    // Forgets the document only if it is the one held.
    if (m_pOnlyDoc == document)
        m_pOnlyDoc = nullptr;
}

// The argument is ignored; with no document, nothing happens.
void CSingleDocTemplate::CloseAllDocuments(BOOL) {
    if (m_pOnlyDoc)
        m_pOnlyDoc->OnCloseDocument();
}

BOOL CSingleDocTemplate::SaveAllModified() {
    // Returns TRUE when there is no document; otherwise it returns the document's answer, which
    // may come from asking the user to save.
    return !m_pOnlyDoc || m_pOnlyDoc->SaveModified();
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, docName))
        title = L"Untitled";
    document->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCWSTR path, BOOL makeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        if (!document->SaveModified())
            return nullptr;
        // A document that has views reuses the frame of its first view.
        if (!document->views().empty())
            frame = document->views().front()->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (!document)
            return nullptr;
        created = true;
    }
    if (!frame) {
        // The document lives on only if its frame could be made.
        const BOOL autoDelete = document->m_bAutoDelete;
        // Auto-delete is off while the frame is built, so building the frame cannot delete the
        // document; the old value is put back before the failure case decides what to do.
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            // Only a document made by this call is deleted; a document that was already held
            // stays.
            if (created)
                delete document;
            return nullptr;
        }
    }
    if (!path) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        const BOOL wasModified = document->IsModified();
        // Cleared so that OnOpenDocument starts from an unmodified document.
        document->SetModifiedFlag(FALSE);
        if (!document->OnOpenDocument(path)) {
            // A failed open leaves the document that was there as it was.
            if (created)
                frame->DestroyWindow();
            else
                document->SetModifiedFlag(wasModified);
            return nullptr;
        }
        document->SetPathName(path);
    }
    // The first frame made becomes the application's main window when there is none yet.
    if (created && AfxGetApp() && !AfxGetApp()->m_pMainWnd)
        AfxGetApp()->m_pMainWnd = frame;
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
