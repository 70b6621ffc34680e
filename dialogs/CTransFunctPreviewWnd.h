#pragma once
// The colour bar under the transfer-function curve window: one pixel column
// per sample of the editor range, each in the colour the transfer function
// gives there, plain or weighted by the opacity. Black without a transfer
// function and in the blend modes other than volume rendering. A
// double-click or its context menu asks the editor to reset the range.

#include "CGdiObject.h"
#include "CWnd.h"

#include <utility>

class TransferFunction;
class TransFunctEditorHost;

class CTransFunctPreviewWnd : public CWnd {
public:
    enum Command : UINT { cmdResetRange = 32940, cmdOpacityWeighted = 32941 };

    void setHost(TransFunctEditorHost* host) { m_host = host; }

    void setTransFunct(TransferFunction* transFunct);
    void clear();
    void setRange(float lo, float hi);
    // After any change of the transfer function or of the size.
    void refresh();

    // The context menu as it would open.
    bool buildContextMenu(class CMenu& menu) const;

    bool isOpacityWeighted() const { return m_opacityWeighted; }
    std::pair<float, float> getRange() const { return {m_lo, m_hi}; }
    bool hasCachedBar() const { return m_bar.GetSafeHandle() != nullptr; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    // The placeholder static lets the mouse through; this window takes it.
    LRESULT OnNcHitTest(CPoint) { return HTCLIENT; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint screenPoint);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void drawBar(CDC& target);
    void repaint();
    void requestRangeReset();

    TransFunctEditorHost* m_host = nullptr;
    TransferFunction* m_transFunct = nullptr;
    CBitmap m_bar;
    COLORREF m_backgroundColor = 0;
    bool m_opacityWeighted = false;
    float m_lo = 0.0f;
    float m_hi = 1.0f;
};
