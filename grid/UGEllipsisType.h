#pragma once
// CUGEllipsisType: a cell's text with a small "..." push button at its
// right edge. Releasing the button while it shows pressed reports event
// UGCT_ELLIPSISBUTTONCLICK, so the grid's owner can open a chooser for the
// cell; moving off the pressed button releases it without an event. With
// style UGCT_ELLIPSISHIDEBUTTON only the current cell shows the button.
// One type object serves all its cells, so one button is pressed at a time.

#include "CGdiObject.h"
#include "UGCellType.h"

#define UGCT_ELLIPSISHIDEBUTTON 0x200
#define UGCT_ELLIPSISBUTTONCLICK 100

class CUGEllipsisType : public CUGCellType {
public:
    CUGEllipsisType();
    ~CUGEllipsisType() override;

    const wchar_t* getTypeName() override { return L"Ellipsis Text"; }
    const void* getTypeGuid() override;
    int adjustEditArea(RECT* rect) override;
    int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) override;
    int onDoubleClick(int, int, RECT*, POINT*) override { return 1; }
    int onMouseMove(int col, int row, POINT* point, UINT keyFlags) override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;
    void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    int m_buttonWidth;
    int m_buttonPressed = 0;
    int m_pressedRow = -1;
    int m_pressedCol = -1;
    RECT m_pressedRect{};
    CPen m_facePen;
    CBrush m_faceBrush;

private:
    void drawButtonFace(CDC* dc, const RECT& button, const RECT& inner, double s);
};
