#pragma once
// A static control that shows its window text as a blue, underlined link,
// right-aligned, with the hand cursor over it. The dialog that owns it
// handles the clicks (the control takes the mouse although statics are
// normally transparent to it).

#include "CGdiObject.h"
#include "ControlClasses.h"

class CHyperlink : public CStatic {
public:
    CHyperlink();
    ~CHyperlink() override;

protected:
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    HCURSOR m_cursor;
    CFont m_font;
};
