#pragma once
// CUGSpinButtonType: a cell's text with a small up/down button pair at the
// cell's right edge. A press on the upper half reports event
// UGCT_SPINBUTTONUP, on the lower half UGCT_SPINBUTTONDOWN, once per press;
// the type leaves the cell alone and the grid's owner decides what a step
// means. The text stays editable, and the editor stops short of the button.
// One type object serves all its cells, so at most one button shows
// pressed at a time.

#include "CGdiObject.h"
#include "UGCellType.h"

#define UGCT_SPINBUTTONHIDEBUTTON 0x200

#define UGCT_SPINBUTTONUP 16
#define UGCT_SPINBUTTONDOWN 17

class CUGSpinButtonType : public CUGCellType {
public:
    CUGSpinButtonType();
    ~CUGSpinButtonType() override;

    const wchar_t* getTypeName() override { return L"Spin Button"; }
    const void* getTypeGuid() override;
    int adjustEditArea(RECT* rect) override;
    int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) override;
    int onDoubleClick(int col, int row, RECT* rect, POINT* point) override;
    int onMouseMove(int col, int row, POINT* point, UINT keyFlags) override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;
    void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    CPen m_facePen;
    CBrush m_faceBrush;
    int m_downPressed = 0;
    int m_upPressed = 0;
    int m_pressedHalf = 0;  // 1 upper, 2 lower, 0 none
    int m_buttonWidth;
    RECT m_pressedRect{};
    int m_pressedCol = -1;
    int m_pressedRow = -1;

private:
    // Draws one half of the button into `half`; `up` chooses the arrow.
    void drawHalf(CDC* dc, RECT half, CUGCell* cell, int selected, int current, bool up, int innerHeight);
};
