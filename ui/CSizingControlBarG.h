#pragma once
// Two sizing bars that fill the band between the client area and the
// border while docked: CSizingControlBarG with a gripper (two raised lines)
// and a small close button that hides the bar through its frame, and
// CSizingControlBarCF with a flat caption in the system's caption colours
// that shows the bar's text, active while the focus is inside the bar.
// A floating bar shows neither: the tool frame's caption serves.
//
// The close button and the caption's active state follow the mouse and
// the focus at the frame's idle update (OnUpdateCmdUI); a derived bar that
// overrides OnUpdateCmdUI calls the base's first.

#include "CSizingControlBar.h"

// The close button of a gripper bar: an 11 x 11 square at origin, relative
// to the bar's window.
struct BarCloseButton {
    BOOL pressed = FALSE;
    BOOL hovered = FALSE;
    CPoint origin{0, 0};

    CRect rect() const { return CRect(origin, CSize(11, 11)); }
    void moveTo(CPoint point) { origin = point; }
    void paint(CDC* dc) const;
};

class CSizingControlBarG : public CSizingControlBar {
public:
    CSizingControlBarG() = default;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void paintCaptionArea(CDC* dc, const CRect& clientRect) override;
    void layoutClientArea(LPRECT rect, UINT dockSide) override;
    // The band is shown while the bar is docked.
    virtual BOOL showsGripper() const { return !isUndocked(); }

    const BarCloseButton& getCloseButton() const { return m_closeButton; }

protected:
    LRESULT OnNcHitTest(CPoint point);
    void OnNcLButtonUp(UINT hitTest, CPoint point);

    DECLARE_MESSAGE_MAP()

protected:
    int m_gripperWidth = 12;
    BarCloseButton m_closeButton;
};

class CSizingControlBarCF : public CSizingControlBarG {
public:
    CSizingControlBarCF();

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void paintCaptionArea(CDC* dc, const CRect& clientRect) override;

    BOOL isCaptionActive() const { return m_captionActive; }
    const CString& getCaptionFontFace() const { return m_captionFontFace; }

protected:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_captionActive = FALSE;
    CString m_captionFontFace;
};
