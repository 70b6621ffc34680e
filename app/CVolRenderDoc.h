#pragma once
// The document of the single-document template. The program keeps its data
// in the application object; the document only forwards the framework's
// requests to open a file (dropped files) to the dataset opening.

#include "CDocument.h"
#include "CRuntimeClass.h"

class CVolRenderDoc : public CDocument {
    DECLARE_DYNCREATE(CVolRenderDoc)

public:
    BOOL OnOpenDocument(LPCWSTR path) override;
};
