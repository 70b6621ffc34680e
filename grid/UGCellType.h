#pragma once
// CUGCellType: the base of all cell types and itself the normal cell type.
// It draws a cell's background, borders, bitmap and text, lets left-aligned
// text spill into empty neighbours, measures a best size, and ignores the
// mouse and the keyboard. Derived types override what they do differently.
//
// Alignment bits: 1 left, 2 right, 4 centre; 8 top, 0x10 bottom, 0x20
// vertical centre. Style bits: 1 single line, 2 word wrap, 4 end ellipsis,
// 8 the label instead of the text, 0x4000 the disabled (grey) look.

#include "UGCell.h"
#include "WinGdiTypes.h"
#include "WinGeometry.h"
#include "WinTypes.h"

class CDC;
class CBitmap;
class CUGCtrl;

#define UGCT_NORMALSINGLELINE 1
#define UGCT_NORMALMULTILINE 2
#define UGCT_NORMALELLIPSIS 4
#define UGCT_NORMALLABELTEXT 8
#define UGCT_DISABLED 0x4000

#define UG_ALIGNLEFT 1
#define UG_ALIGNRIGHT 2
#define UG_ALIGNCENTER 4
#define UG_ALIGNTOP 8
#define UG_ALIGNBOTTOM 16
#define UG_ALIGNVCENTER 32

#define UG_BDR_LTHIN 1
#define UG_BDR_TTHIN 2
#define UG_BDR_RTHIN 4
#define UG_BDR_BTHIN 8
#define UG_BDR_LMEDIUM 16
#define UG_BDR_TMEDIUM 32
#define UG_BDR_RMEDIUM 64
#define UG_BDR_BMEDIUM 128
#define UG_BDR_LTHICK 256
#define UG_BDR_TTHICK 512
#define UG_BDR_RTHICK 1024
#define UG_BDR_BTHICK 2048
#define UG_BDR_RECESSED 4096
#define UG_BDR_RAISED 8192

class CUGCellType {
public:
    CUGCellType() = default;
    virtual ~CUGCellType() = default;

    virtual int drawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF background);
    virtual void paintBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell);
    virtual void paintText(CDC* dc, RECT* rect, int offset, int col, int row, CUGCell* cell, int selected,
                           int current);
    virtual int paintBackground(CDC* dc, RECT* rect, COLORREF colour, int row, int col, CUGCell* cell, bool current,
                                bool selected);
    virtual int getOverflowOrigin(CDC* dc, int col, int row, int* originCol, CUGCell* originCell);
    virtual const wchar_t* getTypeName() { return L"Normal Cell Type (default)"; }
    virtual const void* getTypeGuid();
    virtual int adjustEditArea(RECT*) { return 0; }
    virtual int reservedQueryA(int, int) { return -1; }
    virtual int reservedQueryB(int, int) { return -1; }
    virtual int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int onRightClick(int col, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int onDoubleClick(int col, int row, RECT* rect, POINT* point) { return 0; }
    virtual int onKeyDown(int col, int row, UINT* key) { return 0; }
    virtual int onKeyUp(int col, int row, UINT* key) { return 0; }
    virtual int onCharacter(int col, int row, UINT* key) { return 0; }
    virtual int onMouseMove(int col, int row, POINT* point, UINT keyFlags) { return 0; }
    virtual void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current);
    virtual int drawFocusFrame(CDC* dc, RECT* rect, int col, int row) { return 0; }
    virtual void drawForPrint(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current);
    virtual void printCell(CDC* dc, RECT* rect, int col, int row, CUGCell* cell);
    virtual void onCellEntered(int col, int row, CUGCell* cell) {}
    virtual void onCellLeft(int col, int row, CUGCell* cell) {}
    virtual void onCellWidthSet(int col, int row, int* width) {}
    virtual void onCellWidthDragging(int col, int row, int* width) {}
    virtual void onCellHeightSet(int col, int row, int* height) {}
    virtual void onCellHeightDragging(int col, int row, int* height) {}
    virtual void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell);
    virtual void onViewChanged(int col, int row, CUGCell* cell) {}
    virtual int onSysColorChange(int typeIndex) { return 0; }
    virtual int onTypeMessage(LPARAM) { return 0; }
    virtual int notifyControl(int typeIndex, int col, int row, int code, LONG_PTR param);

    int canOverflowCell(CUGCell* cell) const;
    int getCanTextEdit() const { return m_canTextEdit; }
    int setCanTextEdit(int flag) {
        m_canTextEdit = flag != 0;
        return 0;
    }
    int setDrawLabelText(int value) {
        m_drawLabelText = value;
        return 0;
    }
    int getTypeIndex() const { return m_typeIndex; }
    void setTypeIndex(int index) { m_typeIndex = index; }
    void setControl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
    CUGCtrl* getControl() const { return m_ctrl; }
    // Printer units per grid pixel while the grid prints on dc, else 1.
    double printerScale(CDC* dc) const;

    // The bitmap as a packed device-independent bitmap (header, colour
    // table, bits) in a moveable global block, at 1, 4, 8 or 24 bits, its
    // colours seen through the palette (null: the default palette); null
    // when it cannot be read. The caller frees the block.
    static HGLOBAL bitmapToDib(HBITMAP bitmap, HPALETTE palette);
    // The colour-table entries of a DIB header (biClrUsed when set, else
    // by the bit count) and the table's bytes.
    static DWORD dibColorCount(const BITMAPINFOHEADER* header);
    static DWORD dibColorTableSize(const BITMAPINFOHEADER* header);

    bool m_themeSettingFixed = false;
    bool m_useThemes = true;
    int m_canTextEdit = 1;
    int m_drawLabelText = 0;
    int m_canOverflow = 1;
    double m_printScale = 1.0;

protected:
    CUGCtrl* m_ctrl = nullptr;
    int m_typeIndex = -1;

private:
    void drawText(CDC* dc, RECT* rect, int x, int y, int offset, int style, int alignment, const wchar_t* text,
                  int length, CUGCell* cell, int selected, int current);
    HWND windowOf() const;
};
