#pragma once
// CUGHint: the grid control's scroll hint, a small borderless pop-up that
// shows one line of text (the row or column a scroll-bar thumb would bring
// into view) next to a point, without leaving the control's client area.
//
// Alignment bits: 0x04 centred on x, else 0x02 ending at x, else starting
// at x; 0x20 centred on y, else 0x10 ending at y, else starting at y.

#include "CString.h"
#include "UGWindows.h"

class CFont;

class CUGHint : public CUGChildWnd {
public:
    // 1, or 0 when the window cannot be made.
    int createHintWindow(CWnd* parent, HBRUSH background);
    int setHintText(const wchar_t* text, int redraw = 1);
    int setHintTextColor(COLORREF colour);
    int setHintBackColor(COLORREF colour);
    int setHintAlignment(int alignment);
    int setHintFont(CFont* font);
    // Sizes the window to its text (at least minWidth wide), places it
    // against (x, y) in the control's client coordinates and shows it.
    int moveHint(int x, int y, int minWidth);
    int hideHint();
    int showHint();

    CString hintText;
    COLORREF textColor = 0;
    COLORREF backColor = RGB(255, 255, 224);
    int alignment = 1;
    CFont* hintFont = nullptr;
    int lineHeight = 0;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int measureText(const wchar_t* text);
};
