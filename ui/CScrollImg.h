#pragma once
// Shows its picture unscaled with scroll bars, centred on an axis where the
// window is larger; the right mouse button drags the picture. Overlay items
// are drawn over the picture in picture coordinates.

#include "CDrawCollection.h"
#include "CStaticImg.h"
#include "CDib.h"

class CScrollImg : public CStaticImg {
public:
    CScrollImg();
    ~CScrollImg() override = default;

    // The slice image shown. Owners write a slice into it, then call
    // imageChanged.
    CDib& image() { return m_image; }
    // The displayed size becomes the image's size, and the view is redrawn.
    void imageChanged();
    void updateScrollBars();
    // Paints the whole view into the device context.
    virtual void draw(CDC* dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CDrawCollection& overlays() { return m_overlays; }
    CPoint centringOffset() const { return m_centre; }
    bool dragging() const { return m_dragging != 0; }

protected:
    CDrawCollection m_overlays;

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void setUpAxis(int bar, int client);
    void scroll(int bar, UINT code, UINT pos);

    CPoint m_centre{0, 0};
    CPoint m_anchor{0, 0};
    int m_dragging = 0;
    HCURSOR m_panCursor = nullptr;
    CDib m_image;
    CSize m_displayed{0, 0};
};
