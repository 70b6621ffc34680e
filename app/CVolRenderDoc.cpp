/*
 * Forwards the framework's file-open requests to the application's dataset opening.
 */
#include "CVolRenderDoc.h"

#include "CVolRenderApp.h"

IMPLEMENT_DYNCREATE(CVolRenderDoc, CDocument)

BOOL CVolRenderDoc::OnOpenDocument(LPCWSTR path)
{
    return theVolRenderApp().openDataset(path, 4, 100, 100, 1, false, false, false);
}
