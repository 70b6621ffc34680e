#pragma once
// The framework's document: the data a frame and its views show. It knows
// its views, its template, its title and path and whether it was modified;
// commands it does not handle go on to its template.

#include "CCmdTarget.h"
#include "CString.h"

#include <vector>

class CDocTemplate;
class CFrameWnd;
class CObject;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Also renames the frames that show the document.
    virtual void SetTitle(LPCWSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the file name as the title as well.
    virtual void SetPathName(LPCWSTR path, BOOL addToRecentFiles = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& views() const { return m_views; }
    // Calls OnUpdate of every view except sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    virtual BOOL OnNewDocument();
    // Opens a file as the document; the program overrides it to read the
    // file. This base empties the document and reports success.
    virtual BOOL OnOpenDocument(LPCWSTR path);
    virtual BOOL OnSaveDocument(LPCWSTR path);
    // Destroys the frames that show the document, empties it and deletes
    // it when m_bAutoDelete.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks the user about unsaved changes: FALSE cancels the close.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd*) {}
    // The views tell the document when they come and go; the document
    // closes when its last view has gone.
    virtual void OnChangedViewList();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;

    DECLARE_MESSAGE_MAP()
};
