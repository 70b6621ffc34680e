#pragma once
// The base of the image windows: a plain child window with a background
// colour that repaints at once when resized, and the lightly striped
// background the image windows draw behind their picture.

#include "CWnd.h"

class CStaticImg : public CWnd {
public:
    CStaticImg();
    ~CStaticImg() override = default;

    BOOL create(LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void setBackgroundColour(COLORREF colour) { m_backgroundColour = colour; }
    COLORREF backgroundColour() const { return m_backgroundColour; }

protected:
    // Fills the rectangle with the background colour, then a row darker by 5
    // in green and one lighter by 5 every fourth row.
    void drawStripedBackground(CDC& dc, const CRect& rect) const;

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    COLORREF m_backgroundColour;
};
