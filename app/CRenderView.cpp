#include "CRenderView.h"

#include "CDC.h"
#include "CVolRenderApp.h"
#include "GlScene.h"
#include "RenderContext.h"

IMPLEMENT_DYNCREATE(CRenderView, CView)

BEGIN_MESSAGE_MAP(CRenderView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CRenderView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int CRenderView::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CView::OnCreate(createStruct) == -1)
        return -1;
    return RenderContext::getInstance()->init(m_hWnd) ? 0 : -1;
}

void CRenderView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    RenderContext::getInstance()->resize(cx, cy);
}

BOOL CRenderView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CRenderView::OnDraw(CDC* dc)
{
    (void)dc;
}
