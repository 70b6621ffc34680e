#pragma once
// Document templates join a document class, a frame class and a view class
// under one resource id (the frame's menu, accelerators, icon and the
// document strings). The single-document template keeps one document and
// one frame and reuses them for every new or opened document.

#include "CCmdTarget.h"
#include "CString.h"

class CDocument;
class CFrameWnd;
struct CRuntimeClass;

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override = default;

    // Parts of the resource string, separated by newlines.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    BOOL GetDocString(CString& text, DocStringIndex index) const;

    // A null path makes a new, empty document. Null when it fails.
    virtual CDocument* OpenDocumentFile(LPCWSTR path, BOOL makeVisible = TRUE) = 0;
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    virtual void CloseAllDocuments(BOOL endSession) = 0;
    virtual BOOL SaveAllModified() = 0;
    virtual void SetDefaultTitle(CDocument* document) = 0;

    UINT m_nIDResource;

protected:
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    // Reuses the document (and its frame) when there is one: a failed open
    // leaves it as it was.
    CDocument* OpenDocumentFile(LPCWSTR path, BOOL makeVisible = TRUE) override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;
    void CloseAllDocuments(BOOL endSession) override;
    BOOL SaveAllModified() override;
    void SetDefaultTitle(CDocument* document) override;
    CDocument* document() const { return m_pOnlyDoc; }

private:
    CDocument* m_pOnlyDoc = nullptr;
};
