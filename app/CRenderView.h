#pragma once
// The one view: it holds the OpenGL context, draws the scene, prints it,
// and turns mouse, wheel and keys into scene interactions. As a hover view
// it tells the frame when the mouse rests on it and when it leaves.

#include "CRuntimeClass.h"
#include "CHoverView.h"
#include "CTrackTooltip.h"
#include "RenderViewInput.h"

class CRenderView : public CHoverView {
    DECLARE_DYNCREATE(CRenderView)

public:
    CRenderView();

    void OnDraw(CDC* dc) override;
    void OnFilePrintPreview() override;

    // Double-click off the overlays: object movement from camera or light
    // movement, camera movement from object movement, with a sound.
    void toggleCameraObjectMode();

    // 0 none, 1 left, 2 middle, 3 right.
    int getDragButton() const { return m_dragButton; }
    HCURSOR getCursor() const { return m_cursor; }
    // The view's value tooltip lives and goes with the view; its window is
    // never made, so it shows nothing.
    const CTrackTooltip& getTrackTooltip() const { return m_trackTooltip; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;

    int OnCreate(LPCREATESTRUCT createStruct);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void takeFocus();
    // The press's action, with the object it addresses checked for
    // visibility; ignored when that object is hidden.
    PressAction pressAction(ViewButton button, UINT flags) const;
    // Middle and right presses share their steps.
    bool startOtherDrag(ViewButton button, UINT flags, CPoint point);
    // Ends the drag of that button; false when another button's drag runs.
    bool endDrag(int button, CPoint point);
    void showCursor(ViewCursor cursor);
    HCURSOR cursorHandle(ViewCursor cursor) const;
    // The cursor of a hover without a drag over the overlays.
    static ViewCursor hoverCursor(CPoint point);
    CSize clientSize() const;
    // The main frame's redraw, which paints the view before it returns.
    void redraw();

    int m_dragButton = 0;
    HCURSOR m_cursor;
    HCURSOR m_rotateCursor;
    HCURSOR m_handCursor;
    HCURSOR m_zoomCursor;
    CTrackTooltip m_trackTooltip;
};
