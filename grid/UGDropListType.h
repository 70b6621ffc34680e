#pragma once
// CUGDropListType: a cell's text with a drop button at its right edge.
// Pressing the button, or Enter (or Ctrl+Down) on the current cell, opens a
// list of choices under the cell: the items of the cell's label string,
// each ended by a line feed. Choosing an item writes its text into the
// cell after the grid's owner had the chance to refuse or change it. The
// owner hears of every stage through onCellTypeEvent:
//   UGCT_DROPLISTSTART   before the list opens; param: CUGDropListItems*
//                        (may be changed); 0 keeps the list closed
//   UGCT_DROPLISTSELECT  an item was chosen; param: its index
//   UGCT_DROPLISTSELECTED then; param: CString* with the item's text (may be
//                        changed); 0 writes nothing
//   UGCT_DROPLISTPOSTSELECT after the text was written; param: that CString*
// The grid registers one as its cell type 1.
//
// CUGLstBox is the list: a pop-up list-box window under the cell, made anew
// every time the list opens, and destroyed when it closes.

#include "CGdiObject.h"
#include "CString.h"
#include "ControlClasses.h"
#include "UGCellType.h"

#include <memory>
#include <vector>

#define UGCT_DROPLISTHIDEBUTTON 0x200

#define UGCT_DROPLISTSTART 100
#define UGCT_DROPLISTSELECTED 101
#define UGCT_DROPLISTSELECT 102
#define UGCT_DROPLISTPOSTSELECT 103

using CUGDropListItems = std::vector<CString>;

class CUGDropListType;

class CUGLstBox : public CListBox {
public:
    ~CUGLstBox() override;
    // Writes the selected item into the list's cell and closes the list.
    void chooseSelectedItem();

    CUGCtrl* m_ctrl = nullptr;
    int m_open = 0;
    int* m_colRef = nullptr;
    int* m_rowRef = nullptr;
    int m_chosen = 0;
    CUGDropListType* m_ownerType = nullptr;
    int m_ownerTypeIndex = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void onKillFocus(WPARAM wParam, LPARAM lParam);
    void closeToCellArea();

    bool m_closing = false;
};

class CUGDropListType : public CUGCellType {
public:
    CUGDropListType();
    ~CUGDropListType() override;
    CUGDropListType(const CUGDropListType&) = delete;
    CUGDropListType& operator=(const CUGDropListType&) = delete;

    const wchar_t* getTypeName() override { return L"DropList"; }
    const void* getTypeGuid() override;
    int adjustEditArea(RECT* rect) override;
    int onLeftClick(int col, int row, int down, RECT* rect, POINT* point) override;
    int onDoubleClick(int col, int row, RECT* rect, POINT* point) override;
    int onKeyDown(int col, int row, UINT* key) override;
    int onCharacter(int col, int row, UINT* key) override;
    int onMouseMove(int col, int row, POINT* point, UINT keyFlags) override;
    void draw(CDC* dc, RECT* rect, int col, int row, CUGCell* cell, int selected, int current) override;
    void onCellLeft(int col, int row, CUGCell* cell) override;
    void measureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // Opens the list for the control's current cell: 0 opened, or the cell
    // is read-only; 1 the list is open already or the owner refused.
    int openDropList();
    // The widest item's width in the list's font, plus 10.
    int getItemsWidth(const CUGDropListItems& items);
    // The items of a label string: the text before each line feed.
    static CUGDropListItems itemsOf(const wchar_t* label);
    // Closes the list without a choice; the grid's window closes it when it
    // goes, as the list, a pop-up, does not go with it.
    void closeList();

    int m_buttonWidth;
    int m_buttonDown = 0;
    RECT m_buttonRect{};
    int m_dropCol = -1;  // -1 closed; -2 closed by losing the focus
    int m_dropRow = -1;
    CPen m_facePen;
    CBrush m_faceBrush;
    std::unique_ptr<CUGLstBox> m_listBox;

private:
    // Fixes the cell the list is for, then checks and opens it.
    int openFor(int col, int row);
    HFONT listFont(CUGCell* cell);
    static RECT listBounds();
    void placeList(RECT& r, int count, int itemHeight);
    void drawButton(CDC* dc, RECT* rect, CUGCell* cell, int current, RECT* button);
};
