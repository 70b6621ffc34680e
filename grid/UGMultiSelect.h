#pragma once
// CUGMultiSelect: which cells are selected while the grid's multiple
// selection is on. The selection is a list of blocks (ranges of columns by
// rows), each selecting or deselecting its cells; a later block overrides
// an earlier one unless mode bit 0x10 lets the first matching block decide.

class CUGCtrl;
class CUGGridInfo;

#include "WinTypes.h"

#include <vector>

class CUGMultiSelect {
public:
    CUGMultiSelect() = default;
    virtual ~CUGMultiSelect();

    void setControl(CUGCtrl* ctrl, CUGGridInfo* info) {
        m_ctrl = ctrl;
        m_info = info;
    }

    virtual int clearAll();
    virtual int beginBlock(int col, int row);
    virtual int extendBlock(int col, int row);
    virtual int mouseSelect(int col, int row, UINT keyFlags);
    virtual int rightClickSelect(int col, int row, UINT keyFlags);
    virtual int keyboardSelect(int col, int row);
    virtual int dragSelect(int col, int row, UINT keyFlags);
    virtual int flipCell(int col, int row);
    virtual int getOrigin(int* col, int* row);
    virtual int currentBlockRect(int* left, int* top, int* right, int* bottom);
    virtual int boundingRange(int* left, int* top, int* right, int* bottom);
    virtual int getBlockCount();
    virtual int isSelected(int col, int row, int* blockIndex);
    virtual int isColumnSelected(int col);
    virtual int isRowSelected(int row);
    virtual int setMode(int mode);
    virtual int getMode();
    virtual int enumFirst(int* col, int* row);
    virtual int enumNext(int* col, int* row);
    virtual int firstBlock(int* left, int* top, int* right, int* bottom);
    virtual int nextBlock(int* left, int* top, int* right, int* bottom);

    void invalidateSelection();

private:
    struct Block {
        int startCol, startRow, endCol, endRow;
        int left, top, right, bottom;
        int selected;
    };
    void normalise(Block& b) const;
    void notify(const Block& b);
    void redraw(int startCol, int startRow, int endCol, int endRow);
    int columnCount() const;
    bool shiftDown() const;
    bool controlDown() const;

    std::vector<Block> m_blocks;
    int m_blockInProgress = 0;
    int m_current = -1;  // index of the block most recently started
    int m_mode = 0;
    bool m_enumActive = false;
    int m_enumLeft = 0, m_enumTop = 0, m_enumRight = 0, m_enumBottom = 0;
    int m_enumCol = 0, m_enumRow = 0;
    int m_enumBlock = 0;
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_info = nullptr;
    int m_lastCol = -1, m_lastRow = -1;
    int m_originCol = -1, m_originRow = -1;
};
