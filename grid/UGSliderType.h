#pragma once
// CUGSliderType: shows a cell's value from 0 to 100 as a horizontal track
// with a thumb. Dragging the thumb stores each new value in the cell as a
// number and reports it with event UGCT_SLIDERMOVED; a click beside the
// thumb changes nothing. The value of a cell is the integer its text
// starts with, clamped to 0..100 (0 without text). Cells are never edited
// as text.

#include "CGdiObject.h"
#include "UGCellType.h"

#define UGCT_SLIDERMOVED 100

class CUGSliderType : public CUGCellType {
public:
    CUGSliderType();
    ~CUGSliderType() override;

    const wchar_t* getTypeName() override { return L"Slider Control"; }
    const void* getTypeGuid() override;
    int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) override;
    int onMouseMove(int col, int row, POINT* point, UINT keyFlags) override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;

    // The value a cell shows, 0..100.
    static int valueOf(CUGCell* cell);

    CPen m_lightPen;
    CPen m_darkPen;
    int m_dragging = 0;

private:
    void drawClassicThumb(CDC* dc, int x, int top, int bottom);
};
