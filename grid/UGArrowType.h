#pragma once
// CUGArrowType: a small pixel arrow in the middle of the cell in place of
// its text (the built-in type 3). The cell-type style picks the arrow:
// 0x10 (or no style) one arrow right, 0x20 one left, 0x40 two right, 0x80
// two left; a style with none of these bits draws no arrow. On paper the
// arrows are filled triangles scaled like the rest of the page. The type
// reacts to no input and its cells are not edited as text.

#include "UGCellType.h"

#define UGCT_ARROWRIGHT 0x10
#define UGCT_ARROWLEFT 0x20
#define UGCT_ARROWDRIGHT 0x40
#define UGCT_ARROWDLEFT 0x80

class CUGArrowType : public CUGCellType {
public:
    CUGArrowType() { m_canTextEdit = 0; }
    ~CUGArrowType() override = default;

    const wchar_t* getTypeName() override { return L"Side Arrows"; }
    const void* getTypeGuid() override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;
    void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

private:
    static int styleOf(CUGCell* cell);
    static void drawScreenArrows(CDC* dc, int style, int cx, int cy);
    void drawPrintedArrows(CDC* dc, int style, const RECT& rect);
};
