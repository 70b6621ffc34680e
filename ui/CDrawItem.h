#pragma once
// An overlay item of the drawing view: a position, a style and a colour;
// drawing uses only the position.

#include "WinGeometry.h"
#include "WinTypes.h"

class CDrawItem {
public:
    explicit CDrawItem(CPoint position) : m_position(position) {}
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;
    virtual ~CDrawItem() = default;

    virtual void draw(HDC dc) = 0;
    virtual void move(int dx, int dy) { m_position.Offset(dx, dy); }
    // True only at the item's position itself.
    virtual bool hitTest(CPoint point) const { return point == m_position; }

    CPoint m_position;
    int m_style = 0;
    COLORREF m_colour = 0xFFFFFF;
};
