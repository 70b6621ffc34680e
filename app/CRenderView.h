#pragma once
// The one view: it holds the OpenGL context, draws the scene and turns
// mouse, wheel and keys into scene interactions.

#include "CRuntimeClass.h"
#include "CView.h"

class CRenderView : public CView {
    DECLARE_DYNCREATE(CRenderView)

public:
    CRenderView() = default;

    void OnDraw(CDC* dc) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT createStruct);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()
};
