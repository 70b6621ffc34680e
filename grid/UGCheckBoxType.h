#pragma once
// CUGCheckBoxType: shows a cell's number as a check box (0 off, 1 on, 2 the
// mixed state of a three-state box) with the cell's label string as its
// caption. A press on the box or the space bar on the current cell advances
// the state, stores it in the cell and reports it to the control with
// event UGCT_CHECKBOXSET and the new state. The grid registers one as its
// cell type 2.

#include "CGdiObject.h"
#include "UGCellType.h"

#define UGCT_CHECKBOXFLAT 0
#define UGCT_CHECKBOX3DRECESS 0x100
#define UGCT_CHECKBOX3DRAISED 0x200
#define UGCT_CHECKBOXROUND 0x400
#define UGCT_CHECKBOXUSEALIGN 0x800
#define UGCT_CHECKBOXCHECKMARK 0x1000
#define UGCT_CHECKBOX3STATE 0x2000
#define UGCT_CHECKBOXDISABLED 0x4000

#define UGCT_CHECKBOXSET 53

class CUGCheckBoxType : public CUGCellType {
public:
    CUGCheckBoxType();
    ~CUGCheckBoxType() override;
    CUGCheckBoxType(const CUGCheckBoxType&) = delete;
    CUGCheckBoxType& operator=(const CUGCheckBoxType&) = delete;

    const wchar_t* getTypeName() override { return L"CheckBox"; }
    const void* getTypeGuid() override;
    int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) override;
    int onDoubleClick(int col, int row, RECT* rect, POINT* point) override;
    int onCharacter(int col, int row, UINT* key) override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;
    void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // The box inside `rect` for a cell of this style and alignment, and
    // its edge length in *size; `scale` enlarges the constants (printing).
    static RECT boxRect(const RECT& rect, int style, int alignment, double scale, int* size);

private:
    // Advances the state of (col, row) and stores it; the new state as the
    // cell holds it after the write.
    int advance(int col, int row, int style);
    void drawFrame(CDC* dc, RECT& box, int style, int value, HGDIOBJ markPen);
    void drawMark(CDC* dc, RECT box, int style, int value, int size, HGDIOBJ markPen, bool light);

    CPen m_shadowPen;
    CPen m_lightPen;
    CPen m_facePen;
    HBRUSH m_patternBrush = nullptr;
    CUGCell m_scratch;
};
